#pragma once
#include <QList>
#include <QStringList>
#include <QTextStream>
#include <QVariantMap>

namespace kv::cli {

// Rows printed by a command: the column order, then each row by column name.
struct Table {
    QStringList columns;
    QList<QVariantMap> rows;
};

enum class OutputFormat { Csv, Json };
// "csv" or "json" (ignoring case); throws CliError for anything else.
OutputFormat outputFormat(const QString& name);

// The text a value is printed as: money and quantities without trailing zeros, dates as
// "yyyy-MM-dd hh:mm:ss" (only the date when the time is midnight), booleans as true/false.
QString outputText(const QVariant& v);
// The JSON value of a cell: numbers (Currency, integers) as JSON numbers written with
// their exact decimals, booleans, null, text.
QByteArray jsonValue(const QVariant& v);

// CSV with a header row (RFC 4180 quoting, "\n" line ends, UTF-8), or a JSON array of
// objects whose keys are the columns, one object per line.
void writeTable(QTextStream& out, const Table& table, OutputFormat format);

// The same output a row at a time, as the rows come from the database: nothing is kept,
// so memory stays flat however many rows a list has. The header goes out at once, the
// closing bracket of JSON at finish() (or when the writer goes, if finish was not called).
class TableWriter {
public:
    TableWriter(QTextStream& out, QStringList columns, OutputFormat format);
    ~TableWriter();
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    // The values in the order of the columns.
    void row(const QVariantList& values);
    void finish();

private:
    QTextStream& m_out;
    QStringList m_columns;
    OutputFormat m_format;
    qint64 m_rows = 0;
    bool m_finished = false;
};

// A date-time as the output prints it ("yyyy-MM-dd", or with " hh:mm:ss" unless it is
// midnight; only the date when dateOnly), read straight from the stored text where it
// has the engine's "yyyy-MM-dd hh:mm:ss" form, without parsing it into a date.
QVariant dateTimeCell(const QVariant& v, bool dateOnly);
// One object in JSON, the keys in the order given; nested tables are written under their
// key as arrays.
QByteArray jsonObject(const QStringList& keys, const QVariantMap& values);

} // namespace kv::cli

Q_DECLARE_METATYPE(kv::cli::Table)
