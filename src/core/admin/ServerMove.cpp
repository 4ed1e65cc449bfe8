/*
 * Moves account sets between a set file and a server, carrying their row in the embedded catalogue
 * MultiDB.db in the file's folder. moveSetToServer reads that row, if there is one, and hands it
 * to migrateToServer. copySetToFile checks that the name is free in the catalogue, migrates, then
 * lists the copy there, removing the file again when listing fails.
 */
#include "admin/ServerMove.h"

#include "db/schema/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kv::admin {

namespace {

QString catalogBeside(const QString& file)
{
    return QFileInfo(file).absoluteDir().filePath(QStringLiteral("MultiDB.db"));
}

const QString kRowByName = QStringLiteral("SELECT DBData, DBPwd, DBNote FROM MultiDBTable WHERE DBName=:sName");

} // namespace

db::MigrationResult moveSetToServer(const QString& file, const db::PgOptions& server, const QString& name,
                                    const db::MigrationProgress& progress, const QString& serverCatalog)
{
    std::optional<db::CatalogEntry> entry;
    const QString catalogFile = catalogBeside(file);
    if (QFileInfo(catalogFile).isFile()) {
        auto catalog = db::Database::openSqlite(catalogFile, db::Database::OpenMode::ReadOnly);
        // The row is looked up by completeBaseName, so "data/shop.v2.db" is found as "shop.v2";
        // with no catalogue or no row, entry stays empty.
        if (auto row = catalog->firstRow(kRowByName, {{QStringLiteral("sName"), QFileInfo(file).completeBaseName()}}))
            entry = db::CatalogEntry{row->rawText(QStringLiteral("DBPwd")), row->rawText(QStringLiteral("DBNote")),
                                     row->rawText(QStringLiteral("DBData"))};
    }
    return db::migrateToServer(file, server, name, entry, progress, serverCatalog);
}

db::MigrationResult copySetToFile(const db::PgOptions& server, const QString& name, const QString& file,
                                  const db::MigrationProgress& progress, const QString& serverCatalog)
{
    const QString catalogFile = catalogBeside(file);
    const QString listedAs = QFileInfo(file).completeBaseName();
    std::unique_ptr<db::Database> catalog;
    if (QFileInfo(catalogFile).isFile()) {
        catalog = db::Database::openSqlite(catalogFile, db::Database::OpenMode::MustExist);
        // Checked before migrating, so a name already listed leaves no file behind.
        if (catalog->exists(kRowByName, {{QStringLiteral("sName"), listedAs}}))
            throw db::DbError(QStringLiteral("账套已存在：%1").arg(listedAs));
    }
    db::MigrationResult result = db::migrateToFile(server, name, file, progress, serverCatalog);
    if (!catalog) return result;
    try {
        if (result.entry)
            db::schema::registerAccountSetHashed(*catalog, listedAs, result.entry->passwordHash, result.entry->note,
                                                 result.entry->created);
        else
            db::schema::registerAccountSet(*catalog, listedAs, QString(), QString());
    } catch (...) {
        // The copy is kept only when it is listed, so the file is removed before the exception
        // goes on.
        QFile::remove(file);
        throw;
    }
    return result;
}

} // namespace kv::admin
