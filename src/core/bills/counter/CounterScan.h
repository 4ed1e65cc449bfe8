#pragma once
#include "bills/BillDraft.h"
#include "common/RuleResult.h"

namespace kv::bills {

// A code scanned (or typed) at the counter, into the counter's bill: a scale code adds its
// weighed goods (to the goods' line when they are on the bill already), a barcode of goods
// or of one of their units counts one more on the line that holds them or fills a new one,
// and a goods code does the same as its goods' barcode. `line`, when given, is set to the
// line the code went to (-1 when refused).
RuleResult counterScan(BillDraft& draft, const QString& code, const QString& scaleLayout, int* line = nullptr);

} // namespace kv::bills
