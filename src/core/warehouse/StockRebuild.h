#pragma once
#include "common/RuleResult.h"
#include "db/Database.h"

namespace kv::warehouse {

// What a rebuild changed: stock rows whose rebuilt columns differ from what they held,
// and rows the audited bills name that did not exist.
struct RebuildResult {
    int rowsChanged = 0;
    int rowsCreated = 0;
};

// "核算库存": every stock row's SpCount becomes the signed sum of the audited goods bills'
// lines (the kinds' own stock postings), in one transaction, set-based, logged to SysLog.
RebuildResult rebuildStockCounts(db::Database& db, const QString& who);
// "核算成本": SpMoney and SpCosQty likewise, from the postings that move the cost basis.
RebuildResult rebuildStockCost(db::Database& db, const QString& who);
// Both of the above without a log line, inside the caller's transaction when there is
// one: for bills written straight into the tables (generated data) rather than audited.
void postAuditedStock(db::Database& db);

// Deletes the stock row (StockID, SpCode) when no bill names that goods in that warehouse
// (either side of a transfer included); otherwise refuses with the window's message.
// A deletable row first asks kDeleteStockRowQuestion; with it answered, check and delete
// are one statement; logged to SysLog.
inline constexpr char kDeleteStockRowQuestion[] = "deleteStockRow";
RuleResult deleteStockRow(db::Database& db, int stockId, const QString& spCode, const QString& who, const Answers& answers);

} // namespace kv::warehouse
