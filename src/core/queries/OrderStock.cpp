/*
 * Combines the stock on hand with what open orders will take out or bring in, per warehouse and
 * goods code. Stock rows and open order lines are unioned, each filling the other side's columns
 * with zeros. One grouping then sums all three figures, so goods that only have open orders still
 * get a row with zero on hand. openOrdersOf answers the same question for a single warehouse and
 * goods code, reading open orders alone.
 */
#include "queries/OrderStock.h"

#include "bills/Orders.h"

namespace kv::queries {

QHash<OrderStockKey, OrderStock> orderStock(db::Database& db, int stockId)
{
    // The second SELECT's columns take their names from the first branch of the union, so the
    // unnamed 0 becomes OnHand.
    const QStringList sides{QStringLiteral("SELECT StockID, SpCode, SpCount AS OnHand, 0 AS Promised, 0 AS Expected FROM StockInfo"),
                            QStringLiteral("SELECT StockID, SpCode, 0, Promised, Expected FROM (%1) o").arg(bills::openOrderLinesSql())};
    db::Params p;
    QString where;
    // A stockId of zero or less means every warehouse. Otherwise the filter applies to the unioned
    // rows, so both branches are restricted alike.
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
        // GROUP BY gives one row per warehouse and goods code, so no insert replaces another.
        out.insert({s.stockId, s.spCode}, s);
    }
    return out;
}

OrderStock openOrdersOf(db::Database& db, int stockId, const QString& spCode)
{
    OrderStock s;
    s.stockId = stockId;
    // The code is trimmed before it is bound, and the returned record holds the trimmed code.
    // onHand is not read here and keeps its default.
    s.spCode = spCode.trimmed();
    const auto r = db.firstRow(QStringLiteral("SELECT SUM(Promised) AS Promised, SUM(Expected) AS Expected FROM (%1) o "
                                              "WHERE o.StockID = :iID AND o.SpCode = :sCode")
                                   .arg(bills::openOrderLinesSql()),
                               {{QStringLiteral("iID"), stockId}, {QStringLiteral("sCode"), s.spCode}});
    // Without GROUP BY the aggregate always returns one row, even when no open line matches.
    if (r) {
        s.promised = r->money(QStringLiteral("Promised"));
        s.expected = r->money(QStringLiteral("Expected"));
    }
    return s;
}

} // namespace kv::queries
