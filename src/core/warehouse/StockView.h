#pragma once
#include "common/Currency.h"
#include "grid/QueryDescriptor.h"
#include "grid/SqlTableModel.h"

#include <optional>

namespace kv::warehouse {

// "查看商品库存": one row per stock row whose warehouse and goods both exist, with the
// goods' texts and limits, the average cost price SpMoney / SpCosQty (0 without a cost
// quantity) and the stock value SpCount × cost price, both at 4 decimals. The footer
// sums the quantity and the value; a sum of unit costs means nothing, so not the cost.
const queries::QueryDescriptor& stockViewQuery();
// The same with a column "箱/包/瓶" after the quantity (units: the stock in the goods' own
// units, "2包3瓶", filled by mixedStockFiller as the rows are read) and with what open
// orders promise (订单占用) and expect (采购在途) of each row and what is available
// (可用数量 = stock − promised) (orders: for a set with open orders).
const queries::QueryDescriptor& stockViewQuery(bool units, bool orders);
// The field of the column "箱/包/瓶" in the lists that show it.
inline const QString kMixedField = QStringLiteral("MixedQty");
// Fills the column "箱/包/瓶" from a row's SpCode, SpCount and the goods' unit; null when no
// goods has further units or the setting NoMixedUnits is on.
grid::SqlTableModel::RowFiller mixedStockFiller(db::Database& db, bool enabled);
// The same from other fields of the row: the quantity in base units and the goods' unit.
grid::SqlTableModel::RowFiller mixedStockFiller(db::Database& db, bool enabled, const QString& countField, const QString& unitField);
// The stock rows of a warehouse holding at least `atLeast`, the fewest first, with the
// goods' low limit.
struct HeldStock {
    QString spCode;
    Currency count;
    Currency low;
};
QList<HeldStock> heldStock(db::Database& db, int warehouseId, Currency atLeast);

// Whether the set has an audited, open order with something left to deliver.
bool hasOpenOrders(db::Database& db);

// The captions of "查询字段 ", in their order.
QStringList stockSearchFields();

struct StockViewFilter {
    int warehouseId = 0;     // 0: every warehouse
    QString searchField;     // a caption of stockSearchFields(); empty: no text search
    QString searchText;      // trimmed by the caller; empty: no text search
    bool exact = false;      // "精确查询": equal instead of contained
    std::optional<QList<int>> classIds; // the chosen class and those below it
    bool hideZero = false;   // the setting ShowZero
};
queries::Conditions stockViewConditions(const StockViewFilter& filter, const db::Dialect& dialect);

// The colour of a stock view row, by the rules in order, a later one winning.
enum class StockRowColor { Normal, Red, Blue, Green };
struct StockColorRules {
    std::optional<Currency> redBelow; // the low-stock highlight when switched on with a number
    bool blueAboveHi = false;         // the setting ShowBlue
    bool greenBelowLow = false;       // the setting ShowGreen
};
StockRowColor stockRowColor(const StockColorRules& rules, Currency count, Currency low, Currency hi);

// "库存警报": the stock rows of existing goods outside the goods' limits, a limit of 0
// meaning none (what Tdm::IfShowStockWarning finds), ordered by warehouse and goods.
grid::ListQuery stockWarningQuery();
QList<grid::Column> stockWarningColumns();

} // namespace kv::warehouse
