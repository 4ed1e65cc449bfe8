#pragma once
#include "db/Database.h"

#include <optional>

namespace kv::db {

// Why a file cannot be restored over an account set: it is not an SQLite database, it is
// damaged (quick_check), it carries no schema version of this program or a newer one, or a
// table of the account set is missing. nullopt when it is an account set.
std::optional<QString> accountSetFileRefusal(const QString& path);

// Replaces the contents of the open SQLite account set with those of the file, through
// SQLite's online backup in one step: readers see the old set or the new one, never a mix.
// Checks the file first (accountSetFileRefusal). Throws DbError with the reason; the set is
// unchanged then.
void restoreSqliteFrom(Database& db, const QString& source);

} // namespace kv::db
