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
// ZlBank.BankMoney: the signed sum of the audited money bills and advance bills of each
// account (0 for an account without any). The opening balance BankInitMoney is not touched.
void rebuildBankBalances(db::Database& db);

} // namespace kv::admin
