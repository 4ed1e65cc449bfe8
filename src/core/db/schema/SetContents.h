#pragma once
#include "db/Database.h"

namespace kv::db::schema {

// Whether the set already holds goods or purchase-in bills: generated data go only into an empty one.
bool holdsGoodsOrBills(Database& db);

} // namespace kv::db::schema
