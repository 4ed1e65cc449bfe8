#pragma once
#include "common/Currency.h"
#include "db/Database.h"
#include "grid/GridColumn.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSqlRecord>
#include <QVector>
#include <functional>
#include <optional>

namespace kv::grid {

// What a list shows: a SELECT of the program's own text with its values bound, and the
// field that tells its rows apart. With a key the list pages by key (every page is one
// index range read however deep it lies); without one it pages by offset, ordered by the
// tie-break fields (together unique) so that pages and sorted runs see one order.
struct ListQuery {
    QString select;
    db::Params params;
    QString key;
    QStringList tieBreak = {};
    // Rows that add up to the same totals as the result's rows at less cost (movements
    // totalled without grouping them by goods first), with the same field names and
    // parameters; sums() reads them while no filter narrows the result.
    QString totals = {};
    // Rows made by grouping the whole period (a report's totals): any page of them costs
    // the whole aggregate. The first page is read alone, as a window's first screen needs
    // no more; the first read past it (scrolling on, export, print, count) reads the rest
    // in one statement and holds it, and every later read takes the held rows.
    bool grouped = false;
};

// A condition on the fields of the list's result with its values bound, for example
// {"SpName LIKE :sKey", {{"sKey", "%笔%"}}}. Field names come from the program's lists.
struct Filter {
    QString sql;
    db::Params params;
    bool isEmpty() const { return sql.trimmed().isEmpty(); }
};

// The rows of a list, read a page at a time as the view scrolls (fetchMore), so a list
// of a million rows opens with one small query. Only a bounded number of pages stays in
// memory: a page that was dropped is read again by key when it is shown again.
// Read-only; sorting and filtering run the query again on the database.
class SqlTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Raw value of a cell, as the engine returned it; EditRole gives it typed by its column
    // kind (Currency for amounts), DisplayRole as text in the FloatSet formats.
    static constexpr int RawRole = Qt::UserRole + 1;

    explicit SqlTableModel(db::Database& db, QObject* parent = nullptr);

    // The columns to show, in order; empty shows every field of the result under its name.
    // Closes the model: open it again afterwards.
    void setColumns(const QList<Column>& columns);
    const QList<Column>& columns() const { return m_columns; }
    void setFormats(const DisplayFormats& formats);
    const DisplayFormats& formats() const { return m_formats; }
    void setPageSize(int rows) { m_pageSize = qMax(1, rows); }
    // Fills values the query only holds a place for (a quantity written in the goods' units)
    // as each row is read, from the row's other values.
    using RowFiller = std::function<void(QVector<QVariant>& row, const QSqlRecord& record)>;
    void setRowFiller(RowFiller filler) { m_rowFiller = std::move(filler); }
    int pageSize() const { return m_pageSize; }
    void setCacheLimit(int pages) { m_cacheLimit = qMax(2, pages); }
    // The caller reads every row (a listing, an export, a print without a window): a
    // grouped result is then read whole when it is opened, not its first page first.
    void setReadsEverything(bool everything) { m_readsEverything = everything; }

    // Runs the query (keeping filter and sort) and reads its first page. Throws db::DbError;
    // the model is then left as it was.
    void open(const ListQuery& query);
    void setFilter(const Filter& filter);
    const Filter& filter() const { return m_filter; }
    void refresh();
    void close();
    bool isOpen() const { return m_open; }
    const ListQuery& query() const { return m_query; }
    db::Database& database() const { return m_db; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;
    // Runs the query again ordered by that column (ties by the key); -1 restores the
    // query's own order. A failure is reported by queryFailed and keeps the rows shown.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Reads pages until the last row (moving to the last row of a list).
    void fetchAll();
    bool atEnd() const { return m_atEnd; }

    // The whole row with every field of the result.
    db::Row record(int row) const;
    QVariant value(int row, const QString& field) const;
    int columnOf(const QString& field) const;
    // The column whose caption equals the text, trimmed and ignoring case; -1 when none.
    int columnOfCaption(const QString& caption) const;

    // Totals of the given numeric columns over every row of the filtered result, exact
    // to 4 decimals, by one aggregate query (added up from the rows of a grouped result
    // once they are held). Throws db::DbError.
    QHash<int, Currency> sums(const QList<int>& columns) const;
    // Every row of the result in the order shown: a result paged by key a page at a
    // time, one paged by offset by one statement read to its end; return false from fn
    // to stop. Throws db::DbError.
    void forEachRow(const std::function<bool(const db::Row&)>& fn) const;

    // The number of rows of the filtered result, by one COUNT (a grouped result: its rows,
    // read and held). Throws db::DbError.
    int resultCount() const;
    // Rows first .. first + count - 1 of the result in the order shown, as whole records,
    // read by one query without touching the view's pages. Throws db::DbError.
    QList<db::Row> readRows(int first, int count) const;

    int cachedPages() const { return int(m_cache.size()); }

signals:
    // The rows were read again from the first page (open, filter, sort, refresh).
    void reloaded();
    // A query run for the view (sort, a page read while painting) failed.
    void queryFailed(const QString& message) const;

private:
    using Values = QVector<QVariant>;
    struct Page { QList<Values> rows; };
    // Where the previous page ended: the sort field and key of its last row.
    struct Bound { QVariant sortValue; QVariant keyValue; };

    QString baseSql() const;
    QString orderSql() const;
    QString sortField() const;
    // The statement of a page; a negative limit reads from the first row to the end.
    QString pageSql(const Bound* after, int offset, int limit, db::Params& params) const;
    QList<Values> readPage(const Bound* after, int offset, int limit, QSqlRecord* record) const;
    // A grouped result's every row, read by one statement the first time it is asked for.
    const QList<Values>& wholeResult() const;
    // Shows every row of the held whole result (a grouped result read past its first page).
    void showWhole();
    Bound boundOf(const Values& row) const;
    const Page* pageAt(int index) const;
    void remember(int index, Page page) const;
    // What the result's fields mean to the model, worked out before the model changes.
    struct Layout {
        QSqlRecord record;
        QList<Column> columns;
        QVector<int> fieldOfColumn;
        int keyField = -1;
    };
    Layout layoutOf(const QSqlRecord& record) const;
    void reload();

    db::Database& m_db;
    ListQuery m_query;
    Filter m_filter;
    QList<Column> m_columns;
    bool m_autoColumns = true;
    RowFiller m_rowFiller;
    DisplayFormats m_formats;
    int m_pageSize = 128;
    int m_cacheLimit = 64;

    bool m_open = false;
    bool m_changing = false;
    QSqlRecord m_record;
    QVector<int> m_fieldOfColumn;
    int m_keyField = -1;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_rowCount = 0;
    bool m_atEnd = true;
    QVector<Bound> m_bounds;          // one per page read so far
    bool m_readsEverything = false;
    mutable std::optional<QList<Values>> m_whole; // a grouped result once read to its end
    mutable QHash<int, Page> m_cache; // page index → rows
    mutable QList<int> m_recent;      // most recently used page first
};

} // namespace kv::grid
