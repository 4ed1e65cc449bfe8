#include "common/Currency.h"

#include <cmath>

namespace kv {

namespace {

// Divides rounding half away from zero; the one rounding rule of the program.
int64_t divRound(__int128 num, __int128 den)
{
    if (den < 0) { num = -num; den = -den; }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0) r = -r;
    if (2 * r >= den) q += (num < 0 ? -1 : 1);
    return int64_t(q);
}

} // namespace

Currency Currency::fromDouble(double v)
{
    if (!std::isfinite(v)) return {};
    // Round the decimal text, not the binary value, so 1.00005 stored as a double
    // reads as the 1.0001 a person typed.
    return parse(QString::number(v, 'f', 6)).value_or(Currency{});
}

std::optional<Currency> Currency::parse(const QString& text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    t.remove(QChar(0xFFE5)); // ￥
    t.remove(QChar(0x00A5)); // ¥
    t = t.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool neg = false;
    int i = 0;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) { neg = t[0] == QLatin1Char('-'); i = 1; }
    __int128 intPart = 0;
    int digits = 0;
    for (; i < t.size() && t[i].isDigit(); ++i, ++digits) {
        intPart = intPart * 10 + (t[i].unicode() - '0');
        if (intPart > (__int128)INT64_MAX) return std::nullopt;
    }
    __int128 frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        for (; i < t.size() && t[i].isDigit(); ++i, ++digits) {
            int d = t[i].unicode() - '0';
            if (fracDigits < 4) { frac = frac * 10 + d; ++fracDigits; }
            else if (fracDigits == 4) { roundUp = d >= 5; ++fracDigits; }
        }
    }
    if (i != t.size() || digits == 0) return std::nullopt;
    for (int k = std::min(fracDigits, 4); k < 4; ++k) frac *= 10;
    __int128 raw = intPart * kScale + frac + (roundUp ? 1 : 0);
    if (raw > (__int128)INT64_MAX) return std::nullopt;
    return fromRaw(int64_t(neg ? -raw : raw));
}

Currency Currency::fromVariant(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return {};
    if (v.canConvert<Currency>() && v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return fromInt(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble());
    default:
        break;
    }
    return parse(v.toString()).value_or(Currency{});
}

QString Currency::toSqlText() const { return toFixed(4); }

QString Currency::toString() const
{
    QString s = toFixed(4);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

Currency Currency::rounded(int decimals) const
{
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    int64_t step = 1;
    for (int k = decimals; k < 4; ++k) step *= 10;
    return fromRaw(divRound(m_raw, step) * step);
}

QString Currency::toFixed(int decimals, bool thousands) const
{
    if (decimals > 4) decimals = 4;
    if (decimals < 0) decimals = 0;
    Currency r = rounded(decimals);
    int64_t raw = r.m_raw;
    bool neg = raw < 0;
    uint64_t a = neg ? uint64_t(-(raw + 1)) + 1 : uint64_t(raw);
    uint64_t units = a / kScale;
    uint64_t frac = a % kScale;
    QString ip = QString::number(units);
    if (thousands) {
        for (int pos = ip.size() - 3; pos > 0; pos -= 3) ip.insert(pos, QLatin1Char(','));
    }
    QString s = (neg && a != 0 ? QStringLiteral("-") : QString()) + ip;
    if (decimals > 0) {
        QString fs = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0')).left(decimals);
        s += QLatin1Char('.') + fs;
    }
    return s;
}

int decimalsOfFormat(const QString& displayFormat)
{
    const int dot = displayFormat.indexOf(QLatin1Char('.'));
    if (dot < 0) return displayFormat.trimmed().isEmpty() ? 2 : 0;
    int n = 0;
    for (int i = dot + 1; i < displayFormat.size() && (displayFormat[i] == QLatin1Char('0') || displayFormat[i] == QLatin1Char('#')); ++i) ++n;
    return std::min(n, 4);
}

QString Currency::format(const QString& displayFormat) const
{
    return toFixed(decimalsOfFormat(displayFormat), displayFormat.contains(QLatin1Char(',')));
}

Currency Currency::operator*(Currency o) const
{
    return fromRaw(divRound((__int128)m_raw * o.m_raw, kScale));
}

Currency Currency::operator/(Currency o) const
{
    if (o.m_raw == 0) return {};
    return fromRaw(divRound((__int128)m_raw * kScale, o.m_raw));
}

} // namespace kv
