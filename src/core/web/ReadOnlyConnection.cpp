/*
 * Opens a second connection that cannot write, taking the reading role on servers after checking
 * that the role exists.
 */
#include "web/ReadOnlyConnection.h"

#include "admin/ServerRights.h"

namespace kv::web {

std::unique_ptr<db::Database> openReadOnly(db::Database& db)
{
    if (db.isSqlite()) return db::Database::openSqlite(db.location(), db::Database::OpenMode::ReadOnly);
    // A non-SQLite set is taken as a server set. The options are copied, so the caller's
    // connection keeps its role.
    db::PgOptions o = *db.pgOptions();
    o.sessionRole = admin::serverRolesOf(o.database).reader;
    o.readOnly = true;
    if (!db.exists(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname=:sRole"), {{QStringLiteral("sRole"), o.sessionRole}}))
        throw db::DbError(QStringLiteral("服务器账套“%1”还没有只读角色 %2，请先用 korvelta-admin pg-provision 设置服务器权限。")
                              .arg(o.database, o.sessionRole));
    return db::Database::openPostgres(o);
}

} // namespace kv::web
