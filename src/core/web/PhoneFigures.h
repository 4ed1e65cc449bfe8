#pragma once
#include "bills/Bill.h"
#include "bills/BillKind.h"
#include "common/Currency.h"
#include "db/Database.h"

#include <QDate>
#include <optional>

namespace kv::web {

// What the phone pages show, each figure read by the same core query as the desktop's
// report of it: the sales reports, the goods profit report, the sales count summary, the
// sales-out bill list, the goods selection and stock view, the partners' open documents,
// the stock warning and the stored bill.

struct Period {
    QString caption; // "今天"
    QDate from, to;  // both days whole
};
// Today, this week (Monday to Sunday) and this month.
QList<Period> phonePeriods(const QDate& today);

struct GoodsSales {
    QString code, name, spec, unit;
    Currency qty, money;
};
struct PeriodFigures {
    Currency sales;    // 每日销售报表, sales-out, audited: total amount
    Currency returns;  // the same report's sales-return type (negative, as the report shows it)
    Currency profit;   // 商品利润统计报表: total profit
    int bills = 0;     // audited sales-out bills of the period (销售出库单管理's list)
    QList<GoodsSales> best; // 销售出库单统计报表 by goods, the highest amounts first
};
PeriodFigures periodFigures(db::Database& db, const QDate& from, const QDate& to, int bestCount = 10);

struct StockPlace {
    QString warehouse;
    Currency count;
};
struct GoodsStock {
    QString code, name, spec, unit, barcode;
    QList<StockPlace> places; // the stock view's rows of the goods, by warehouse
    Currency total;
};
// Goods in use whose code, name, model, barcode, pinyin code, brand or colour holds the key
// (the goods dialog's search), at most maxGoods of them by code, with their stock.
QList<GoodsStock> stockLookup(db::Database& db, const QString& key, int maxGoods = 20);

struct PartnerBalance {
    QString code, name;
    Currency receivable, payable, advanceIn, advanceOut;
};
QList<PartnerBalance> partnerBalances(db::Database& db);
// A partner's open documents of both sides (the rows of "单据选择"): BillCode, dDate,
// BillType, YMoney, GetedMoney, NoPay.
QList<db::Row> partnerOpenBills(db::Database& db, const QString& partnerCode);

struct StockWarning {
    QString warehouse, code, name, spec, unit;
    Currency low, high, count;
};
QList<StockWarning> stockWarnings(db::Database& db);

struct BillView {
    const bills::BillKind* kind = nullptr;
    bills::StoredBill bill;
    QString warehouse; // the name of the header's warehouse, empty when none
    // Trade bills: amount due and still open (CaleField); money bills leave them 0.
    bool trade = false;
    Currency due, settled, open;
};
// One stored bill by its number; nullopt for a number of no kind or no bill.
std::optional<BillView> billView(db::Database& db, const QString& billCode);

} // namespace kv::web
