#include "db/Durability.h"

#include "db/SqliteHandle.h"

namespace kv::db {

void makeDurable(Database& db, int* changesSeen)
{
    if (!db.isSqlite()) return;
    sqlite3* h = sqliteHandle(db);
    if (!h || !sqlite3_get_autocommit(h)) return;
    const int changes = sqlite3_total_changes(h);
    if (changes == *changesSeen) return;
    // Passive: the desktop program's readers are never waited for.
    if (sqlite3_wal_checkpoint_v2(h, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK) *changesSeen = changes;
}

} // namespace kv::db
