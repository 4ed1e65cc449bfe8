/*
 * A read-only table model that shows a ListQuery's result page by page. open(), setFilter(),
 * sort() and refresh() all run reload(), which reads the first page, takes the columns and field
 * positions from the result's record, and resets or replaces the view's rows; fetchMore() then
 * adds pages as the view scrolls. A query with a key pages by keyset, each page starting after the
 * Bound of the previous page's last row; without a key it pages by OFFSET. Pages stay in m_cache,
 * with m_recent listing them most recent first; a grouped result is read whole into m_whole. While
 * m_changing is set, no fetching is done.
 */
#include "grid/SqlTableModel.h"

#include <QScopedValueRollback>
#include <QSqlField>

namespace kv::grid {

namespace {

// Names of the values the model binds itself; the list's own parameters never start so.
const QString kAfterSort = QStringLiteral("kvAfterSort");
const QString kAfterKey = QStringLiteral("kvAfterKey");

// Decides the numeric flag passed to comparableValue and the Money kind of auto columns; any type
// not listed counts as not numeric.
bool isNumericType(const QSqlField& f)
{
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Values of b replace those of a under the same name; a is taken by value, so the caller's copy is
// not changed.
db::Params merged(db::Params a, const db::Params& b)
{
    for (auto it = b.constBegin(); it != b.constEnd(); ++it) a.insert(it.key(), it.value());
    return a;
}

} // namespace

SqlTableModel::SqlTableModel(db::Database& db, QObject* parent) : QAbstractTableModel(parent), m_db(db) {}

void SqlTableModel::setColumns(const QList<Column>& columns)
{
    // m_changing is restored when the function returns, so canFetchMore answers false for the
    // whole reset.
    const QScopedValueRollback<bool> changing(m_changing, true);
    beginResetModel();
    m_columns = columns;
    // An empty list means reload() takes the columns from each result's record through layoutOf.
    m_autoColumns = columns.isEmpty();
    // The model is closed: setFilter and sort only store their values, and the next open() reads
    // again.
    m_open = false;
    m_rowCount = 0;
    m_cache.clear();
    m_recent.clear();
    m_bounds.clear();
    m_whole.reset();
    endResetModel();
}

void SqlTableModel::setFormats(const DisplayFormats& formats)
{
    m_formats = formats;
    // Only the displayed text depends on the formats, so the rows loaded so far are announced as
    // changed for DisplayRole instead of being reset.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

QString SqlTableModel::baseSql() const
{
    // Each result is wrapped under the alias q, so filter, order and keyset conditions name its
    // output fields as q.field.
    QString sql = QStringLiteral("SELECT * FROM (") + m_query.select + QStringLiteral(") q");
    return sql;
}

QString SqlTableModel::sortField() const
{
    if (m_sortColumn < 0 || m_sortColumn >= m_columns.size()) return {};
    const QString f = m_columns[m_sortColumn].field;
    // Sorting by the key itself returns no sort field, so orderSql orders by the key alone instead
    // of naming it twice.
    return f.compare(m_query.key, Qt::CaseInsensitive) == 0 ? QString() : f;
}

QString SqlTableModel::orderSql() const
{
    const bool desc = m_sortOrder == Qt::DescendingOrder;
    QStringList parts;
    const QString s = sortField();
    // NULLs go where PostgreSQL puts them by default, on both engines, so that paging
    // by key sees one order.
    if (!s.isEmpty()) parts << QStringLiteral("q.%1 %2").arg(s, desc ? QStringLiteral("DESC NULLS FIRST") : QStringLiteral("ASC NULLS LAST"));
    if (!m_query.key.isEmpty()) {
        // With no sort column the key is ascending even when m_sortOrder is descending; pageSql's
        // keyset direction uses the same test.
        const bool keyDesc = desc && (m_sortColumn >= 0);
        parts << QStringLiteral("q.%1 %2").arg(m_query.key, keyDesc ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    } else {
        // Without a key, the tie-break fields follow the sort field, skipping it, so rows equal in
        // the sort field still come in one fixed order for OFFSET paging.
        for (const QString& f : m_query.tieBreak)
            if (f.compare(s, Qt::CaseInsensitive) != 0) parts << QStringLiteral("q.") + f;
    }
    // Example: descending by amt with key id gives ORDER BY q.amt DESC NULLS FIRST, q.id DESC.
    return parts.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

QString SqlTableModel::pageSql(const Bound* after, int offset, int limit, db::Params& params) const
{
    QStringList conds;
    // Starts from the statement's own parameters; filter and keyset values are added on top, and
    // the kv names stay clear of the others.
    params = m_query.params;
    if (!m_filter.isEmpty()) {
        conds << QStringLiteral("(") + m_filter.sql + QStringLiteral(")");
        params = merged(params, m_filter.params);
    }
    // Keyset condition: only rows that come strictly after the bound in the order orderSql gives,
    // where NULL sort values come last when ascending and first when descending.
    if (after && !m_query.key.isEmpty()) {
        const bool desc = m_sortOrder == Qt::DescendingOrder && m_sortColumn >= 0;
        const QString k = QStringLiteral("q.") + m_query.key;
        const QString s = sortField();
        const QString gt = desc ? QStringLiteral("<") : QStringLiteral(">");
        params.insert(kAfterKey, after->keyValue);
        if (s.isEmpty()) {
            conds << QStringLiteral("%1 %2 :%3").arg(k, gt, kAfterKey);
        } else {
            const QString sf = QStringLiteral("q.") + s;
            // An invalid QVariant and a null one both count as a NULL sort value, and then
            // kAfterSort is not bound.
            const bool sortNull = after->sortValue.isNull() || !after->sortValue.isValid();
            if (!sortNull) params.insert(kAfterSort, after->sortValue);
            // Ascending past NULL leaves only NULLs with a larger key; ascending past a value
            // leaves larger values, equal ones with a larger key, and all NULLs; descending past
            // NULL leaves NULLs with a smaller key and every non-NULL; descending past a value
            // leaves smaller values and equal ones with a smaller key.
            if (!desc && sortNull)
                conds << QStringLiteral("(%1 IS NULL AND %2 > :%3)").arg(sf, k, kAfterKey);
            else if (!desc)
                conds << QStringLiteral("(%1 > :%2 OR (%1 = :%2 AND %3 > :%4) OR %1 IS NULL)").arg(sf, kAfterSort, k, kAfterKey);
            else if (sortNull)
                conds << QStringLiteral("((%1 IS NULL AND %2 < :%3) OR %1 IS NOT NULL)").arg(sf, k, kAfterKey);
            else
                conds << QStringLiteral("(%1 < :%2 OR (%1 = :%2 AND %3 < :%4))").arg(sf, kAfterSort, k, kAfterKey);
        }
    }
    QString sql = baseSql();
    const QString order = orderSql();
    // PostgreSQL plans the wrapped SELECT for all its rows: a report paged by offset then
    // works out the whole result before the outer LIMIT. Told the order and the limit
    // inside, it reads only as far as the page reaches. Only for reports paged by offset
    // with nothing to narrow outside, whose ordering fields are output names of their own.
    if (limit >= 0 && conds.isEmpty() && m_query.key.isEmpty() && !m_query.tieBreak.isEmpty() && !m_db.isSqlite()) {
        // The q. prefixes are removed to order inside, and the inner LIMIT is offset + limit:
        // offset 200 with limit 100 reads at most 300 rows inside, and the outer LIMIT 100 OFFSET
        // 200 keeps the last 100.
        QString inner = order;
        inner.replace(QStringLiteral("q."), QString());
        sql = QStringLiteral("SELECT * FROM (%1%2 LIMIT %3) q").arg(m_query.select, inner).arg(offset + limit);
    }
    // Conditions stand outside the wrapped SELECT, so they refer to its output fields, not to its
    // tables.
    if (!conds.isEmpty()) sql += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    sql += order;
    // A negative limit reads to the end; OFFSET is written only when it is positive.
    if (limit >= 0) {
        sql += QStringLiteral(" LIMIT %1").arg(limit);
        if (offset > 0) sql += QStringLiteral(" OFFSET %1").arg(offset);
    }
    return sql;
}

QList<SqlTableModel::Values> SqlTableModel::readPage(const Bound* after, int offset, int limit, QSqlRecord* record) const
{
    db::Params params;
    const QString sql = pageSql(after, offset, limit, params);
    QList<Values> rows;
    QSqlRecord fields;
    // Copies each row into a Values vector in the record's field order and keeps the record for
    // layoutOf and the row filler.
    const auto read = [&](QSqlQuery& q) {
        fields = q.record();
        const int n = fields.count();
        if (limit > 0) rows.reserve(limit);
        while (q.next()) {
            Values v(n);
            for (int i = 0; i < n; ++i) v[i] = q.value(i);
            rows.append(std::move(v));
        }
    };
    // A page by offset has its own text each time: compiled anew, not kept.
    if (offset > 0) {
        QSqlQuery q = m_db.cursor(sql, params);
        read(q);
    } else {
        m_db.readAtOnce(sql, params, read);
    }
    if (record) *record = fields;
    // Filled once the statement is done, free to read more.
    if (m_rowFiller)
        for (Values& v : rows) m_rowFiller(v, fields);
    return rows;
}

SqlTableModel::Bound SqlTableModel::boundOf(const Values& row) const
{
    Bound b;
    // Without a key the bound stays empty; paging is then by offset and never reads it.
    if (m_keyField < 0) return b;
    // The key is compared as text unless its field's type is numeric; the sort value uses the sort
    // column's own kind.
    b.keyValue = comparableValue(row.value(m_keyField), ColumnKind::Text, isNumericType(m_record.field(m_keyField)));
    const QString s = sortField();
    if (!s.isEmpty()) {
        // m_sortColumn indexes displayed columns; m_fieldOfColumn maps it to the position in the
        // row's values.
        const int f = m_fieldOfColumn[m_sortColumn];
        b.sortValue = comparableValue(row.value(f), m_columns[m_sortColumn].kind, isNumericType(m_record.field(f)));
    }
    return b;
}

SqlTableModel::Layout SqlTableModel::layoutOf(const QSqlRecord& record) const
{
    Layout l;
    l.record = record;
    // Auto columns: each field becomes a column captioned by its own name; Int and LongLong become
    // Integer, UInt, ULongLong and Double become Money, and the rest keep the default kind.
    if (m_autoColumns) {
        for (int i = 0; i < record.count(); ++i) {
            Column c;
            c.field = record.fieldName(i);
            c.caption = c.field;
            const int t = record.field(i).metaType().id();
            if (t == QMetaType::LongLong || t == QMetaType::Int) c.kind = ColumnKind::Integer;
            else if (isNumericType(record.field(i))) c.kind = ColumnKind::Money;
            l.columns << c;
        }
    } else {
        l.columns = m_columns;
    }
    for (const Column& c : l.columns) {
        const int f = record.indexOf(c.field);
        // A column or key field missing from the result throws db::DbError; open() and setFilter()
        // rethrow it after restoring their previous values, and sort() reports it through
        // queryFailed.
        if (f < 0) throw db::DbError(QStringLiteral("结果中没有列 %1").arg(c.field));
        l.fieldOfColumn << f;
    }
    l.keyField = m_query.key.isEmpty() ? -1 : record.indexOf(m_query.key);
    if (!m_query.key.isEmpty() && l.keyField < 0) throw db::DbError(QStringLiteral("结果中没有列 %1").arg(m_query.key));
    return l;
}

void SqlTableModel::open(const ListQuery& query)
{
    // The query and sort column are saved because reload may clear m_sortColumn before it fails.
    const ListQuery previous = m_query;
    const int previousSort = m_sortColumn;
    m_query = query;
    try {
        reload();
    } catch (...) {
        m_query = previous;
        m_sortColumn = previousSort;
        throw;
    }
}

void SqlTableModel::reload()
{
    // With auto columns the check waits until apply() knows the columns.
    if (!m_autoColumns && m_sortColumn >= m_columns.size()) m_sortColumn = -1;
    QSqlRecord rec;
    const bool grouped = m_query.grouped;
    // A grouped query with m_readsEverything reads all rows at once (limit -1); any other query
    // reads one page.
    QList<Values> first = readPage(nullptr, 0, grouped && m_readsEverything ? -1 : m_pageSize, &rec);
    // A grouped result read to its end, or shorter than a page, is held whole at once.
    const bool whole = grouped && (m_readsEverything || first.size() < m_pageSize);
    Layout layout = layoutOf(rec);
    auto fields = [](const QList<Column>& cols) {
        QStringList f;
        // Fields are compared ignoring case and captions exactly, so a changed caption alone
        // resets the model.
        for (const Column& c : cols) f << c.field.toLower() + QLatin1Char('|') + c.caption;
        return f;
    };
    // Same columns: only the rows change, so the view keeps its column layout.
    const bool sameColumns = m_open && fields(layout.columns) == fields(m_columns);
    auto apply = [&] {
        m_open = true;
        m_record = layout.record;
        m_columns = layout.columns;
        m_fieldOfColumn = layout.fieldOfColumn;
        m_keyField = layout.keyField;
        if (m_sortColumn >= m_columns.size()) m_sortColumn = -1;
        m_cache.clear();
        m_recent.clear();
        m_bounds.clear();
        m_whole.reset();
        if (whole) m_whole = first;
        // A non-grouped first page shorter than a page means the end has been reached; a grouped
        // result not held whole still has more to fetch.
        m_atEnd = whole || (!grouped && first.size() < m_pageSize);
    };
    const int n = int(first.size());
    auto keepFirstPage = [&] {
        m_rowCount = n;
        if (n == 0) return;
        if (!whole) {
            // Only the last row's bound is kept for each page: page i + 1 reads after m_bounds[i].
            m_bounds << boundOf(first.last());
            remember(0, Page{std::move(first)});
            return;
        }
        // A whole result is cut into pages of m_pageSize with empty bounds, so that
        // m_bounds.size() counts pages: 250 rows with a page of 100 make pages 0, 1 and 2.
        for (int at = 0, page = 0; at < n; at += m_pageSize, ++page) {
            m_bounds << Bound{};
            remember(page, Page{first.mid(at, m_pageSize)});
        }
    };
    {
    const QScopedValueRollback<bool> changing(m_changing, true);
    // Different columns reset the model; the same columns remove the old rows and insert the new
    // ones, so the view keeps its column layout.
    if (!sameColumns) {
        beginResetModel();
        apply();
        keepFirstPage();
        endResetModel();
    } else {
        if (m_rowCount > 0) {
            beginRemoveRows({}, 0, m_rowCount - 1);
            m_rowCount = 0;
            m_cache.clear();
            m_recent.clear();
            endRemoveRows();
        }
        apply();
        if (n > 0) {
            beginInsertRows({}, 0, n - 1);
            keepFirstPage();
            endInsertRows();
        }
    }
    }
    // Emitted after m_changing is restored, so a handler may fetch.
    emit reloaded();
}

void SqlTableModel::setFilter(const Filter& filter)
{
    const Filter previous = m_filter;
    m_filter = filter;
    // While the model is closed only the filter is stored, and the next open() uses it.
    if (!m_open) return;
    try {
        reload();
    } catch (...) {
        m_filter = previous;
        throw;
    }
}

void SqlTableModel::refresh()
{
    if (m_open) reload();
}

void SqlTableModel::close()
{
    const QScopedValueRollback<bool> changing(m_changing, true);
    beginResetModel();
    m_open = false;
    m_cache.clear();
    m_recent.clear();
    m_bounds.clear();
    m_whole.reset();
    m_rowCount = 0;
    // m_atEnd stays true so canFetchMore answers false; the columns and query are kept.
    m_atEnd = true;
    endResetModel();
}

int SqlTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rowCount; }

int SqlTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

void SqlTableModel::remember(int index, Page page) const
{
    // The page moves to the front of m_recent; pages past m_cacheLimit are dropped from the back,
    // except in grouped queries.
    m_cache.insert(index, std::move(page));
    m_recent.removeOne(index);
    m_recent.prepend(index);
    // A grouped result's pages are not read again by offset, which would run the whole
    // aggregate for each: they stay.
    while (m_recent.size() > m_cacheLimit && !m_query.grouped) m_cache.remove(m_recent.takeLast());
}

const SqlTableModel::Page* SqlTableModel::pageAt(int index) const
{
    auto it = m_cache.constFind(index);
    if (it != m_cache.constEnd()) {
        // A cache hit moves the page to the front, so it is dropped last.
        if (m_recent.first() != index) {
            m_recent.removeOne(index);
            m_recent.prepend(index);
        }
        return &it.value();
    }
    // A page beyond those fetched so far, or a grouped page no longer cached, gives null: pageAt
    // never reads rows that are not yet announced.
    if (index >= m_bounds.size() || m_query.grouped) return nullptr;
    try {
        const bool byKey = m_keyField >= 0;
        // By key, page i reads after page i - 1's bound and page 0 from the start; by offset, page
        // i starts at i * m_pageSize.
        QList<Values> rows = readPage(byKey && index > 0 ? &m_bounds[index - 1] : nullptr,
                                      byKey ? 0 : index * m_pageSize, m_pageSize, nullptr);
        remember(index, Page{std::move(rows)});
        // The pointer points into m_cache and holds only until a later remember() removes or
        // replaces that page.
        return &m_cache.find(index).value();
    } catch (const db::DbError& e) {
        // The error goes out through queryFailed and the cell shows empty, instead of being thrown
        // out of data().
        emit queryFailed(e.message());
        return nullptr;
    }
}

QVariant SqlTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rowCount || index.column() >= m_columns.size()) return {};
    const Column& c = m_columns[index.column()];
    if (role == Qt::TextAlignmentRole)
        return int((isNumeric(c.kind) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != RawRole && role != Qt::EditRole) return {};
    // Example: row 250 with a page size of 100 is row 50 of page 2.
    const Page* page = pageAt(index.row() / m_pageSize);
    if (!page) return {};
    const int r = index.row() % m_pageSize;
    if (r >= page->rows.size()) return {};
    const QVariant& v = page->rows[r].at(m_fieldOfColumn[index.column()]);
    if (role == Qt::DisplayRole) return displayText(v, c.kind, m_formats);
    // RawRole gives the stored value, EditRole that value typed by the column's kind.
    return role == Qt::EditRole ? typedValue(v, c.kind) : v;
}

QVariant SqlTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= m_columns.size()) return {};
        if (role == Qt::DisplayRole) return m_columns[section].caption;
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        return {};
    }
    // Vertical headers number rows from 1.
    if (role == Qt::DisplayRole) return section + 1;
    return {};
}

