#pragma once
#include "db/Database.h"

namespace kv::db::schema {

// Server (PostgreSQL) account sets: one database per set plus the catalogue database.
// The server options name the maintenance database to connect to first ("postgres"
// when empty); the password comes from libpq (PGPASSWORD or the password file).

inline constexpr const char* kServerCatalog = "MutilDB";

// Creates the catalogue database with MultiDBTable. Throws DbError when it exists.
void createServerCatalog(const PgOptions& server, const QString& catalog = QString::fromLatin1(kServerCatalog));

// Creates the database of an account set with the whole schema and seeds, and
// registers it in the catalogue under the default account-set password. The name must
// pass isValidDatabaseName. A failure drops the half-made database again.
void createServerAccountSet(const PgOptions& server, const QString& name, const QString& note = {},
                            const QString& catalog = QString::fromLatin1(kServerCatalog));

} // namespace kv::db::schema
