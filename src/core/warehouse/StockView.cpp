#include "warehouse/StockView.h"

#include "bills/Orders.h"
#include "db/Row.h"
#include "masterdata/UnitQuantities.h"
#include "reports/UnitForms.h"

#include <array>
#include <memory>

namespace kv::warehouse {

namespace {

using grid::ColumnKind;

// Multiplied by 1.0 so that SQLite divides integers as numbers; ROUND keeps the value at
// the ten-thousandths the cost price is held in everywhere else.
const QString kCosPrice = QStringLiteral("ROUND(CASE WHEN b.SpCosQty=0 THEN 0 ELSE b.SpMoney*1.0/b.SpCosQty END, 4)");

// Stock whose cost price and money lie far inside the range Currency holds, told from the
// stored figures by comparisons alone: over a cost quantity of at least one (or none), a
// million worth makes a price of at most two million, and ten thousand counted at that
// price stock money of at most 2 * 10^10. Nearly every row is such a row and takes its
// figures without the checks, which would work the cost price out again (neither engine
// shares a repeated expression); any other row takes the checked figures.
const QString kPlainlyInRange = QStringLiteral("(b.SpCosQty >= 1 OR b.SpCosQty = 0) AND b.SpCount BETWEEN -10000 AND 10000 "
                                               "AND b.SpMoney BETWEEN -1000000 AND 1000000");

// A figure beyond the range is left empty, so that the row is still listed with its
// warehouse and goods, and the others with it; so is the money of a cost price beyond it.
QString withinRange(const QString& expr, const QString& checkedFirst = {})
{
    const QString max = Currency::max().toSqlText();
    const QString first = checkedFirst.isEmpty() ? QString() : QStringLiteral("ABS(%1) <= %2 AND ").arg(checkedFirst, max);
    return QStringLiteral("CASE WHEN (%1) OR (%2ABS(%3) <= %4) THEN %3 END").arg(kPlainlyInRange, first, expr, max);
}

// A field taken from the goods row itself (not the copy the stock row keeps) is searched
// through the goods' text index: the view's SpCode names that row.
struct SearchField { const char* caption; const char* field; bool ofGoods; };
// Fields of the view's result.
const SearchField kSearchFields[] = {
    {"商品编码", "SpCode", true}, {"商品名称", "SpName", false}, {"规格型号", "SpKg", false}, {"计量单位", "SpDW", false},
    {"颜色", "SpColor", false},   {"条形码", "SpSN", true},      {"品牌", "SpPinPai", true},
};

queries::QueryDescriptor stockView(bool units)
{
    queries::QueryDescriptor q;
    q.select = QStringLiteral(
                   "SELECT b.StockID, a.ClassID, b.SpColor, c.CKName, a.SpPinPai, a.SpLow, a.SpHi, a.SpSN, b.SpCode, "
                   "b.SpName, b.SpKg, b.SpDW, b.SpCount, %1 AS CosPrice, %2 AS StockMoney%3 "
                   "FROM ZlCKInfo c, StockInfo b, ZlSpInfo a WHERE c.ID=b.StockID AND a.SpCode=b.SpCode")
                   .arg(withinRange(kCosPrice), withinRange(QStringLiteral("ROUND(b.SpCount * %1, 4)").arg(kCosPrice), kCosPrice),
                        units ? QStringLiteral(", a.SpDw AS BaseDw, '' AS %1").arg(kMixedField) : QString());
    q.columns = {
        {QStringLiteral("CKName"), QStringLiteral("仓库名称"), ColumnKind::Text},
        {QStringLiteral("SpPinPai"), QStringLiteral("品牌"), ColumnKind::Text},
        {QStringLiteral("SpLow"), QStringLiteral("库存下限"), ColumnKind::Count},
        {QStringLiteral("SpHi"), QStringLiteral("库存上限"), ColumnKind::Count},
        {QStringLiteral("SpSN"), QStringLiteral("条码"), ColumnKind::Text},
        {QStringLiteral("SpCode"), QStringLiteral("编码"), ColumnKind::Text},
        {QStringLiteral("SpName"), QStringLiteral("商品名称"), ColumnKind::Text},
        {QStringLiteral("SpKg"), QStringLiteral("规格型号"), ColumnKind::Text},
        {QStringLiteral("SpDW"), QStringLiteral("单位"), ColumnKind::Text},
        {QStringLiteral("SpCount"), QStringLiteral("库存数量"), ColumnKind::Count},
        {QStringLiteral("CosPrice"), QStringLiteral("成本均价"), ColumnKind::Money},
        {QStringLiteral("StockMoney"), QStringLiteral("库存金额"), ColumnKind::Money},
        {QStringLiteral("SpColor"), QStringLiteral("颜色"), ColumnKind::Text},
    };
    if (units) q.columns.insert(10, {kMixedField, reports::kMixedCaption, ColumnKind::Text});
    q.tieBreak = {QStringLiteral("StockID"), QStringLiteral("SpCode")};
    q.footer = {QStringLiteral("SpCount"), QStringLiteral("StockMoney")};
    return q;
}


// The view with what open orders promise (订单占用) and expect (采购在途) of each row, and
// what is available (可用数量 = stock − promised), after the quantity.
queries::QueryDescriptor withOrders(queries::QueryDescriptor q)
{
    const QString open = QStringLiteral("COALESCE((SELECT SUM(o.%1) FROM (%2) o WHERE o.StockID = b.StockID AND o.SpCode = b.SpCode), 0)");
    const QString lines = bills::openOrderLinesSql();
    q.select = QStringLiteral("SELECT v.*, v.SpCount - v.Promised AS Available FROM (%1) v")
                   .arg(q.select.replace(QStringLiteral(" AS StockMoney"),
                                         QStringLiteral(" AS StockMoney, %1 AS Promised, %2 AS Expected")
                                             .arg(open.arg(QStringLiteral("Promised"), lines), open.arg(QStringLiteral("Expected"), lines))));
    qsizetype at = 0;
    while (at < q.columns.size() && q.columns[at].field != QLatin1String("SpCount")) ++at;
    ++at; // after 库存数量
    q.columns.insert(at, {QStringLiteral("Available"), QStringLiteral("可用数量"), ColumnKind::Count});
    q.columns.insert(at, {QStringLiteral("Expected"), QStringLiteral("采购在途"), ColumnKind::Count});
    q.columns.insert(at, {QStringLiteral("Promised"), QStringLiteral("订单占用"), ColumnKind::Count});
    return q;
}

} // namespace

const queries::QueryDescriptor& stockViewQuery() { return stockViewQuery(false, false); }

const queries::QueryDescriptor& stockViewQuery(bool units, bool orders)
{
    static const std::array<queries::QueryDescriptor, 4> views{stockView(false), withOrders(stockView(false)), stockView(true),
                                                               withOrders(stockView(true))};
    return views[(units ? 2 : 0) + (orders ? 1 : 0)];
}

grid::SqlTableModel::RowFiller mixedStockFiller(db::Database& db, bool enabled)
{
    // The goods' own unit names the rest, not the copy the stock row keeps.
    return mixedStockFiller(db, enabled, QStringLiteral("SpCount"), QStringLiteral("BaseDw"));
}

grid::SqlTableModel::RowFiller mixedStockFiller(db::Database& db, bool enabled, const QString& countField, const QString& unitField)
{
    auto mixed = std::make_shared<const masterdata::MixedQuantities>(db, enabled);
    if (!mixed->any()) return {};
    return [mixed, countField, unitField](QVector<QVariant>& row, const QSqlRecord& record) {
        const int target = record.indexOf(kMixedField);
        if (target < 0) return;
        const QString code = row.value(record.indexOf(QStringLiteral("SpCode"))).toString();
        const Currency count = Currency::fromVariant(row.value(record.indexOf(countField)));
        row[target] = mixed->of(code, count, row.value(record.indexOf(unitField)).toString());
    };
}

QList<HeldStock> heldStock(db::Database& db, int warehouseId, Currency atLeast)
{
    QList<HeldStock> out;
    for (const db::Row& r : db.rows(QStringLiteral("SELECT s.SpCode, s.SpCount, g.SpLow FROM StockInfo s JOIN ZlSpInfo g ON g.SpCode = s.SpCode "
                                                   "WHERE s.StockID = :iID AND s.SpCount >= :mLeast ORDER BY s.SpCount, s.SpCode"),
                                    {{QStringLiteral("iID"), warehouseId}, {QStringLiteral("mLeast"), QVariant::fromValue(atLeast)}}))
        out.append({r.text(QStringLiteral("SpCode")), r.money(QStringLiteral("SpCount")), r.money(QStringLiteral("SpLow"))});
    return out;
}

bool hasOpenOrders(db::Database& db)
{
    return db.exists(QStringLiteral("SELECT 1 FROM (%1) o LIMIT 1").arg(bills::openOrderLinesSql()));
}

QStringList stockSearchFields()
{
    QStringList out;
    for (const SearchField& f : kSearchFields) out << QString::fromUtf8(f.caption);
    return out;
}

queries::Conditions stockViewConditions(const StockViewFilter& filter, const db::Dialect& dialect)
{
    queries::Conditions c;
    if (!filter.searchText.isEmpty()) {
        for (const SearchField& f : kSearchFields) {
            if (filter.searchField != QString::fromUtf8(f.caption)) continue;
            if (filter.exact) c.equals(QString::fromLatin1(f.field), filter.searchText);
            else if (f.ofGoods) c.contains(QString::fromLatin1(f.field), filter.searchText, dialect, QStringLiteral("ZlSpInfo"));
            else c.contains(QString::fromLatin1(f.field), filter.searchText, dialect);
        }
    }
    if (filter.warehouseId != 0) c.equals(QStringLiteral("StockID"), filter.warehouseId);
    if (filter.classIds) c.oneOf(QStringLiteral("ClassID"), *filter.classIds);
    if (filter.hideZero) c.notZero(QStringLiteral("SpCount"));
    return c;
}

StockRowColor stockRowColor(const StockColorRules& rules, Currency count, Currency low, Currency hi)
{
    StockRowColor color = StockRowColor::Normal;
    if (rules.redBelow && count < *rules.redBelow) color = StockRowColor::Red;
    if (rules.blueAboveHi && hi != Currency() && count > hi) color = StockRowColor::Blue;
    if (rules.greenBelowLow && low != Currency() && count < low) color = StockRowColor::Green;
    return color;
}

grid::ListQuery stockWarningQuery()
{
    return {QStringLiteral("SELECT b.StockID, a.SpCode, a.SpName, a.SpKg, a.SpDW, a.SpColor, a.SpPinPai, a.SpLow, a.SpHi, "
                           "b.SpCount FROM StockInfo b INNER JOIN ZlSpInfo a ON a.SpCode=b.SpCode "
                           "WHERE ((b.SpCount < a.SpLow) AND (a.SpLow<>0)) OR ((b.SpCount > a.SpHi) AND (a.SpHi<>0))"),
            {}, {}, {QStringLiteral("StockID"), QStringLiteral("SpCode")}};
}

QList<grid::Column> stockWarningColumns()
{
    return {
        {QStringLiteral("StockID"), QStringLiteral("仓库ID"), ColumnKind::Integer},
        {QStringLiteral("SpCode"), QStringLiteral("商品编码"), ColumnKind::Text},
        {QStringLiteral("SpName"), QStringLiteral("商品名称"), ColumnKind::Text},
        {QStringLiteral("SpKg"), QStringLiteral("规格型号"), ColumnKind::Text},
        {QStringLiteral("SpDW"), QStringLiteral("计量单位"), ColumnKind::Text},
        {QStringLiteral("SpColor"), QStringLiteral("颜色"), ColumnKind::Text},
        {QStringLiteral("SpPinPai"), QStringLiteral("品牌"), ColumnKind::Text},
        {QStringLiteral("SpLow"), QStringLiteral("库存下限"), ColumnKind::Count},
        {QStringLiteral("SpHi"), QStringLiteral("库存上限"), ColumnKind::Count},
        {QStringLiteral("SpCount"), QStringLiteral("库存数量"), ColumnKind::Count},
    };
}

} // namespace kv::warehouse
