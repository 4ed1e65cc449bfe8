#pragma once
#include "db/Database.h"

namespace kv::admin {

// Balances other tables keep for the bills, set to what the audited bills that remain
// explain; each is one statement per balance column, run inside the caller's transaction.

// GetedMoney of the trade bills and opening balances: the audited receipt and payment
// lines that settle them.
void rebuildSettledAmounts(db::Database& db);
// ZlCustom.YsMoney / YfMoney: audited advance bills less the audited receipts and payments
// settled from the advance balance.
void rebuildAdvanceBalances(db::Database& db);
// Bank balances are rebuilt by the money rule "更新余额" (money/BankBalances.h).

} // namespace kv::admin
