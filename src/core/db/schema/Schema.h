#pragma once
#include "db/Database.h"

namespace kv::db::schema {

// Creates every table, key and index of an account set in an empty database, in one
// transaction, and the seed rows (the administrator, the ZlFunModule catalogue, the
// administrator's rights).
void createAccountSet(Database& db);

// Creates the catalogue of account sets (MultiDBTable) in an empty database.
void createCatalog(Database& db);

// Version of the schema this program writes; kept in the account set.
int schemaVersion();

} // namespace kv::db::schema
