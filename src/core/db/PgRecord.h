#pragma once
#include <QSqlRecord>

typedef struct pg_result PGresult;

namespace kv::db {

// One row of a server's text-format answer as Qt's PostgreSQL driver hands it over (the
// same value types and nulls, numerics as exact text), so that a statement read past the
// driver gives the callers exactly what reading it through the driver would.
QSqlRecord pgRecord(const PGresult* result, int row);

} // namespace kv::db
