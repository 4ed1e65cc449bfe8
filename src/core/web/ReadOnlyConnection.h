#pragma once
#include "db/Database.h"

#include <memory>

namespace kv::web {

// A second connection to the set of `db` that can read and never write: on SQLite the file
// opened read-only; on a server the shared login taking the set's reading role
// (<set>_read, made by pg-provision) with read-only transactions. A server set without
// that role is refused (DbError): the pages never read through a login that could write.
std::unique_ptr<db::Database> openReadOnly(db::Database& db);

} // namespace kv::web
