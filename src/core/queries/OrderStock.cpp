#include "queries/OrderStock.h"

#include "bills/BillKind.h"

namespace kv::queries {

namespace {

// The open quantity of each line of an order kind's audited, open orders, by warehouse and goods.
QString openLines(const bills::BillKind& order, const QString& promised, const QString& expected)
{
    return QStringLiteral("SELECT h.CKid AS StockID, o.SpCode, 0 AS OnHand, %3 AS Promised, %4 AS Expected FROM %1 h "
                          "JOIN %2 o ON o.BillCode = h.BillCode WHERE h.IsSH = TRUE AND h.IsClose = FALSE "
                          "AND ROUND(CAST(o.SpQty AS NUMERIC), 4) > COALESCE(o.SpOutQty, 0)")
        .arg(order.code, order.lineTable, promised, expected);
}

} // namespace

QHash<OrderStockKey, OrderStock> orderStock(db::Database& db, int stockId)
{
    const QString open = QStringLiteral("(ROUND(CAST(o.SpQty AS NUMERIC), 4) - COALESCE(o.SpOutQty, 0))");
    QStringList sides{QStringLiteral("SELECT StockID, SpCode, SpCount AS OnHand, 0 AS Promised, 0 AS Expected FROM StockInfo")};
    // A sales order promises what its sales-out takes away; a purchase order expects what
    // its purchase-in brings.
    for (const bills::BillKind& k : bills::billKinds()) {
        if (k.orderKind.isEmpty() || k.postings.isEmpty()) continue;
        const bool leaves = k.postings.first().count < 0;
        sides << openLines(bills::billKind(k.orderKind), leaves ? open : QStringLiteral("0"), leaves ? QStringLiteral("0") : open);
    }
    db::Params p;
    QString where;
    if (stockId > 0) {
        where = QStringLiteral(" WHERE StockID = :iID");
        p.insert(QStringLiteral("iID"), stockId);
    }
    QHash<OrderStockKey, OrderStock> out;
    for (const db::Row& r : db.rows(QStringLiteral("SELECT StockID, SpCode, SUM(OnHand) AS OnHand, SUM(Promised) AS Promised, "
                                                   "SUM(Expected) AS Expected FROM (%1) x%2 GROUP BY StockID, SpCode")
                                        .arg(sides.join(QStringLiteral(" UNION ALL ")), where),
                                    p)) {
        OrderStock s;
        s.stockId = r.integer(QStringLiteral("StockID"));
        s.spCode = r.text(QStringLiteral("SpCode"));
        s.onHand = r.money(QStringLiteral("OnHand"));
        s.promised = r.money(QStringLiteral("Promised"));
        s.expected = r.money(QStringLiteral("Expected"));
        out.insert({s.stockId, s.spCode}, s);
    }
    return out;
}

} // namespace kv::queries
