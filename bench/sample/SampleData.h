#pragma once
#include "db/Database.h"

#include <QDate>

namespace kv::db::schema {

// Fills an account set with a large, plausible data set for benchmarks and for trying
// the program with real volumes: goods, partners, warehouses and purchase-in (CKJH)
// and sales-out (SXCH) bills with their lines, alternating, bills numbered per day.
struct SampleSizes {
    int goods = 10000;
    int partners = 1000;
    int warehouses = 3;
    qint64 lines = 1000000;
    int linesPerBill = 10;
    int billsPerDay = 100;       // of each kind
    bool salesBills = true;      // false: purchase-in bills only
    QDate firstDay = QDate(2015, 1, 1);
};

struct SampleCounts {
    qint64 goods = 0;
    qint64 partners = 0;
    qint64 bills = 0;
    qint64 lines = 0;
    QDate lastDay;               // the last day that holds bills
};

// One transaction; rows go in through reused prepared multi-row INSERTs; StockInfo then
// holds what the audited bills (two in three) posted. Expects an
// account set without goods, partners or bills. Refreshes the planner statistics.
SampleCounts generateSampleData(Database& db, const SampleSizes& sizes = {});

} // namespace kv::db::schema
