#pragma once
#include "db/Database.h"

namespace kv::db {

// Server options from libpq-style "key=value" words ("host=127.0.0.1 port=5432
// user=kv dbname=x"), as tests and benchmarks receive them in KORVELTA_TEST_PG.
// Unknown keys are ignored; the database defaults to "postgres".
PgOptions pgOptionsFromConnInfo(const QString& connInfo);

} // namespace kv::db
