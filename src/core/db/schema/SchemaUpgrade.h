#pragma once
#include "db/Database.h"

#include <QStringList>

namespace kv::db::schema {

// Sets made by an earlier version of the program lack indexes added since. Creates the
// missing indexes of these tables, once per connection. A login without the right to
// create them (an operator's own login on a server) goes on without: the queries give
// the same answers, only slower, until the administrator provisions the set again.
void addMissingIndexes(Database& db, const QStringList& tables);

} // namespace kv::db::schema
