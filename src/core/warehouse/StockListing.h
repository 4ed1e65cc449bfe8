#pragma once
#include "common/Currency.h"
#include "db/Database.h"
#include "db/Row.h"

#include <QList>
#include <QString>
#include <functional>
#include <utility>

namespace kv::warehouse {

// One row of the stock view: a stock row whose warehouse and goods both exist, with the
// goods' texts, the average cost price SpMoney / SpCosQty (0 without a cost quantity)
// and the stock value SpCount × cost price.
struct StockListRow {
    int StockID = 0;
    QString CKName;
    QString SpCode, SpName, SpKg, SpColor, SpDW, SpPinPai, SpSN;
    Currency SpLow, SpHi;
    Currency SpCount, SpMoney, SpCosQty;
    Currency CosPrice;
    Currency StockMoney;
    // The cost price or the value lies beyond the range Currency holds: both are left at 0
    // and the row is still listed, so one such row does not hide the others.
    bool outOfRange = false;
};

struct StockFilter {
    int warehouseId = 0;     // 0: every warehouse
    QString goodsCode;       // exact code; empty: all goods
    bool hideZero = false;   // the setting ShowZero: rows with SpCount 0 are left out
};

// The stock view's rows, by warehouse and goods code. Throws db::DbError.
QList<StockListRow> stockListRows(db::Database& db, const StockFilter& filter);
// The same rows one at a time, none kept: memory does not grow with the stock table.
void forEachStockRow(db::Database& db, const StockFilter& filter, const std::function<void(const StockListRow&)>& fn);
// The statement of those rows and its values.
std::pair<QString, db::Params> stockListQuery(const StockFilter& filter);

} // namespace kv::warehouse
