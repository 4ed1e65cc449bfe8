/*
 * Converts engine values for reports. toNumber and isTrue give the numeric and boolean reading of
 * any value. displayText picks a number, boolean or date rendering from the value's type and the
 * resolved format, and qtDateFormat translates date patterns into Qt's letters along the way.
 */
#include "reports/ReportValue.h"

#include <QDateTime>

namespace kv::reports {

bool isNumber(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Currency>();
}

std::optional<Currency> toNumber(const QVariant& v)
{
    // An invalid or null value counts as the default Currency, not as a failure; only unsupported
    // types give nullopt.
    if (!v.isValid() || v.isNull()) return Currency();
    if (isNumber(v)) return v.value<Currency>();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Currency::fromInt(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Currency::fromDouble(v.toDouble());
    case QMetaType::Bool:
        return Currency::fromInt(v.toBool() ? 1 : 0);
    case QMetaType::QString: {
        const QString s = v.toString();
        // Blank text is treated like null, so an empty field still counts as a number.
        if (s.trimmed().isEmpty()) return Currency();
        return Currency::parse(s);
    }
    default:
        return std::nullopt;
    }
}

bool isTrue(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return false;
    if (v.metaType().id() == QMetaType::Bool) return v.toBool();
    if (isNumber(v)) return !v.value<Currency>().isZero();
    if (v.metaType().id() == QMetaType::QString) return !v.toString().isEmpty();
    return true;
}

QString qtDateFormat(const QString& format)
{
    // A capital M means the pattern is already in Qt form, so it is returned untouched.
    if (format.contains(QLatin1Char('M'))) return format;
    QString out;
    bool afterHour = false; // an "m" run right after hours is minutes, elsewhere months
    for (int i = 0; i < format.size();) {
        const QChar c = format[i];
        int run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        // Example: "yyyy-mm-dd hh:nn:ss" becomes "yyyy-MM-dd hh:mm:ss". The first "mm" follows "-"
        // and so turns into months, and "nn" turns into minutes.
        if (c == QLatin1Char('m')) out += QString(run, afterHour ? QLatin1Char('m') : QLatin1Char('M'));
        else if (c == QLatin1Char('n')) out += QString(run, QLatin1Char('m'));
        else out += format.mid(i, run);
        // Colons and spaces keep the hour state, so "hh:mm" and "hh mm" stay minutes; any other
        // character ends it.
        if (c == QLatin1Char('h') || c == QLatin1Char('H')) afterHour = true;
        else if (c != QLatin1Char(':') && c != QLatin1Char(' ')) afterHour = false;
        i += run;
    }
    return out;
}

namespace {

bool isNumberFormat(const QString& f)
{
    if (f.isEmpty()) return false;
    for (const QChar c : f)
        if (c.isLetter()) return false;
    // No letters plus a 0 or # marks a number pattern: "#,##0.00" qualifies, while "yyyy-MM-dd"
    // does not.
    return f.contains(QLatin1Char('0')) || f.contains(QLatin1Char('#'));
}

QString plainDate(const QDateTime& dt)
{
    if (!dt.isValid()) return {};
    return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd")) : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

QString displayText(const QVariant& v, const QString& format, const QHash<QString, QString>& namedFormats)
{
    if (!v.isValid() || v.isNull()) return {};
    // A format that names an entry in namedFormats is replaced by that entry; any other string is
    // used as given.
    const QString fmt = namedFormats.value(format, format);
    // Text is read as a number only under a number format, and text that does not parse is shown
    // as it is.
    if (isNumber(v) || (isNumberFormat(fmt) && v.metaType().id() == QMetaType::QString)) {
        const auto n = toNumber(v);
        if (!n) return v.toString();
        return isNumberFormat(fmt) ? n->format(fmt) : n->toString();
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const QDateTime dt = v.metaType().id() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
        if (!fmt.isEmpty() && !isNumberFormat(fmt)) return dt.toString(qtDateFormat(fmt));
        return plainDate(dt);
    }
    default:
        return v.toString();
    }
}

} // namespace kv::reports
