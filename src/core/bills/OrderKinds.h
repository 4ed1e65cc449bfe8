#pragma once
#include "bills/BillKind.h"

namespace kv::bills {

// The two order kinds, shaped from the bills they are delivered by: the sales order
// (XSDD) from the sales-out, the purchase order (CGDD) from the purchase-in. They keep the
// trade window's header and lines, but post no stock and no money.
BillKind salesOrderKind(const BillKind& salesOut);
BillKind purchaseOrderKind(const BillKind& purchaseIn);

} // namespace kv::bills
