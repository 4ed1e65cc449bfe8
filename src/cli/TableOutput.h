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
// One object in JSON, the keys in the order given; nested tables are written under their
// key as arrays.
QByteArray jsonObject(const QStringList& keys, const QVariantMap& values);

} // namespace kv::cli

Q_DECLARE_METATYPE(kv::cli::Table)