Qt::ItemFlags SqlTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// No rows are fetched while the model is announcing a change: a view or tester that
// reacts to the announcement by fetching would start a change inside the change.
bool SqlTableModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_open && !m_atEnd && !m_changing;
}

void SqlTableModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !canFetchMore()) return;
    // A grouped result is not paged further: the first fetch past the first page reads the rest at
    // once.
    if (m_query.grouped) {
        showWhole();
        return;
    }
    // m_bounds has one entry per fetched page, so its size is the index of the next page.
    const int index = int(m_bounds.size());
    QList<Values> rows;
    try {
        const bool byKey = m_keyField >= 0;
        rows = readPage(byKey ? &m_bounds.last() : nullptr, byKey ? 0 : index * m_pageSize, m_pageSize, nullptr);
    } catch (const db::DbError& e) {
        // After a failure m_atEnd blocks further fetches until the next reload.
        m_atEnd = true;
        emit queryFailed(e.message());
        return;
    }
    // A short page ends fetching; a full last page leads to one more fetch that reads nothing and
    // only sets m_atEnd.
    m_atEnd = rows.size() < m_pageSize;
    if (rows.isEmpty()) return;
    const int n = int(rows.size());
    const QScopedValueRollback<bool> changing(m_changing, true);
    beginInsertRows({}, m_rowCount, m_rowCount + n - 1);
    m_bounds << boundOf(rows.last());
    remember(index, Page{std::move(rows)});
    m_rowCount += n;
    endInsertRows();
}

