#pragma once
#include "db/Database.h"

namespace kv::bills {

// A bill table (a header, its lines, a settled document) as a FROM item that is read through
// its primary key whatever the planner statistics say. SQLite plans from what ANALYZE last
// saw, and a set analysed while nearly empty would read the whole table there once history
// has grown; the index named is the one SQLite makes for a text primary key. A server
// plans from the tables' real size.
inline QString byKey(const db::Database& db, const QString& table, const QString& alias = {})
{
    QString item = alias.isEmpty() ? table : table + QLatin1Char(' ') + alias;
    if (db.isSqlite()) item += QStringLiteral(" INDEXED BY sqlite_autoindex_%1_1").arg(table);
    return item;
}

} // namespace kv::bills
