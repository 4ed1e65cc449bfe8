#pragma once
#include "db/Database.h"

namespace kv::db {

// What committed writes have changed reaches the disk before it is reported. A SQLite
// commit under synchronous=NORMAL syncs nothing until a checkpoint, so a passive one runs
// here when the connection has changed rows since *changesSeen (it syncs the write-ahead
// log, then the file), and *changesSeen is brought up to date. A server's COMMIT is
// durable already; inside a transaction nothing is due yet.
void makeDurable(Database& db, int* changesSeen);

} // namespace kv::db
