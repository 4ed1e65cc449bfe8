#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class QSqlQuery;

namespace kv::reports {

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

    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return int(m_rows.size()); }
    const QList<Column>& columns() const { return m_columns; }
    const Column& column(int i) const { return m_columns[i]; }
    // Index of a column by its name or caption, without regard to case; −1 when unknown.
    int columnIndex(const QString& nameOrCaption) const;

    QVariant value(int row, int column) const { return m_rows[row][column]; }
    const QVariantList& row(int i) const { return m_rows[i]; }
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
    QList<Column> m_columns;
    QList<QVariantList> m_rows;
    QHash<QString, int> m_index; // lower-case name and caption → column
};

} // namespace kv::reports
