#pragma once
#include "db/Database.h"

namespace kv::db {

// Copies an open SQLite database, pages committed so far included those still in the
// write-ahead log, into a new file through SQLite's online backup, so the copy is never
// torn even while the program holds the connection. The copy is written beside the
// target and moved into place only when complete, and never replaces an existing file.
// Throws DbError with the reason.
void backupSqliteTo(Database& db, const QString& target);

} // namespace kv::db
