/*
 * Turns rows of QVariant cells into CSV or JSON text on a QTextStream. outputText fixes the text
 * of each kind of cell; jsonValue and jsonObject build JSON on top of it, and csvCell quotes for
 * CSV. TableWriter writes the header or opening bracket when it is made, one line per row(), and
 * the closing part at finish(), which does its work once even when the destructor calls it again.
 * writeTable sends a whole Table through one writer. dateTimeCell shapes date-time values before
 * they reach the writer.
 */
#include "cli/TableOutput.h"

#include "common/TextHelpers.h"

#include "cli/CliError.h"
#include "common/Currency.h"
#include "db/Row.h"

#include <QDateTime>
#include <algorithm>
#include <QJsonDocument>
#include <QJsonValue>

namespace kv::cli {

OutputFormat outputFormat(const QString& name)
{
    if (name.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) return OutputFormat::Csv;
    if (name.compare(QLatin1String("json"), Qt::CaseInsensitive) == 0) return OutputFormat::Json;
    throw CliError(QStringLiteral("输出格式只能是 csv 或 json：%1").arg(name), CliError::Usage);
}

QString outputText(const QVariant& v)
{
    if (v.isNull()) return {};
    // Currency is a user type with no fixed id to switch on, so it is tested before the switch.
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toString();
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Doubles are printed through Currency, so they get the same decimal text as money values.
    case QMetaType::Double: return Currency::fromDouble(v.toDouble()).toString();
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd")) : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    default: return v.toString();
    }
}

QByteArray jsonValue(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return "null";
    const int id = v.metaType().id();
    // Numbers are written bare from their output text; Latin-1 is enough for digits, sign and
    // point.
    if (v.metaType() == QMetaType::fromType<Currency>() || id == QMetaType::Double || id == QMetaType::Int
        || id == QMetaType::LongLong || id == QMetaType::UInt || id == QMetaType::ULongLong)
        return outputText(v).toLatin1();
    if (id == QMetaType::Bool) return v.toBool() ? "true" : "false";
    // Text is escaped by serializing a one-element list and cutting off the brackets: a"b becomes
    // ["a\"b"], then "a\"b".
    return QJsonDocument::fromVariant(QVariantList{outputText(v)}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}

QByteArray jsonObject(const QStringList& keys, const QVariantMap& values)
{
    QByteArray out = "{";
    bool first = true;
    for (const QString& k : keys) {
        if (!first) out += ',';
        first = false;
        // The key goes through jsonValue as text, so it comes out quoted and escaped.
        out += jsonValue(k) + ':';
        const QVariant v = values.value(k);
        // A nested Table is written as an array of objects keyed by that table's own columns,
        // recursively.
        if (v.canConvert<Table>()) {
            const Table t = v.value<Table>();
            out += '[';
            for (int i = 0; i < t.rows.size(); ++i) out += (i ? "," : "") + jsonObject(t.columns, t.rows[i]);
            out += ']';
        } else {
            out += jsonValue(v);
        }
    }
    return out + '}';
}

namespace {

QString csvCell(const QString& s)
{
    // One look at each character: most cells need no quotes.
    const auto special = [](QChar c) {
        return c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
    };
    if (std::none_of(s.cbegin(), s.cend(), special)) return s;
    QString q = s;
    // Quotes are doubled and the whole cell is wrapped, so a"b,c becomes "a""b,c".
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

TableWriter::TableWriter(QTextStream& out, QStringList columns, OutputFormat format)
    : m_out(out), m_columns(std::move(columns)), m_format(format)
{
    if (m_format == OutputFormat::Csv) {
        QStringList header;
        for (const QString& c : m_columns) header << csvCell(c);
        m_out << header.join(QLatin1Char(',')) << '\n';
    } else {
        m_out << "[";
    }
}

TableWriter::~TableWriter()
{
    finish();
}

void TableWriter::row(const QVariantList& values)
{
    if (m_format == OutputFormat::Csv) {
        // The line is put together first and handed to the stream once.
        QString line;
        line.reserve(16 * m_columns.size());
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            if (i) line += QLatin1Char(',');
            // Columns past the end of values get an empty cell.
            const QVariant& v = i < values.size() ? values[i] : QVariant();
            const QString text = outputText(v);
            // Text comes from the account set, where anyone could have typed "=HYPERLINK(...)";
            // the numbers, dates and truth values the program prints itself cannot hold one.
            line += csvCell(v.metaType().id() == QMetaType::QString ? formulaSafeText(text) : text);
        }
        line += QLatin1Char('\n');
        m_out << line;
    } else {
        QByteArray object = "{";
        for (qsizetype i = 0; i < m_columns.size(); ++i)
            object += (i ? "," : "") + jsonValue(m_columns[i]) + ':' + jsonValue(values.value(i));
        // The first object follows a newline and later ones ",\n", so every object sits on its own
        // line after "[".
        m_out << (m_rows ? ",\n" : "\n") << QString::fromUtf8(object + '}');
    }
    ++m_rows;
}

void TableWriter::finish()
{
    // finish() runs its body once; the destructor's call after an explicit finish writes nothing.
    if (m_finished) return;
    m_finished = true;
    // No rows gives "[]\n"; otherwise the last object is followed by "\n]\n".
    if (m_format == OutputFormat::Json) m_out << (m_rows ? "\n]\n" : "]\n");
    m_out.flush();
}

void writeTable(QTextStream& out, const Table& table, OutputFormat format)
{
    TableWriter w(out, table.columns, format);
    for (const QVariantMap& row : table.rows) {
        QVariantList values;
        values.reserve(table.columns.size());
        // Each row's cells are picked by column name; a missing key becomes an invalid QVariant,
        // hence an empty cell or null.
        for (const QString& c : table.columns) values << row.value(c);
        w.row(values);
    }
    w.finish();
}

QVariant dateTimeCell(const QVariant& v, bool dateOnly)
{
    if (v.isNull()) return {};
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString();
        // "yyyy-MM-dd hh:mm:ss" as SQLite keeps it: the digits are already the output.
        const auto digits = [&s](std::initializer_list<int> at) {
            for (int i : at)
                if (!s.at(i).isDigit()) return false;
            return true;
        };
        // Checks the shape: '-' at 4 and 7, ' ' or 'T' at 10, ':' at 13 and 16, digits at every
        // other position of the first 19.
        if (s.size() >= 19 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-')
            && (s.at(10) == QLatin1Char(' ') || s.at(10) == QLatin1Char('T')) && s.at(13) == QLatin1Char(':')
            && s.at(16) == QLatin1Char(':') && digits({0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})) {
            // The first 10 characters are the date. They are used alone when dateOnly is set or
            // the time is 00:00:00.
            if (dateOnly || QStringView(s).mid(11, 8) == QLatin1String("00:00:00")) return s.left(10);
            QString t = s.left(19);
            // A 'T' separator becomes a space, and anything after the 19th character is dropped.
            t[10] = QLatin1Char(' ');
            return t;
        }
    }
    // Values of any other form go through db::toDateTime; one that does not convert prints as
    // null.
    const QDateTime dt = db::toDateTime(v);
    if (!dt.isValid()) return {};
    if (dateOnly) return QVariant(dt.date());
    return QVariant(dt);
}

} // namespace kv::cli
