#pragma once
#include "bills/Bill.h"
#include "bills/BillKind.h"
#include "db/Database.h"

#include <optional>

namespace kv::bills {

// Inside the transaction that stores `bill`: the masters it names (its goods, warehouses
// and partner) are there, each held for the rest of the transaction. On a server by a
// key-share lock, which a rename or delete of the row waits for (and which finds a row
// renamed or deleted meanwhile gone); on SQLite the write lock already keeps every other
// writer out. One statement for all of them, from the values the bill is stored with, so
// it may run before the bill's rows are written. The first one missing: goods in line
// order, then the warehouses, then the partner. Empty warehouses and partners are the
// entry checks' to refuse, not masters gone.
std::optional<BalanceRefusal> holdMasters(db::Database& db, const BillKind& kind, const Bill& bill);

} // namespace kv::bills
