/*
 * Brings an older account set's tables up to their definitions. Each column a definition names but
 * the set's table lacks is added, found by comparing the lower-cased names the engine's own
 * catalogue reports.
 */
#include "db/schema/SchemaColumns.h"

#include "db/Row.h"
#include "db/schema/TableDef.h"

#include <QSet>

namespace kv::db::schema {

namespace {

// Returns the lower-cased column names of one table, or an empty set when the table does not
// exist. PostgreSQL is asked with the name lowered because it stores unquoted identifiers in lower
// case.
QSet<QString> columnsOf(Database& db, const QString& table)
{
    const QString sql = db.isSqlite()
        ? QStringLiteral("SELECT lower(name) FROM pragma_table_info(:sTable)")
        : QStringLiteral("SELECT lower(column_name) FROM information_schema.columns "
                         "WHERE table_schema = current_schema() AND table_name = lower(:sTable)");
    QSet<QString> out;
    for (const Row& r : db.rows(sql, {{QStringLiteral("sTable"), table}})) out.insert(r.value(0).toString());
    return out;
}

} // namespace

QString addColumnStatement(const TableDef& t, const ColumnDef& c, const Dialect& d)
{
    QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(t.name, c.name, columnSqlType(c, d));
    // The default is pasted in as SQL text, so it must already be a literal or expression the
    // engine accepts.
    if (!c.defaultValue.isEmpty()) sql += QStringLiteral(" DEFAULT ") + c.defaultValue;
    return sql;
}

void addMissingColumns(Database& db)
{
    for (const TableDef& t : accountSetTables()) {
        const QSet<QString> have = columnsOf(db, t.name);
        if (have.isEmpty()) continue; // not there yet: created whole
        for (const ColumnDef& c : t.columns) {
            if (have.contains(c.name.toLower())) continue;
            db.exec(addColumnStatement(t, c, db.dialect()));
        }
    }
}

} // namespace kv::db::schema
