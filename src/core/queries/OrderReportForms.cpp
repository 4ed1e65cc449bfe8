/*
 * Turns the order reports' rows into data sets that the printed forms read, and picks each form's
 * bill type. The open-orders columns depend on the grouping: partner code and name, captioned as
 * customer or supplier by the order kind's price source, or goods code, name and unit. The shared
 * quantity and money columns follow them. Both row builders pass their columns and rows to
 * rowTable and then append an OrderKind column holding the order kind's name on every row.
 */
#include "queries/OrderReportForms.h"

#include "queries/RowTables.h"

namespace kv::queries {

namespace {

using grid::Column;
using grid::ColumnKind;

// The partners of a sales order are customers, those of a purchase order suppliers.
bool customers(const bills::BillKind& order) { return order.price == bills::PriceSource::Sale; }

// The form's title names the order kind: its name closes every row.
reports::DataSet withOrderKind(reports::DataSet rows, const bills::BillKind& order)
{
    // The column is appended last, so its index is columnCount() - 1.
    rows.addColumn({QStringLiteral("OrderKind"), QStringLiteral("订单类型")});
    const int kind = rows.columnCount() - 1;
    for (int r = 0; r < rows.rowCount(); ++r) rows.setValue(r, kind, order.name);
    return rows;
}

} // namespace

// Columns given without a kind use Column's default kind. The five counting columns follow either
// grouping in the same order.
QList<grid::Column> openOrderColumns(const bills::BillKind& order, OrderGrouping by)
{
    QList<Column> columns;
    if (by == OrderGrouping::Goods)
        columns = {{QStringLiteral("SpCode"), QStringLiteral("商品编码")},
                   {QStringLiteral("SpName"), QStringLiteral("商品名称")},
                   {QStringLiteral("SpDw"), QStringLiteral("单位")}};
    else {
        const QString who = customers(order) ? QStringLiteral("客户") : QStringLiteral("供应商");
        columns = {{QStringLiteral("UnitCode"), who + QStringLiteral("编码")}, {QStringLiteral("TheUnit"), who + QStringLiteral("名称")}};
    }
    columns << Column{QStringLiteral("Orders"), QStringLiteral("订单数"), ColumnKind::Integer}
            << Column{QStringLiteral("Ordered"), QStringLiteral("订购数量"), ColumnKind::Count}
            << Column{QStringLiteral("Delivered"), QStringLiteral("已执行数量"), ColumnKind::Count}
            << Column{QStringLiteral("OpenQty"), QStringLiteral("未执行数量"), ColumnKind::Count}
            << Column{QStringLiteral("OpenMoney"), QStringLiteral("未执行金额"), ColumnKind::Money};
    return columns;
}

TBillType openOrdersForm(const bills::BillKind& order, OrderGrouping by)
{
    // One goods form serves both sales and purchase orders; only the partner grouping splits by
    // order kind.
    if (by == OrderGrouping::Goods) return btOpenOrderGoods;
    return customers(order) ? btOpenOrderCus : btOpenOrderSup;
}

reports::DataSet openOrderRows(const QList<db::Row>& rows, const bills::BillKind& order, OrderGrouping by)
{
    return withOrderKind(rowTable(openOrderColumns(order, by), rows), order);
}

// Built once, on the first call.
const QList<grid::Column>& orderFulfilmentColumns()
{
    static const QList<Column> columns{
        {QStringLiteral("BillCode"), QStringLiteral("订单编号")},
        {QStringLiteral("dDate"), QStringLiteral("订单日期"), ColumnKind::Date},
        {QStringLiteral("DelivDate"), QStringLiteral("交货日期"), ColumnKind::Date},
        {QStringLiteral("UnitCode"), QStringLiteral("单位编码")},
        {QStringLiteral("TheUnit"), QStringLiteral("单位名称")},
        {QStringLiteral("SpCode"), QStringLiteral("商品编码")},
        {QStringLiteral("SpName"), QStringLiteral("商品名称")},
        {QStringLiteral("SpDw"), QStringLiteral("单位")},
        {QStringLiteral("Ordered"), QStringLiteral("订购数量"), ColumnKind::Count},
        {QStringLiteral("Delivered"), QStringLiteral("已执行数量"), ColumnKind::Count},
        {QStringLiteral("OpenQty"), QStringLiteral("未执行数量"), ColumnKind::Count},
        {QStringLiteral("OrderState"), QStringLiteral("订单状态")},
    };
    return columns;
}

TBillType orderFulfilmentForm() { return btOrderFulfil; }

reports::DataSet orderFulfilmentRows(const QList<db::Row>& rows, const bills::BillKind& order)
{
    return withOrderKind(rowTable(orderFulfilmentColumns(), rows), order);
}

} // namespace kv::queries
