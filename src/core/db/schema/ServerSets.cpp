#include "db/schema/ServerSets.h"

#include "db/schema/Schema.h"

namespace kv::db::schema {

namespace {

PgOptions on(PgOptions server, const QString& database)
{
    server.database = database;
    return server;
}

std::unique_ptr<Database> openMaintenance(const PgOptions& server)
{
    return Database::openPostgres(on(server, server.database.isEmpty() ? QStringLiteral("postgres") : server.database));
}

void checkName(const QString& name)
{
    if (!isValidDatabaseName(name))
        throw DbError(QStringLiteral("账套名称不合法：只能由字母、数字、下划线和汉字组成，最长 63 字节。"));
}

// CREATE DATABASE cannot run inside a transaction; the name is checked and quoted.
void createDatabase(Database& maintenance, const QString& name)
{
    maintenance.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(quoteIdentifier(name)));
}

// Builds the new database; on failure it is dropped so that a retry starts clean.
template<typename Fill>
void createAndFill(const PgOptions& server, const QString& name, Fill fill)
{
    checkName(name);
    auto maintenance = openMaintenance(server);
    createDatabase(*maintenance, name);
    try {
        auto db = Database::openPostgres(on(server, name));
        fill(*db);
    } catch (...) {
        try {
            maintenance->exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoteIdentifier(name)));
        } catch (const DbError&) {
            // The original failure is the one to report.
        }
        throw;
    }
}

} // namespace

void createServerCatalog(const PgOptions& server, const QString& catalogName)
{
    createAndFill(server, catalogName, [](Database& db) { createCatalog(db); });
}

void createServerAccountSet(const PgOptions& server, const QString& name, const QString& note, const QString& catalogName)
{
    checkName(name);
    // The catalogue must be there before a set is made, so that no set is left unlisted.
    std::unique_ptr<Database> catalog;
    try {
        catalog = Database::openPostgres(on(server, catalogName));
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("不能打开账套目录数据库 %1（请先建立它）：%2").arg(catalogName, e.message()));
    }
    if (catalog->exists(QStringLiteral("SELECT DBName FROM MultiDBTable WHERE DBName=:sName"), {{QStringLiteral("sName"), name}}))
        throw DbError(QStringLiteral("账套已存在：%1").arg(name));
    createAndFill(server, name, [&](Database& db) {
        createAccountSet(db);
        nameCompany(db, name);
        registerAccountSet(*catalog, name, QString(), note);
    });
}

} // namespace kv::db::schema
