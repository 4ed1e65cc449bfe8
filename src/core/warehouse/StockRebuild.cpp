#include "warehouse/StockRebuild.h"

// Stand-in until the warehouse rules land: every call refuses.
namespace kv::warehouse {

RebuildResult rebuildStockCounts(db::Database&, const QString&) { throw db::DbError(QStringLiteral("尚未提供")); }
RebuildResult rebuildStockCost(db::Database&, const QString&) { throw db::DbError(QStringLiteral("尚未提供")); }
RuleResult deleteStockRow(db::Database&, int, const QString&, const QString&) { throw db::DbError(QStringLiteral("尚未提供")); }

} // namespace kv::warehouse
