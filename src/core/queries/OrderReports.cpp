#include "queries/OrderReports.h"

#include "bills/Orders.h"
#include "grid/QueryDescriptor.h"

namespace kv::queries {

namespace {

// Ordered quantities are rounded to four decimals before comparing and summing. A null delivered
// quantity counts as 0.
const QString kOrdered = QStringLiteral("ROUND(CAST(o.SpQty AS NUMERIC), 4)");
const QString kDelivered = QStringLiteral("COALESCE(o.SpOutQty, 0)");

// The open quantity never goes below zero. Ordered 10 with 3 delivered gives 7; ordered 10 with 12
// delivered gives 0.
QString openQty()
{
    return QStringLiteral("(CASE WHEN %1 > %2 THEN %1 - %2 ELSE 0 END)").arg(kOrdered, kDelivered);
}

} // namespace

QList<db::Row> openOrderSummary(db::Database& db, const bills::BillKind& order, OrderGrouping by)
{
    // The number of key columns shifts positions in the select. With Partner, position 7 is
    // OpenMoney; with Goods it is OpenQty. "ORDER BY 7 DESC, 1" therefore sorts partners by open
    // money and goods by open quantity, with ties ordered by the first key.
    const QString keys = by == OrderGrouping::Partner ? QStringLiteral("h.UnitCode, h.TheUnit") : QStringLiteral("o.SpCode, o.SpName, o.SpDw");
    // Lines with nothing open and closed or unaudited orders are dropped before grouping, so
    // Orders counts only orders with open lines. OpenMoney sums open quantity times JKPrice, a
    // missing price counting as 0, and is rounded to two decimals after summing.
    return db.rows(QStringLiteral("SELECT %1, COUNT(DISTINCT h.BillCode) AS Orders, %2 AS Ordered, %3 AS Delivered, %4 AS OpenQty, "
                                  "ROUND(%5, 2) AS OpenMoney FROM %6 h JOIN %7 o ON o.BillCode = h.BillCode "
                                  "WHERE h.IsSH = TRUE AND h.IsClose = FALSE AND %8 > 0 GROUP BY %1 ORDER BY 7 DESC, 1")
                       .arg(keys, exactSum(kOrdered), exactSum(kDelivered), exactSum(openQty()),
                            exactSum(openQty() + QStringLiteral(" * COALESCE(o.JKPrice, 0)")), order.code, order.lineTable, openQty()));
}

QList<db::Row> orderFulfilment(db::Database& db, const bills::BillKind& order, const QDate& from, const QDate& to, bool openOnly)
{
    QString where = QStringLiteral("h.IsSH = TRUE AND h.dDate >= :dFrom AND h.dDate < :dTo");
    // openOnly drops closed orders and lines with nothing left open, using the same clamped open
    // quantity.
    if (openOnly) where += QStringLiteral(" AND h.IsClose = FALSE AND ") + openQty() + QStringLiteral(" > 0");
    // dTo is the day after `to`, which makes the filter half-open and includes the whole last day:
    // 1 to 31 March selects dDate < 1 April.
    return db.rows(QStringLiteral("SELECT h.BillCode, h.dDate, h.DelivDate, h.UnitCode, h.TheUnit, o.SH, o.SpCode, o.SpName, o.SpDw, "
                                  "%1 AS Ordered, %2 AS Delivered, %3 AS OpenQty, %4 AS OrderState FROM %5 h "
                                  "JOIN %6 o ON o.BillCode = h.BillCode WHERE %7 ORDER BY h.dDate, h.BillCode, o.SH")
                       .arg(kOrdered, kDelivered, openQty(), bills::orderStateSql(order, QStringLiteral("h")), order.code, order.lineTable, where),
                   {{QStringLiteral("dFrom"), from}, {QStringLiteral("dTo"), to.addDays(1)}});
}

} // namespace kv::queries
