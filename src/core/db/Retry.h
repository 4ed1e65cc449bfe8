#pragma once
#include "db/Database.h"

namespace kv::db {

// Runs a unit of work that opens and commits its own transaction; when the server broke
// it off as a deadlock's victim or for serialisation, it was rolled back whole before
// anything of it was shown, and runs once more. Inside a caller's transaction the
// failure is the caller's: its work is lost with it.
template <typename Work>
auto retryOnConflict(Database& db, Work work) -> decltype(work())
{
    if (db.inTransaction()) return work();
    try {
        return work();
    } catch (const DbError& e) {
        if (!e.isConflict()) throw;
    }
    return work();
}

} // namespace kv::db