void SqlTableModel::showWhole()
{
    const QList<Values>* all = nullptr;
    try {
        all = &wholeResult();
    } catch (const db::DbError& e) {
        m_atEnd = true;
        emit queryFailed(e.message());
        return;
    }
    // The whole result can hold more or fewer rows than are shown, so rows are inserted or removed
    // around keep() to match its size.
    const int shown = m_rowCount, n = int(all->size());
    auto keep = [&] {
        m_cache.clear();
        m_recent.clear();
        m_bounds.clear();
        for (int at = 0, page = 0; at < n; at += m_pageSize, ++page) {
            m_bounds << Bound{};
            remember(page, Page{all->mid(at, m_pageSize)});
        }
        m_rowCount = n;
        m_atEnd = true;
    };
    {
        const QScopedValueRollback<bool> changing(m_changing, true);
        if (n > shown) {
            beginInsertRows({}, shown, n - 1);
            keep();
            endInsertRows();
        } else if (n < shown) {
            beginRemoveRows({}, n, shown - 1);
            keep();
            endRemoveRows();
        } else {
            keep();
        }
    }
    // The first page came from a statement of its own: rows changed since then show as
    // the whole result has them.
    if (const int kept = qMin(shown, n); kept > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(kept - 1, columnCount() - 1));
}

