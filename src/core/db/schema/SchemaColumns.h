#pragma once
#include "db/Database.h"
#include "db/schema/TableDef.h"

namespace kv::db::schema {

// Adds to every table of an older set the columns its definition gained since, with the
// definition's type and default, after the columns it has (the definitions put new
// columns last, so SELECT * reads them in the same order on an old and a new set).
// Tables the set lacks are left to the upgrade, which creates them whole.
void addMissingColumns(Database& db);

// The statement that adds column c to table t, as addMissingColumns runs it.
QString addColumnStatement(const TableDef& t, const ColumnDef& c, const Dialect& d);

} // namespace kv::db::schema
