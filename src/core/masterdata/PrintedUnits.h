#pragma once
#include "masterdata/UnitQuantities.h"
#include "reports/BillType.h"
#include "reports/ReportEngine.h"

namespace kv {
class Tdm;
}

namespace kv::masterdata {

// Adds the column "箱/包/瓶" to rows held for printing, each row's quantity (the column
// `count`, in base units) written in its goods' units; nothing when `mixed` holds no units,
// so that a set without them prints as before.
void addMixedColumn(reports::DataSet& rows, const MixedQuantities& mixed, const QString& code, const QString& count, const QString& unit);

// What a bill's lines print with beyond their line query: a stocktaking's book quantity
// (系统库存) also in the goods' units, which its units form shows. Other kinds unchanged.
void addBillUnits(Tdm& tdm, TBillType t, reports::ReportData& data);

} // namespace kv::masterdata
