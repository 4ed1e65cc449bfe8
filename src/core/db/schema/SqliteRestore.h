#pragma once
#include "db/Database.h"

#include <optional>

namespace kv::db {

// Why a file cannot be restored over an account set: it is not an SQLite database, it is
// damaged (quick_check), its schema is not exactly this program's own (a table, column,
// index, trigger or view more or less) nor that of an earlier version (which the restore
// upgrades), a row breaks a foreign key, or it carries no schema version of this program
// or a newer one. nullopt when it is an account set.
// The file is opened read-only, in SQLite's defensive mode with trusted_schema off.
std::optional<QString> accountSetFileRefusal(const QString& path);

// Replaces the contents of the open SQLite account set with those of the file, through
// SQLite's online backup in one step: readers see the old set or the new one, never a mix.
// The file is first copied to a private scratch file in scratchDir and the copy is checked
// (accountSetFileRefusal), so a file changed after its check cannot slip in. With
// keepOperators the set keeps its own operators and their rights (ZlUserInfo,
// ZlUserModule) and takes everything else from the file. Throws DbError with the reason;
// the set is unchanged then.
void restoreSqliteFrom(Database& db, const QString& source, const QString& scratchDir, bool keepOperators);

} // namespace kv::db
