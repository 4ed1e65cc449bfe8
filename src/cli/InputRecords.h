#pragma once
#include <QIODevice>
#include <memory>
#include <QList>
#include <optional>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace kv::cli {

// One record read from an input file: a JSON object, or a row of a CSV or .xlsx sheet
// under its header row. Values are text as written (numbers keep their digits, so money
// is never rounded through a double), bool, null, a list or a nested record.
struct InputRecord {
    QString file;    // as named on the command line; "-" for standard input
    int line = 0;    // where the record starts (1-based)
    QVariantMap fields;
    // A row of a table (CSV, .xlsx) has every title of its file as a field, empty text
    // where the row has no cell; fields holds only the row's own cells and the titles are
    // kept once for all the rows, so a short row costs what it holds.
    std::shared_ptr<const QStringList> titles;
    // Nested records of a list field (the lines of a bill), with their own lines.
    QList<InputRecord> list(const QString& field) const;

    // "file:line" and, with a field, ": 字段 <field>" for messages.
    QString where(const QString& field = {}) const;
    QString text(const QString& field) const;
    bool has(const QString& field) const { return fields.contains(field) || (titles && titles->contains(field)); }
};

// The most columns a CSV or .xlsx file may have: far more than any record has fields.
inline constexpr int kMaxRecordColumns = 256;

// The key under which nested JSON objects keep their line (never a column name).
inline const QString kLineKey = QStringLiteral("@line");

// Reads records by the file's extension: ".json" (one object, an array of objects, or a
// stream of objects one after another), ".csv" (UTF-8, header row, RFC 4180 quoting) or
// ".xlsx" (first sheet, header row). "-" reads JSON from standard input. Throws CliError
// naming the file and line of the first fault; a file without records is an error.
QList<InputRecord> readRecords(const QString& file, const QByteArray* stdinData = nullptr);

// JSON records read one at a time from a device (a file, standard input), as readRecords
// reads a JSON file, holding no more than the record at hand: a file of any length is
// read in memory that does not grow with it. Throws CliError naming file, line and column.
class JsonRecordStream {
public:
    JsonRecordStream(QString file, QIODevice& in);
    // The next record; none at the end of the input.
    std::optional<InputRecord> next();

private:
    int peek();
    char take();
    void skipSpace();
    [[noreturn]] void fail(const QString& what) const;

    enum class State { Start, Stream, ArrayItem, ArrayEnd, Done };
    QString m_file;
    QIODevice& m_in;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    int m_line = 1;
    int m_column = 1;
    State m_state = State::Start;
};

// The same from text already read; format is "json" or "csv".
QList<InputRecord> parseJsonRecords(const QString& file, const QByteArray& data);
QList<InputRecord> parseCsvRecords(const QString& file, const QByteArray& data);

// Refuses the first column outside allowed (compared ignoring case) with "未知字段", and
// renames the others to the spelling of allowed.
void checkColumns(QList<InputRecord>& records, const QStringList& allowed);
void checkColumns(InputRecord& record, const QStringList& allowed);

} // namespace kv::cli
