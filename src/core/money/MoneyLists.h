#pragma once
#include "grid/GridColumn.h"
#include "grid/SqlTableModel.h"

namespace kv::money {

// The lists of advance bills (1 receipts, 2 payments) and of opening balances (1
// receivables, 2 payables): statement and columns, each list one type.
grid::ListQuery advanceListQuery(int billType);
QList<grid::Column> advanceListColumns(int billType);
grid::ListQuery openingListQuery(int billType);
QList<grid::Column> openingListColumns(int billType);

} // namespace kv::money
