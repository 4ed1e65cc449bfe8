#include "warehouse/StockListing.h"

namespace kv::warehouse {

QList<StockListRow> stockListRows(db::Database& db, const StockFilter& filter)
{
    QString sql = QStringLiteral(
        "SELECT b.StockID, c.CKName, b.SpCode, b.SpName, b.SpKg, b.SpColor, b.SpDW, a.SpPinPai, a.SpSN, a.SpLow, a.SpHi, "
        "b.SpCount, b.SpMoney, b.SpCosQty FROM ZlCKInfo c, StockInfo b, ZlSpInfo a "
        "WHERE c.ID=b.StockID AND a.SpCode=b.SpCode");
    db::Params params;
    if (filter.warehouseId != 0) {
        sql += QStringLiteral(" AND b.StockID=:iID");
        params.insert(QStringLiteral("iID"), filter.warehouseId);
    }
    if (!filter.goodsCode.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND b.SpCode=:sCode");
        params.insert(QStringLiteral("sCode"), filter.goodsCode.trimmed());
    }
    if (filter.hideZero) sql += QStringLiteral(" AND b.SpCount <> 0");
    sql += QStringLiteral(" ORDER BY b.StockID, b.SpCode");

    QList<StockListRow> out;
    for (const db::Row& r : db.rows(sql, params)) {
        StockListRow s;
        s.StockID = r.integer(QStringLiteral("StockID"));
        s.CKName = r.text(QStringLiteral("CKName"));
        s.SpCode = r.text(QStringLiteral("SpCode"));
        s.SpName = r.text(QStringLiteral("SpName"));
        s.SpKg = r.text(QStringLiteral("SpKg"));
        s.SpColor = r.text(QStringLiteral("SpColor"));
        s.SpDW = r.text(QStringLiteral("SpDW"));
        s.SpPinPai = r.text(QStringLiteral("SpPinPai"));
        s.SpSN = r.text(QStringLiteral("SpSN"));
        s.SpLow = r.money(QStringLiteral("SpLow"));
        s.SpHi = r.money(QStringLiteral("SpHi"));
        s.SpCount = r.money(QStringLiteral("SpCount"));
        s.SpMoney = r.money(QStringLiteral("SpMoney"));
        s.SpCosQty = r.money(QStringLiteral("SpCosQty"));
        // Currency division rounds to 0.0001 and gives 0 for a zero cost quantity, as GetCosPrice.
        s.CosPrice = s.SpMoney / s.SpCosQty;
        s.StockMoney = s.SpCount * s.CosPrice;
        out << s;
    }
    return out;
}

QList<db::Row> stockWarningRows(db::Database& db)
{
    // Stock rows without goods have no limits and never warn, so the join keeps only matches.
    return db.rows(QStringLiteral(
        "SELECT a.SpCode, a.SpName, a.SpKg, a.SpDW, a.SpColor, a.SpPinPai, a.SpLow, a.SpHi, b.StockID, b.SpCount "
        "FROM StockInfo b INNER JOIN ZlSpInfo a ON a.SpCode=b.SpCode "
        "WHERE ((b.SpCount < a.SpLow) AND (a.SpLow<>0)) OR ((b.SpCount > a.SpHi) AND (a.SpHi<>0)) "
        "ORDER BY b.StockID, a.SpCode"));
}

} // namespace kv::warehouse
