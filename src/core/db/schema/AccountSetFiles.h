#pragma once
#include "db/Database.h"

#include <QStringList>

namespace kv::db::schema {

// Embedded (SQLite) account sets and the run-time directory. Every function here
// creates only what is missing: an existing account set, catalogue or template is
// never overwritten.

inline constexpr const char* kDefaultAccountSet = "默认账套";
inline constexpr const char* kCatalogFile = "MultiDB.db";
inline constexpr const char* kTemplateFile = "zqSale.db";

// A new SQLite account set with the whole schema and its seed rows. The file is built
// under a temporary name and moved into place, so a failure leaves nothing behind.
// Throws DbError (message ready to show) when the file exists or creation fails.
void createSqliteAccountSet(const QString& path);

// A new SQLite catalogue (MultiDBTable) with the given account sets registered under
// the default account-set password.
void createSqliteCatalog(const QString& path, const QStringList& accountSets = {});

// What layoutAppDir did, as paths relative to the directory.
struct LayoutResult {
    QStringList created;
};

// Lays out a ready application directory: data/默认账套.db, data/MultiDB.db (with the
// default set registered), data/zqSale.db, Reports/, Excel/, Backup/, GridDB/, and
// copies the report and import templates from resourcesDir/Reports and
// resourcesDir/Excel that the directory does not hold yet. Throws DbError on failure.
LayoutResult layoutAppDir(const QString& appDir, const QString& resourcesDir = {});
// An installed program lays out the user's run-time directory from what it ships, on
// first start and whenever a part is missing; a build tree's is laid out by the build.
void layoutInstalledAppDir(const QString& appDir);

} // namespace kv::db::schema
