#pragma once
#include "app/Settings.h"
#include "db/Database.h"

namespace kv::db {

// How to reach the server of the [Servercfg] settings: the address (looked up when the
// settings say so), port, sslmode, the shared login and its saved password when it was
// saved for this very server. The database is left empty. Throws DbError for a bad port.
PgOptions serverOptionsFrom(const app::Settings& settings);

} // namespace kv::db
