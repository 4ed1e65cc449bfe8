/*
 * Implements Currency's arithmetic and text conversions on its raw count of ten-thousandths. Every
 * operation widens to __int128, computes there, and passes the result through checked, which
 * throws CurrencyRangeError outside ±kMaxRaw; every rounding goes through divRound. Typed text is
 * normalized and read by parseWithin, which parse holds to kMaxRaw while fromDouble and
 * fromVariant hold it only to int64. All output text is built by toFixed.
 */
#include "common/Currency.h"

#include <cmath>

namespace kv {

CurrencyRangeError::CurrencyRangeError() : std::range_error(currencyRangeText().toStdString()) {}

QString currencyRangeText()
{
    return QStringLiteral("数值超出允许范围，绝对值不能超过99,999,999,999.9999。");
}

namespace {

// The value of a computation, refused when it leaves the range.
Currency checked(__int128 raw)
{
    // The bounds are symmetric, so negating a value that passed stays in range; taking __int128
    // lets callers compute without int64 overflow before this test.
    if (raw > Currency::kMaxRaw || raw < -Currency::kMaxRaw) throw CurrencyRangeError();
    return Currency::fromRaw(int64_t(raw));
}

// Divides rounding half away from zero; the one rounding rule of the program.
__int128 divRound(__int128 num, __int128 den)
{
    // Flipping a negative divisor keeps den positive, so the size of r against den decides whether
    // to round and the sign of num decides the direction: -15/10 gives q -1, r 5, 2*5 >= 10, so
    // -2; 14/10 gives 1.
    if (den < 0) { num = -num; den = -den; }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0) r = -r;
    if (2 * r >= den) q += (num < 0 ? -1 : 1);
    return q;
}

// The ASCII form of the characters a Chinese input method types for a number.
QChar asciiOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0xFF10 && u <= 0xFF19) return QChar(char16_t(u - 0xFF10 + '0')); // ０-９
    switch (u) {
    case 0xFF0E: return QLatin1Char('.'); // ．
    case 0xFF0D: return QLatin1Char('-'); // －
    case 0xFF0B: return QLatin1Char('+'); // ＋
    case 0xFF0C: return QLatin1Char(','); // ，
    case 0x3000: return QLatin1Char(' '); // ideographic space
    default: return c;
    }
}

// Only ASCII 0-9: QChar::isDigit would also accept other scripts' digits, which parse refuses.
bool isAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

std::optional<Currency> parseWithin(const QString& text, __int128 limit, bool* outOfRange);

} // namespace

// Multiplied in 128 bits, so a huge unit count reaches checked and throws instead of wrapping.
Currency Currency::fromInt(int64_t units) { return checked(__int128(units) * kScale); }

Currency Currency::fromDouble(double v)
{
    if (!std::isfinite(v)) return {};
    // Round the decimal text, not the binary value, so 1.00005 stored as a double
    // reads as the 1.0001 a person typed.
    return parseWithin(QString::number(v, 'f', 6), INT64_MAX, nullptr).value_or(Currency{});
}

std::optional<Currency> Currency::parse(const QString& text, bool* outOfRange)
{
    return parseWithin(text, kMaxRaw, outOfRange);
}

namespace {

// The number of text up to limit raw counts: typed numbers are held to the range, values
// already stored are read whatever they are, so a figure is never silently turned into 0.
std::optional<Currency> parseWithin(const QString& text, __int128 limit, bool* outOfRange)
{
    constexpr int64_t kScale = Currency::kScale;
    if (outOfRange) *outOfRange = false;
    QString t;
    t.reserve(text.size());
    for (const QChar c : text) t += asciiOf(c);
    t = t.trimmed();
    // Commas are dropped wherever they stand and not checked as thousands groups, so "12,34" reads
    // as 1234.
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
    bool huge = false;
    for (; i < t.size() && isAsciiDigit(t[i]); ++i, ++digits) {
        // Past the range already: keep reading to tell a long number from text.
        if (!huge) intPart = intPart * 10 + (t[i].unicode() - '0');
        if (intPart > limit) huge = true;
    }
    __int128 frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        for (; i < t.size() && isAsciiDigit(t[i]); ++i, ++digits) {
            int d = t[i].unicode() - '0';
            // Four decimals are kept and only the fifth decides rounding, since later digits
            // cannot move a value across the half: "1234.56789" gives frac 5678 and roundUp from
            // the 9, so raw 12345679.
            if (fracDigits < 4) { frac = frac * 10 + d; ++fracDigits; }
            else if (fracDigits == 4) { roundUp = d >= 5; ++fracDigits; }
        }
    }
    // Refuses trailing text ("12a", "--5") and a sign or dot with no digit at all ("-", ".").
    if (i != t.size() || digits == 0) return std::nullopt;
    for (int k = std::min(fracDigits, 4); k < 4; ++k) frac *= 10;
    // A huge number is set to limit + 1 so it takes the out-of-range branch below instead of being
    // computed.
    const __int128 raw = huge ? limit + 1 : intPart * kScale + frac + (roundUp ? 1 : 0);
    if (raw > limit) {
        if (outOfRange) *outOfRange = true;
        return std::nullopt;
    }
    return Currency::fromRaw(int64_t(neg ? -raw : raw));
}

} // namespace

