#pragma once
#include "db/Database.h"
#include "db/Row.h"

#include <QList>

namespace kv { class Tdm; }

namespace kv::admin {

// The stock rows, advance balances and bank balances an initialisation keeps, read before
// it empties the bills that explained them.
struct KeptBooks {
    QList<db::Row> stock;    // StockID, SpCode, SpName, SpColor, SpKg, SpDW, SpCount, SpMoney, SpCosQty
    QList<db::Row> partners; // CusCode, CusName, YsMoney, YfMoney
    QList<db::Row> banks;    // iID, BankName, BankCode, BankMoney
};

// Reads the kept rows of the tables that stay (each flag: the table is not emptied).
KeptBooks readKeptBooks(db::Database& db, bool stock, bool partners, bool banks);

// After the balances and stock were rebuilt from the bills that remain: whatever those
// bills no longer explain is written as audited opening records, so that the kept figures
// stay and every later rebuild ("核算库存", "核算成本", "更新余额") finds them again:
// per warehouse an other stock-in carrying the cost basis and, where the count differs
// from it, a stocktaking carrying the rest of the count; per partner an advance receipt
// and payment bound to no account; per account an income bill. Each carries the note
// kOpeningNote. The kept figures are then written back. Inside the caller's transaction.
void carryKeptBooks(Tdm& tdm, const KeptBooks& kept);

inline const char kOpeningNote[] = "期初结转（系统初始化）";

} // namespace kv::admin
