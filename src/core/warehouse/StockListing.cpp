/*
 * Lists stock rows joined to their warehouse and goods: stockListQuery builds the parameterised
 * statement from the filter, forEachStockRow runs it and hands each row, with its cost price and
 * stock value worked out, to a callback, and stockListRows gathers those rows into a list. A stock
 * row whose warehouse or goods row is missing never appears, since both joins are inner.
 */
#include "warehouse/StockListing.h"

namespace kv::warehouse {

std::pair<QString, db::Params> stockListQuery(const StockFilter& filter)
{
    QString sql = QStringLiteral(
        "SELECT b.StockID, c.CKName, b.SpCode, b.SpName, b.SpKg, b.SpColor, b.SpDW, a.SpPinPai, a.SpSN, a.SpLow, a.SpHi, "
        "b.SpCount, b.SpMoney, b.SpCosQty FROM ZlCKInfo c, StockInfo b, ZlSpInfo a "
        "WHERE c.ID=b.StockID AND a.SpCode=b.SpCode");
    db::Params params;
    // A zero warehouse id and a blank or whitespace-only goods code add no condition; the code is
    // matched trimmed.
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
    return {sql, params};
}

void forEachStockRow(db::Database& db, const StockFilter& filter, const std::function<void(const StockListRow&)>& fn)
{
    const auto [sql, params] = stockListQuery(filter);
    QSqlQuery q = db.cursor(sql, params);
    // Columns by position, in the order of the statement above.
    enum { StockID, CKName, SpCode, SpName, SpKg, SpColor, SpDW, SpPinPai, SpSN, SpLow, SpHi, SpCount, SpMoney, SpCosQty };
    const auto text = [&q](int i) { return q.value(i).toString().trimmed(); };
    const auto money = [&q](int i) { return Currency::fromVariant(q.value(i)); };
    // One row object is reused and every field is reassigned on each pass, so nothing carries over
    // from the previous row; a callback must copy whatever it keeps.
    StockListRow s;
    while (q.next()) {
        s.StockID = q.value(StockID).toInt();
        s.CKName = text(CKName);
        s.SpCode = text(SpCode);
        s.SpName = text(SpName);
        s.SpKg = text(SpKg);
        s.SpColor = text(SpColor);
        s.SpDW = text(SpDW);
        s.SpPinPai = text(SpPinPai);
        s.SpSN = text(SpSN);
        s.SpLow = money(SpLow);
        s.SpHi = money(SpHi);
        s.SpCount = money(SpCount);
        s.SpMoney = money(SpMoney);
        s.SpCosQty = money(SpCosQty);
        // Currency division rounds to 0.0001 and gives 0 for a zero cost quantity, as GetCosPrice.
        try {
            s.CosPrice = s.SpMoney / s.SpCosQty;
            s.StockMoney = s.SpCount * s.CosPrice;
            s.outOfRange = false;
        } catch (const CurrencyRangeError&) {
            // A range error in either step zeroes both figures, so a row never shows a price
            // without its value.
            s.CosPrice = s.StockMoney = Currency();
            s.outOfRange = true;
        }
        fn(s);
    }
}

QList<StockListRow> stockListRows(db::Database& db, const StockFilter& filter)
{
    QList<StockListRow> out;
    forEachStockRow(db, filter, [&out](const StockListRow& r) { out << r; });
    return out;
}

} // namespace kv::warehouse
