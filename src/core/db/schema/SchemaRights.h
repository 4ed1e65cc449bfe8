#pragma once
#include "db/Database.h"

namespace kv::db::schema {

// Adds to an older set the rows of the rights catalogue (ZlFunModule) that the menu gained
// since, keyed after the set's highest key, and a row per operator for each: allowed for
// the administrator, refused for everyone else until the administrator ticks it.
void addMissingFunModules(Database& db);

} // namespace kv::db::schema
