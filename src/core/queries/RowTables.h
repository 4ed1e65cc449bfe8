#pragma once
#include "db/Row.h"
#include "grid/GridColumn.h"
#include "reports/DataSet.h"

#include <QList>

namespace kv::queries {

// A report computed as whole rows (open orders, order fulfilment, partners by age) is
// described once by its columns: the window shows them and the printed form reads them.
// The columns' fields name the rows' values; each value is typed by its column's kind:
// Currency for quantities and amounts, a date, an integer or text.
reports::DataSet rowTable(const QList<grid::Column>& columns, const QList<db::Row>& rows);

// The data set's columns of a column list (the field as name, the title as caption).
QList<reports::DataSet::Column> dataColumns(const QList<grid::Column>& columns);

} // namespace kv::queries
