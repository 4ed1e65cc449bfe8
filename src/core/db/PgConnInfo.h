#pragma once
#include "db/Database.h"

#include <optional>

namespace kv::db {

// Server options from libpq-style "key=value" words ("host=127.0.0.1 port=5432
// user=kv dbname=x"), as tests and benchmarks receive them in KORVELTA_TEST_PG.
// Unknown keys are ignored; the database defaults to "postgres".
PgOptions pgOptionsFromConnInfo(const QString& connInfo);

// The test server named by KORVELTA_TEST_PG; nullopt when the variable is unset or empty.
std::optional<PgOptions> testServerFromEnvironment();

} // namespace kv::db
