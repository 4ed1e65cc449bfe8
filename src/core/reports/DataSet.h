#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

#include "common/Currency.h"

class QSqlQuery;

namespace kv::reports {

// Rows read on demand, for lists too long to hold: the count once, then runs of rows in
// the order printed. Values come already normalised (DataSet::normalize).
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    virtual QList<QVariantList> read(int first, int count) const = 0;
    // The exact total of a numeric column over every row, when the source can tell it
    // without the rows being read; nullopt otherwise.
    virtual std::optional<Currency> sum(int column) const { Q_UNUSED(column); return std::nullopt; }
};

// The rows a report prints: named columns and rows of values. A bill window fills one
// from its header query ("主表") and one from its line query ("从表"); list windows hand
// the rows they show. Values are normalised when read (numbers become Currency, date
// texts QDateTime) so that the engine formats them the same on both database engines.
class DataSet {
public:
    struct Column {
        QString name;    // as the query names it: "BillCode", or an alias such as "金额"
        QString caption; // optional Chinese name of an English column: "单据编号"
    };

    DataSet() = default;
    explicit DataSet(QList<Column> columns) : m_columns(std::move(columns)) { reindex(); }
    // Column names given as texts, without captions.
    static DataSet withColumns(const QStringList& names);

    // Reads every row of an executed query.
    static DataSet fromQuery(QSqlQuery& query);
    // Rows read from the source as they are asked for, a few runs of them kept at a time,
    // so a list of any length prints in the same memory. Read-only.
    static DataSet fromSource(QList<Column> columns, std::shared_ptr<const RowSource> source);

    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return m_source ? m_sourceRows : int(m_rows.size()); }
    const QList<Column>& columns() const { return m_columns; }
    const Column& column(int i) const { return m_columns[i]; }
    // Index of a column by its name or caption, without regard to case; −1 when unknown.
    int columnIndex(const QString& nameOrCaption) const;

    QVariant value(int row, int column) const { return m_source ? sourced(row).value(column) : m_rows[row][column]; }
    QVariantList row(int i) const { return m_source ? sourced(i) : m_rows[i]; }
    // The source's own total of a column (a sourced set), so a list's closing totals
    // need not read every row; nullopt for rows held in memory.
    std::optional<Currency> columnSum(int column) const { return m_source ? m_source->sum(column) : std::nullopt; }
    // Missing values at the end of the row are null.
    void addRow(QVariantList values);
    void setValue(int row, int column, const QVariant& v) { m_rows[row][column] = v; }
    void addColumn(const Column& c);
    // Gives columns their Chinese captions: {"BillCode": "单据编号", ...}; unknown names are ignored.
    void setCaptions(const QHash<QString, QString>& captions);

    // What the engine and the exports work with: Currency for numbers, QDateTime for
    // date texts, QString, bool, or null.
    static QVariant normalize(const QVariant& v, bool numericColumn);

private:
    void reindex();
    QVariantList sourced(int row) const;

    struct Chunks;
    std::shared_ptr<const RowSource> m_source;
    std::shared_ptr<Chunks> m_chunks;
    int m_sourceRows = 0;
    QList<Column> m_columns;
    QList<QVariantList> m_rows;
    QHash<QString, int> m_index; // lower-case name and caption → column
};

} // namespace kv::reports
