#pragma once
#include "masterdata/UnitQuantities.h"
#include "reports/ReportEngine.h"

namespace kv::masterdata {

// Adds the column "箱/包/瓶" to rows held for printing, each row's quantity (the column
// `count`, in base units) written in its goods' units; nothing when `mixed` holds no units,
// so that a set without them prints as before.
void addMixedColumn(reports::DataSet& rows, const MixedQuantities& mixed, const QString& code, const QString& count, const QString& unit);

} // namespace kv::masterdata
