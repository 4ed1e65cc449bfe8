#pragma once
#include "queries/ReportConditions.h"

namespace kv::queries {

// "商品出入库明细报表": every stock movement line of every goods bill in the period, into
// stock positive and out of it negative, a transfer once per warehouse.
const QueryDescriptor& inOutDetail();
QList<ConditionBox> inOutDetailBoxes();
Conditions inOutDetailConditions(const ReportFilter& filter);

// "商品进出存汇总表": the audited movements of the period per warehouse and goods code,
// one column pair per movement kind, the totals, the period's net change and the current
// stock (0 where the stock row is gone). Names come from the goods record, so renamed
// goods stay one row.
const QueryDescriptor& inOutSum();
// The same with "箱/包/瓶" after the current stock (units: filled by
// warehouse::mixedStockFiller for NowQty as the rows are read).
const QueryDescriptor& inOutSum(bool units);
QList<ConditionBox> inOutSumBoxes();
Conditions inOutSumConditions(const ReportFilter& filter);

} // namespace kv::queries
