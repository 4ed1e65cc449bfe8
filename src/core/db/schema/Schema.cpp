#include "db/schema/Schema.h"

namespace kv::db::schema {

// The tables are filled in by the schema module; this placeholder keeps the build whole.
void createAccountSet(Database&) {}
void createCatalog(Database&) {}
int schemaVersion() { return 1; }

} // namespace kv::db::schema
