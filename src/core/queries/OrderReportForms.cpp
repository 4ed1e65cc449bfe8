#include "queries/OrderReportForms.h"

namespace kv::queries {

namespace {

using Column = reports::DataSet::Column;

const QStringList kQuantities{QStringLiteral("Ordered"), QStringLiteral("Delivered"), QStringLiteral("OpenQty"), QStringLiteral("OpenMoney")};

// The partners of a sales order are customers, those of a purchase order suppliers.
bool customers(const bills::BillKind& order) { return order.price == bills::PriceSource::Sale; }

// The rows' values by the columns' names: amounts as money, dates as dates, the order
// count as a number, the rest as text; the order kind's name closes every row.
reports::DataSet fill(QList<Column> columns, const QList<db::Row>& rows, const bills::BillKind& order)
{
    columns.append({QStringLiteral("OrderKind"), QStringLiteral("订单类型")});
    reports::DataSet out(columns);
    for (const db::Row& r : rows) {
        QVariantList values;
        for (int c = 0; c + 1 < columns.size(); ++c) {
            const QString& name = columns[c].name;
            if (kQuantities.contains(name)) values << QVariant::fromValue(r.money(name));
            else if (name == QLatin1String("dDate") || name == QLatin1String("DelivDate")) values << (r.isNull(name) ? QVariant() : QVariant(r.date(name)));
            else if (name == QLatin1String("Orders")) values << r.integer(name);
            else values << r.text(name);
        }
        values << order.name;
        out.addRow(values);
    }
    return out;
}

} // namespace

TBillType openOrdersForm(const bills::BillKind& order, OrderGrouping by)
{
    if (by == OrderGrouping::Goods) return btOpenOrderGoods;
    return customers(order) ? btOpenOrderCus : btOpenOrderSup;
}

reports::DataSet openOrderRows(const QList<db::Row>& rows, const bills::BillKind& order, OrderGrouping by)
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
    columns << Column{QStringLiteral("Orders"), QStringLiteral("订单数")} << Column{QStringLiteral("Ordered"), QStringLiteral("订购数量")}
            << Column{QStringLiteral("Delivered"), QStringLiteral("已执行数量")} << Column{QStringLiteral("OpenQty"), QStringLiteral("未执行数量")}
            << Column{QStringLiteral("OpenMoney"), QStringLiteral("未执行金额")};
    return fill(columns, rows, order);
}

TBillType orderFulfilmentForm() { return btOrderFulfil; }

reports::DataSet orderFulfilmentRows(const QList<db::Row>& rows, const bills::BillKind& order)
{
    return fill({{QStringLiteral("BillCode"), QStringLiteral("订单编号")},
                 {QStringLiteral("dDate"), QStringLiteral("订单日期")},
                 {QStringLiteral("DelivDate"), QStringLiteral("交货日期")},
                 {QStringLiteral("UnitCode"), QStringLiteral("单位编码")},
                 {QStringLiteral("TheUnit"), QStringLiteral("单位名称")},
                 {QStringLiteral("SpCode"), QStringLiteral("商品编码")},
                 {QStringLiteral("SpName"), QStringLiteral("商品名称")},
                 {QStringLiteral("SpDw"), QStringLiteral("单位")},
                 {QStringLiteral("Ordered"), QStringLiteral("订购数量")},
                 {QStringLiteral("Delivered"), QStringLiteral("已执行数量")},
                 {QStringLiteral("OpenQty"), QStringLiteral("未执行数量")},
                 {QStringLiteral("OrderState"), QStringLiteral("订单状态")}},
                rows, order);
}

} // namespace kv::queries