const QList<SqlTableModel::Values>& SqlTableModel::wholeResult() const
{
    // Read once and held until reload, setColumns or close clears m_whole.
    if (!m_whole) m_whole = readPage(nullptr, 0, -1, nullptr);
    return *m_whole;
}

void SqlTableModel::fetchAll()
{
    while (canFetchMore()) fetchMore();
}

void SqlTableModel::sort(int column, Qt::SortOrder order)
{
    // A column past the end is ignored; -1 passes and orders by the key or tie-break fields only.
    if (column >= m_columns.size()) return;
    const int oldColumn = m_sortColumn;
    const Qt::SortOrder oldOrder = m_sortOrder;
    m_sortColumn = column;
    m_sortOrder = order;
    if (!m_open) return;
    try {
        reload();
    } catch (const db::DbError& e) {
        m_sortColumn = oldColumn;
        m_sortOrder = oldOrder;
        emit queryFailed(e.message());
    }
}

db::Row SqlTableModel::record(int row) const
{
    QSqlRecord rec = m_record;
    // A row out of range gives the result's fields with no values set.
    if (row < 0 || row >= m_rowCount) return db::Row(rec);
    const Page* page = pageAt(row / m_pageSize);
    const int r = row % m_pageSize;
    if (page && r < page->rows.size()) {
        const Values& v = page->rows[r];
        // Values are copied by position into a copy of m_record, up to the shorter of the two.
        for (int i = 0; i < rec.count() && i < v.size(); ++i) rec.setValue(i, v[i]);
    }
    return db::Row(rec);
}

