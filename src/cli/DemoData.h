#pragma once
#include "session/Tdm.h"

#include <QDate>

namespace kv::cli {

// A demonstration account set a newcomer can open at once: a shop's goods, partners,
// employees, warehouses, bank accounts and fee items, opening balances, and months of
// purchases, sales and returns, other stock-in and stock-out, transfers, a stocktaking,
// receipts and payments, advances, income and expense, most of them audited. Everything goes in through the program's own rules (the
// record checks, the bill input of the command line, save and audit of bills), so the set
// is what working with the program would have left behind.
struct DemoOptions {
    QDate lastDay;          // the last business day; invalid: today
    int months = 3;
    quint32 seed = 20261213; // the same seed gives the same set
};

struct DemoCounts {
    int goods = 0;
    int partners = 0;
    int employees = 0;
    int bills = 0;
    int audited = 0;
};

// Fills an empty account set; runs in one transaction (nothing is left of a failure).
// Throws CliError or db::DbError.
DemoCounts fillDemoAccountSet(Tdm& tdm, const DemoOptions& options = {});

} // namespace kv::cli
