/*
 * Converts values read from either engine into what a grid column shows, edits and compares,
 * chosen by its ColumnKind. DisplayFormats carries the number formats taken from Settings, and
 * displayText picks the right one through of(). typedValue gives the typed value exports and
 * dialogs read, and comparableValue normalises values so they bind and compare back on the column.
 * Null or invalid input gives empty text or a null value, and comparableValue passes it through
 * unchanged.
 */
#include "grid/GridColumn.h"

#include "app/Settings.h"
#include "common/Currency.h"
#include "db/Row.h"

namespace kv::grid {

// Only the three number formats are read; the header defaults apply until this is called.
DisplayFormats DisplayFormats::fromSettings(const app::Settings& settings)
{
    DisplayFormats f;
    f.price = settings.priceFormat();
    f.count = settings.countFormat();
    f.money = settings.moneyFormat();
    return f;
}

QString DisplayFormats::of(ColumnKind kind) const
{
    switch (kind) {
    case ColumnKind::Price: return price;
    case ColumnKind::Count: return count;
    case ColumnKind::Money: return money;
    // Integers always use "0." whatever the settings say.
    case ColumnKind::Integer: return QStringLiteral("0.");
    default: return {};
    }
}

bool isNumeric(ColumnKind kind)
{
    return kind == ColumnKind::Integer || kind == ColumnKind::Price || kind == ColumnKind::Count
        || kind == ColumnKind::Money;
}

namespace {

// SQLite keeps "yyyy-mm-dd hh:mm:ss" text: cut it instead of parsing, which would consult
// the time-zone files for every cell.
QString dateText(const QVariant& value, bool withTime)
{
    // Example: "2015-03-12T08:30:00.000" with time gives "2015-03-12 08:30:00"; "2015-03-12" with
    // time gives "2015-03-12 00:00:00"; the size check comes first so the index reads stay in
    // range.
    if (value.metaType().id() == QMetaType::QString) {
        const QString s = value.toString();
        const bool isoDate = s.size() >= 10 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-');
        if (isoDate && !withTime) return s.left(10);
        if (isoDate && s.size() >= 19 && (s[10] == QLatin1Char(' ') || s[10] == QLatin1Char('T')))
            return s.left(10) + QLatin1Char(' ') + s.mid(11, 8);
        if (isoDate && s.size() == 10) return s + QStringLiteral(" 00:00:00");
    }
    // Other values, such as a QDateTime or non-ISO text, are converted; a value that does not
    // convert is shown as its raw text.
    const QDateTime d = db::toDateTime(value);
    if (!d.isValid()) return value.toString();
    return d.toString(withTime ? QStringLiteral("yyyy-MM-dd hh:mm:ss") : QStringLiteral("yyyy-MM-dd"));
}

} // namespace

QString displayText(const QVariant& value, ColumnKind kind, const DisplayFormats& formats)
{
    if (value.isNull() || !value.isValid()) return {};
    switch (kind) {
    case ColumnKind::Integer:
        return QString::number(value.toLongLong());
    case ColumnKind::Price:
    case ColumnKind::Count:
    case ColumnKind::Money:
        // Price, Count and Money go through Currency, each with its own format from the settings.
        return Currency::fromVariant(value).format(formats.of(kind));
    case ColumnKind::Date:
    case ColumnKind::DateTime:
        return dateText(value, kind == ColumnKind::DateTime);
    case ColumnKind::Boolean:
        return db::toBool(value) ? QStringLiteral("是") : QStringLiteral("否");
    case ColumnKind::Text:
        break;
    }
    // A Text column holding a QDateTime is shown with seconds in the same layout as the DateTime
    // kind.
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return value.toString();
}

QVariant typedValue(const QVariant& value, ColumnKind kind)
{
    if (value.isNull() || !value.isValid()) return {};
    switch (kind) {
    case ColumnKind::Integer: return value.toLongLong();
    case ColumnKind::Price:
    case ColumnKind::Count:
    case ColumnKind::Money: return QVariant::fromValue(Currency::fromVariant(value));
    case ColumnKind::Date: {
        const QDateTime d = db::toDateTime(value);
        // When the value does not convert to a date, it is returned unchanged rather than null.
        return d.isValid() ? QVariant(d.date()) : value;
    }
    case ColumnKind::DateTime: {
        const QDateTime d = db::toDateTime(value);
        return d.isValid() ? QVariant(d) : value;
    }
    case ColumnKind::Boolean: return db::toBool(value);
    case ColumnKind::Text: break;
    }
    // Text and any other kind fall back to the value's string form.
    return value.toString();
}

QVariant comparableValue(const QVariant& value, ColumnKind kind, bool numericField)
{
    if (value.isNull() || !value.isValid()) return value;
    // Integer is checked before isNumeric so the value stays integral instead of becoming a
    // double.
    if (kind == ColumnKind::Integer) return value.toLongLong();
    // SQLite hands high-precision numbers over as text, which would compare as text
    // against a computed column; a double compares as the stored REAL does, and
    // PostgreSQL converts its shortest form exactly. Other values go back as read.
    if (isNumeric(kind) || numericField) return value.toDouble();
    return value;
}

} // namespace kv::grid