Currency Currency::fromVariant(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return {};
    if (v.canConvert<Currency>() && v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // The bound keeps n * kScale inside int64; a whole number beyond it reads as 0.
        if (const qlonglong n = v.toLongLong(); n <= INT64_MAX / kScale && n >= -(INT64_MAX / kScale)) return fromRaw(n * kScale);
        return {};
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble());
    default:
        break;
    }
    return parseWithin(v.toString(), INT64_MAX, nullptr).value_or(Currency{});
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
    // step is 10^(4 - decimals): at 2 decimals, raw 12345 (1.2345) becomes 12300 and 12350 becomes
    // 12400. Rounding up near the top can pass kMaxRaw, hence checked.
    for (int k = decimals; k < 4; ++k) step *= 10;
    return checked(divRound(m_raw, step) * step);
}

Currency Currency::abs() const { return checked(m_raw < 0 ? -__int128(m_raw) : __int128(m_raw)); }
Currency Currency::operator-() const { return checked(-__int128(m_raw)); }
Currency Currency::operator+(Currency o) const { return checked(__int128(m_raw) + o.m_raw); }
Currency Currency::operator-(Currency o) const { return checked(__int128(m_raw) - o.m_raw); }
Currency Currency::operator*(int64_t n) const { return checked(__int128(m_raw) * n); }

QString Currency::toFixed(int decimals, bool thousands) const
{
    if (decimals > 4) decimals = 4;
    if (decimals < 0) decimals = 0;
    // Worked in 128 bits: any raw count, the extremes of int64 included, has a text.
    __int128 step = 1;
    for (int k = decimals; k < 4; ++k) step *= 10;
    const __int128 r = divRound(m_raw, step) * step;
    const bool neg = r < 0;
    const unsigned __int128 a = neg ? (unsigned __int128)(-r) : (unsigned __int128)r;
    const uint64_t units = uint64_t(a / kScale);
    const uint64_t frac = uint64_t(a % kScale);
    QString ip = QString::number(units);
    if (thousands) {
        for (int pos = ip.size() - 3; pos > 0; pos -= 3) ip.insert(pos, QLatin1Char(','));
    }
    // The sign is taken from the rounded magnitude, so -0.004 at 2 decimals prints "0.00", not
    // "-0.00".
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
    // Counts the 0 and # right after the dot: "#,##0.00" gives 2, and more than 4 are held to 4.
    for (int i = dot + 1; i < displayFormat.size() && (displayFormat[i] == QLatin1Char('0') || displayFormat[i] == QLatin1Char('#')); ++i) ++n;
    return std::min(n, 4);
}

QString Currency::format(const QString& displayFormat) const
{
    return toFixed(decimalsOfFormat(displayFormat), displayFormat.contains(QLatin1Char(',')));
}

Currency Currency::operator*(Currency o) const
{
    // Both raws carry kScale, so the product is divided by it once: 1.5 × 2.25 is 15000 × 22500 =
    // 337,500,000, / 10000 = 33750, i.e. 3.375.
    return checked(divRound((__int128)m_raw * o.m_raw, kScale));
}

Currency Currency::operator/(Currency o) const
{
    if (o.m_raw == 0) return {};
    // The dividend is scaled first to keep four decimals: 1/3 is 10000 × 10000 / 30000 = 3333.33,
    // rounded to 3333; 2/3 rounds to 6667.
    return checked(divRound((__int128)m_raw * kScale, o.m_raw));
}

} // namespace kv
