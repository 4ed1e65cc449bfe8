#pragma once
#include "bills/BillKind.h"
#include "db/Row.h"
#include "grid/GridColumn.h"
#include "queries/OrderReports.h"
#include "reports/BillType.h"
#include "reports/DataSet.h"

#include <QList>

namespace kv::queries {

// The printed forms of the order reports, read by the windows' 打印 and by the command
// line's --out. The open orders print by customer, by supplier or by goods, each form with
// its grouping's columns; whether the partners are customers or suppliers follows from
// the order kind (a sales order's partner is a customer).
TBillType openOrdersForm(const bills::BillKind& order, OrderGrouping by);
// The columns the window shows and the form reads, by grouping.
QList<grid::Column> openOrderColumns(const bills::BillKind& order, OrderGrouping by);
// openOrderSummary's rows as the form reads them: UnitCode, TheUnit (or SpCode, SpName,
// SpDw), Orders, Ordered, Delivered, OpenQty, OpenMoney, and OrderKind, the order kind's
// name, on every row for the title; the template sums the columns itself.
reports::DataSet openOrderRows(const QList<db::Row>& rows, const bills::BillKind& order, OrderGrouping by);

TBillType orderFulfilmentForm();
const QList<grid::Column>& orderFulfilmentColumns();
// orderFulfilment's rows as the form reads them: BillCode, dDate, DelivDate, UnitCode,
// TheUnit, SpCode, SpName, SpDw, Ordered, Delivered, OpenQty, OrderState, and OrderKind.
reports::DataSet orderFulfilmentRows(const QList<db::Row>& rows, const bills::BillKind& order);

} // namespace kv::queries
