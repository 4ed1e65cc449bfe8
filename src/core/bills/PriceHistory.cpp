/*
 * Lists the newest stored lines of one goods from the sales-out table SXCH or the purchase-in
 * table CKJH, optionally only those to one partner, as PricePoints. The query does the filtering,
 * ordering and limit. The loop only copies columns and adds today's moving-average cost in the
 * line's warehouse, with the margin against it. Costs are cached per warehouse, so each warehouse
 * is asked once whatever the row count.
 */
#include "bills/PriceHistory.h"

#include "db/Row.h"
#include "session/Tdm.h"

namespace kv::bills {

QList<PricePoint> priceHistory(Tdm& tdm, bool sales, const QString& partner, const QString& goods, int limit)
{
    const QString table = sales ? QStringLiteral("SXCH") : QStringLiteral("CKJH");
    // The limit is clamped to at least 1, so a limit of 0 or -5 still returns the single newest
    // line; the goods code is trimmed the same way it is for the cost lookup below.
    db::Params p{{QStringLiteral("sSp"), goods.trimmed()}, {QStringLiteral("iLimit"), std::max(1, limit)}};
    QString where = QStringLiteral("l.SpCode=:sSp");
    // A blank or all-space partner adds no filter and lists lines to every partner.
    if (!partner.trimmed().isEmpty()) {
        where += QStringLiteral(" AND h.UnitCode=:sCus");
        p.insert(QStringLiteral("sCus"), partner.trimmed());
    }
    // %1 names both the header table and its line table (SXCH and SXCH_2). Lines of the same day
    // are ordered by bill code, then by line number, all descending, so the newest line comes
    // first.
    const QList<db::Row> rows = tdm.con().rows(
        QStringLiteral("SELECT h.dDate, h.BillCode, h.UnitCode, h.TheUnit, h.CKid, l.SpDw, l.SpQty, l.JKPrice "
                       "FROM %1 h JOIN %1_2 l ON l.BillCode = h.BillCode WHERE %2 "
                       "ORDER BY h.dDate DESC, h.BillCode DESC, l.SH DESC LIMIT :iLimit")
            .arg(table, where),
        p);
    QList<PricePoint> out;
    QHash<int, Currency> costs; // by warehouse
    for (const db::Row& r : rows) {
        PricePoint pt;
        pt.date = r.date(QStringLiteral("dDate"));
        pt.billCode = r.text(QStringLiteral("BillCode"));
        pt.partner = r.text(QStringLiteral("UnitCode"));
        pt.partnerName = r.text(QStringLiteral("TheUnit"));
        pt.unit = r.text(QStringLiteral("SpDw"));
        pt.qty = r.money(QStringLiteral("SpQty"));
        pt.price = r.money(QStringLiteral("JKPrice"));
        const int ck = r.integer(QStringLiteral("CKid"));
        // Ten lines from warehouses 1 and 3 cost two GetCosPrice calls, not ten.
        if (!costs.contains(ck)) costs.insert(ck, tdm.GetCosPrice(goods.trimmed(), ck));
        pt.cost = costs.value(ck);
        // Per unit at today's cost, e.g. price 12.50 against cost 9.80 gives 2.70, whatever the
        // cost was on the bill's date.
        pt.margin = pt.price - pt.cost;
        out.append(pt);
    }
    return out;
}

} // namespace kv::bills