QVariant SqlTableModel::value(int row, const QString& field) const
{
    const db::Row r = record(row);
    return r.has(field) ? r.value(field) : QVariant();
}

int SqlTableModel::columnOf(const QString& field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int SqlTableModel::columnOfCaption(const QString& caption) const
{
    // Both captions are trimmed and compared ignoring case.
    const QString t = caption.trimmed();
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].caption.trimmed().compare(t, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QHash<int, Currency> SqlTableModel::sums(const QList<int>& columns) const
{
    QHash<int, Currency> out;
    if (!m_open || columns.isEmpty()) return out;
    QStringList parts;
    QList<int> used;
    // Columns out of range are skipped; used keeps the summed columns in the order of their s0, s1
    // aliases.
    for (int c : columns) {
        if (c < 0 || c >= m_columns.size()) continue;
        // Each value is taken to ten-thousandths as an integer before it is added, so the
        // total is exact on both engines (SQLite would otherwise add doubles).
        parts << QStringLiteral("CAST(SUM(CAST(ROUND(CAST(q.%1 AS NUMERIC) * 10000) AS BIGINT)) AS BIGINT) AS s%2")
                     .arg(m_columns[c].field)
                     .arg(used.size());
        used << c;
    }
    if (parts.isEmpty()) return out;
    // A grouped result held whole is summed in memory as Currency, without running the statement
    // again.
    if (m_query.grouped && m_whole) {
        // Each value taken to ten-thousandths before it is added, as the statement does.
        for (int c : used) out.insert(c, Currency());
        for (const Values& v : *m_whole)
            for (int c : used) out[c] += Currency::fromVariant(v.value(m_fieldOfColumn[c]));
        return out;
    }
    // The cheaper totals statement is used only when no filter applies.
    const QString& source = m_filter.isEmpty() && !m_query.totals.isEmpty() ? m_query.totals : m_query.select;
    QString sql = QStringLiteral("SELECT ") + parts.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + source + QStringLiteral(") q");
    db::Params params = m_query.params;
    if (!m_filter.isEmpty()) {
        sql += QStringLiteral(" WHERE (") + m_filter.sql + QStringLiteral(")");
        params = merged(params, m_filter.params);
    }
    const auto row = m_db.firstRow(sql, params);
    for (int i = 0; i < used.size(); ++i)
        out.insert(used[i], row ? Currency::fromRaw(row->value(i).toLongLong()) : Currency());
    return out;
}

void SqlTableModel::forEachRow(const std::function<bool(const db::Row&)>& fn) const
{
    if (!m_open) return;
    QSqlRecord rec = m_record;
    auto give = [&](const Values& v) {
        for (int i = 0; i < rec.count() && i < v.size(); ++i) rec.setValue(i, v[i]);
        return fn(db::Row(rec));
    };
    // Grouped rows come from the whole result, which is read first if it is not held.
    if (m_query.grouped) {
        const QList<Values> all = wholeResult();
        for (const Values& v : all)
            if (!give(v)) return;
        return;
    }
    if (m_keyField < 0) {
        // Every page by offset would run the whole statement again: one read to the end.
        db::Params params;
        QSqlQuery q = m_db.cursor(pageSql(nullptr, 0, -1, params), params);
        const int n = q.record().count();
        Values v(n);
        while (q.next()) {
            for (int i = 0; i < n; ++i) v[i] = q.value(i);
            if (!give(v)) return;
        }
        return;
    }
    // Reads in keyset chunks of 1000, each after the previous chunk's last row, and stops at a
    // short chunk or when fn returns false.
    constexpr int kChunk = 1000;
    Bound bound;
    bool first = true;
    int offset = 0;
    for (;;) {
        const bool byKey = m_keyField >= 0;
        const QList<Values> rows = readPage(byKey && !first ? &bound : nullptr, byKey ? 0 : offset, kChunk, nullptr);
        for (const Values& v : rows)
            if (!give(v)) return;
        if (rows.size() < kChunk) return;
        bound = boundOf(rows.last());
        first = false;
        offset += kChunk;
    }
}

int SqlTableModel::resultCount() const
{
    if (!m_open) return 0;
    // A grouped count is the size of the whole result, which is read if it is not yet held.
    if (m_query.grouped) return int(wholeResult().size());
    // Counts over the same select and filter, with no order or paging.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM (") + m_query.select + QStringLiteral(") q");
    db::Params params = m_query.params;
    if (!m_filter.isEmpty()) {
        sql += QStringLiteral(" WHERE (") + m_filter.sql + QStringLiteral(")");
        params = merged(params, m_filter.params);
    }
    return m_db.scalar(sql, params).toInt();
}

QList<db::Row> SqlTableModel::readRows(int first, int count) const
{
    QList<db::Row> out;
    if (!m_open || count <= 0) return out;
    QSqlRecord rec = m_record;
    if (m_query.grouped) {
        const QList<Values> all = wholeResult();
        // A negative first starts at row 0; reading stops at count rows or at the end.
        for (qsizetype at = qMax(0, first); at < all.size() && out.size() < count; ++at) {
            const Values& v = all[at];
            for (int i = 0; i < rec.count() && i < v.size(); ++i) rec.setValue(i, v[i]);
            out << db::Row(rec);
        }
        return out;
    }
    // Non-grouped reads use OFFSET first and LIMIT count with a null bound, so no keyset condition
    // is added.
    for (const Values& v : readPage(nullptr, first, count, nullptr)) {
        for (int i = 0; i < rec.count() && i < v.size(); ++i) rec.setValue(i, v[i]);
        out << db::Row(rec);
    }
    return out;
}

} // namespace kv::grid
