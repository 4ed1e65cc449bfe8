/*
 * Turns the logical table definitions into engine-specific DDL. columnSqlType maps each logical
 * column type through the Dialect. indexName, indexColumn and indexExpressions build each index's
 * name and key expressions, and createTable and createIndex put these into statements. redundant
 * leaves out prefix-scan indexes that PostgreSQL serves through the key's own index.
 * createStatements gives the plain statements of one table, while accountSetObjects lists every
 * account-set table and index as a named SchemaObject whose statement carries IF NOT EXISTS and
 * whose pointers refer into the static table list.
 */
#include "db/schema/TableDef.h"

#include "db/schema/SchemaObjects.h"

namespace kv::db::schema {

// Linear scan ignoring case; the pointer refers into this definition's columns and is nullptr when
// no column matches.
const ColumnDef* TableDef::column(const QString& n) const
{
    for (const ColumnDef& c : columns) {
        if (c.name.compare(n, Qt::CaseInsensitive) == 0) return &c;
    }
    return nullptr;
}

const TableDef* findTable(const QString& name)
{
    // Account-set tables are searched before the catalogue, so a name found in both resolves to
    // the account-set table.
    for (const QList<TableDef>* list : {&accountSetTables(), &catalogTables()}) {
        for (const TableDef& t : *list) {
            if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
        }
    }
    return nullptr;
}

QString columnSqlType(const ColumnDef& c, const Dialect& d)
{
    switch (c.type) {
    case ColumnType::Text: return d.text(c.length);
    // On PostgreSQL a Code column gets byte-order collation; SQLite keeps the plain text type.
    case ColumnType::Code: return d.isSqlite() ? d.text(c.length) : d.text(c.length) + QStringLiteral(" COLLATE \"C\"");
    case ColumnType::Memo: return d.memo();
    case ColumnType::Money: return d.money();
    case ColumnType::Float: return d.floating();
    case ColumnType::Boolean: return d.boolean();
    case ColumnType::DateTime: return d.dateTime();
    case ColumnType::Integer: return d.integer();
    case ColumnType::Counter: return d.identity();
    }
    // Reached only for a value outside the enum, giving an empty type.
    return {};
}

namespace {

QString indexName(const TableDef& t, const IndexDef& ix)
{
    // Example: a unique index on BillCode of CKJH builds "ux_CKJH_BillCode", returned lowered as
    // "ux_ckjh_billcode".
    QString name = (ix.unique ? QStringLiteral("ux_") : QStringLiteral("ix_")) + t.name;
    for (const QString& c : ix.columns) name += QLatin1Char('_') + c;
    // A partial index is named by its part alone, ignoring columns, uniqueness and suffixes:
    // ix_<table>_<part>, lowered.
    if (!ix.part.isEmpty()) return (QStringLiteral("ix_") + t.name + QLatin1Char('_') + ix.part).toLower();
    // The suffixes keep a prefix or length index apart from another index over the same columns.
    if (ix.prefixScan) name += QStringLiteral("_prefix");
    if (ix.byLength) name += QStringLiteral("_length");
    return name.toLower();
}

QString indexColumn(const QString& column, const IndexDef& ix, const Dialect& d)
{
    // ignoreCase takes precedence over prefixScan and gives lower(column) on both engines.
    if (ix.ignoreCase) return QStringLiteral("lower(%1)").arg(column);
    if (ix.prefixScan && d.isSqlite()) return column + QStringLiteral(" COLLATE NOCASE");
    return column;
}

// A prefix-scan index on the leading key column of a byte-ordered code adds nothing on
// PostgreSQL: the key's index already answers the range.
bool redundant(const TableDef& t, const IndexDef& ix, const Dialect& d)
{
    // Only a single-column prefix-scan index on PostgreSQL can be left out.
    if (!ix.prefixScan || d.isSqlite() || ix.columns.size() != 1) return false;
    const ColumnDef* c = t.column(ix.columns.first());
    return c && c->type == ColumnType::Code && !t.primaryKey.isEmpty()
        && t.primaryKey.first().compare(c->name, Qt::CaseInsensitive) == 0;
}

} // namespace

namespace {

QString createTable(const TableDef& t, const Dialect& d, bool ifMissing)
{
    QStringList parts;
    for (const ColumnDef& c : t.columns) {
        // Example: a Code column of length 20 becomes "<name> <dialect text type> COLLATE "C"" on
        // PostgreSQL.
        QString line = c.name + QLatin1Char(' ') + columnSqlType(c, d);
        if (!c.defaultValue.isEmpty()) line += QStringLiteral(" DEFAULT ") + c.defaultValue;
        // Every primary-key column is declared NOT NULL.
        if (t.primaryKey.contains(c.name)) line += QStringLiteral(" NOT NULL");
        parts << line;
    }
    if (!t.primaryKey.isEmpty()) parts << QStringLiteral("PRIMARY KEY (%1)").arg(t.primaryKey.join(QStringLiteral(", ")));
    // A line table's foreign key always uses the BillCode column on both sides.
    if (!t.header.isEmpty())
        parts << QStringLiteral("FOREIGN KEY (BillCode) REFERENCES %1 (BillCode) ON DELETE CASCADE").arg(t.header);
    return QStringLiteral("CREATE TABLE %1%2 (\n  %3\n)")
        .arg(ifMissing ? QStringLiteral("IF NOT EXISTS ") : QString(), t.name, parts.join(QStringLiteral(",\n  ")));
}

QString createIndex(const TableDef& t, const IndexDef& ix, const Dialect& d, bool ifMissing)
{
    return QStringLiteral("CREATE %1INDEX %2%3 ON %4 (%5)")
        .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), ifMissing ? QStringLiteral("IF NOT EXISTS ") : QString(),
             indexName(t, ix), t.name, indexExpressions(ix, d).join(QStringLiteral(", ")))
        + (ix.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + ix.where);
}

} // namespace

QStringList indexExpressions(const IndexDef& ix, const Dialect& d)
{
    QStringList cols;
    // byLength puts length(first column) ahead of the columns, e.g. (length(SpCode), SpCode).
    if (ix.byLength) cols << QStringLiteral("length(%1)").arg(ix.columns.first());
    for (const QString& c : ix.columns) cols << indexColumn(c, ix, d);
    return cols;
}

QStringList createStatements(const TableDef& t, const Dialect& d)
{
    // The table comes first because its indexes need it; these statements carry no IF NOT EXISTS.
    QStringList out{createTable(t, d, false)};
    for (const IndexDef& ix : t.indexes) {
        if (!redundant(t, ix, d)) out << createIndex(t, ix, d, false);
    }
    return out;
}

QList<SchemaObject> accountSetObjects(const Dialect& d)
{
    QList<SchemaObject> out;
    for (const TableDef& t : accountSetTables()) {
        // Each table's object, named by its lowered name with no index pointer, is followed by its
        // index objects, so the order follows accountSetTables and a header precedes the line
        // tables that reference it.
        out << SchemaObject{t.name.toLower(), &t, nullptr, createTable(t, d, true)};
        for (const IndexDef& ix : t.indexes) {
            if (!redundant(t, ix, d)) out << SchemaObject{indexName(t, ix), &t, &ix, createIndex(t, ix, d, true)};
        }
    }
    return out;
}

} // namespace kv::db::schema
