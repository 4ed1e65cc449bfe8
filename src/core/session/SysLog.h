#pragma once
#include "db/Database.h"

#include <QString>

namespace kv::admin {

// One row of the operation log: the time (the program's clock), the operator's name and
// what was done, cut to the width of the columns. Throws db::DbError.
void writeSysLog(db::Database& db, const QString& userName, const QString& note);

// "清空": empties the whole log, whatever a window shows, and leaves the one entry that
// says who cleared how many rows; one transaction. Returns the rows removed.
int clearSysLog(db::Database& db, const QString& userName);

} // namespace kv::admin
