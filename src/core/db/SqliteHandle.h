#pragma once
#include "db/Database.h"

#include <QSqlDriver>
#include <sqlite3.h>

namespace kv::db {

// The sqlite3 connection under Qt's driver, for what only SQLite's own interface does
// (online backup and restore); nullptr when the connection is not an open SQLite one.
inline sqlite3* sqliteHandle(Database& db)
{
    const QVariant v = db.handle().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

} // namespace kv::db
