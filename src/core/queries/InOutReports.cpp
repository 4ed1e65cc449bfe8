#include "queries/InOutReports.h"

namespace kv::queries {

namespace {

using grid::ColumnKind;

// One movement kind: its bill tables, warehouse column, direction and summary columns.
struct Movement {
    const char* key;      // short name inside the statements
    const char* table;
    const char* warehouse;
    const char* text;     // "单据类型"
    int sign;             // +1 into stock, −1 out of it; stocktaking lines carry their own sign
    const char* qtyCaption;
    const char* moneyCaption; // "" for stocktaking
};
const Movement kMovements[] = {
    {"JH", "CKJH", "CKid", "采购入库单", 1, "采购入库数量", "采购入库金额"},
    {"JT", "CKTH", "CKid", "采购退货单", -1, "采购退货数量", "采购退货金额"},
    {"SX", "SXCH", "CKid", "销售出货单", -1, "销售出库数量", "销售出库金额"},
    {"ST", "SXTH", "CKid", "销售退货单", 1, "销售退货数量", "销售退货金额"},
    {"RK", "SPRK", "CKid", "其它入库单", 1, "其它入库数量", "其它入库金额"},
    {"CK", "SPCK", "CKid", "其它出库单", -1, "其它出库数量", "其它出库金额"},
    {"DI", "CKDB", "InCK", "仓库调拨单", 1, "调拨入库数量", "调拨入库金额"},
    {"DO", "CKDB", "OutCK", "仓库调拨单", -1, "调拨出库数量", "调拨出库金额"},
    {"PD", "KCPD", "CKid", "库存盘点单", 1, "盘点盈亏", ""},
};

// Quantities meet money at four decimals.
const QString kQty = QStringLiteral("ROUND(CAST(b.SpQty AS NUMERIC), 4)");

QString movementsUnion(bool detail)
{
    QStringList parts;
    for (const Movement& m : kMovements) {
        const QString t = QString::fromLatin1(m.table);
        const bool stocktaking = t == QLatin1String("KCPD");
        if (detail)
            parts << QStringLiteral("SELECT a.%1 AS CKID, a.BillCode, a.dDate, '%2' AS BillKind, a.IsSH, "
                                    "CASE WHEN a.IsSH THEN '已审核' ELSE '未审核' END AS AuditState, %3%4 AS Moved, b.SpCode, b.SpName, "
                                    "b.SpKg, b.SpColor, b.SH FROM %5 a INNER JOIN %5_2 b ON a.BillCode=b.BillCode WHERE %6")
                         .arg(QLatin1String(m.warehouse), QString::fromUtf8(m.text), m.sign < 0 ? QStringLiteral("0 - ") : QString(), kQty, t,
                              periodSql(QStringLiteral("a.dDate")));
        else
            parts << QStringLiteral("SELECT a.%1 AS CKID, b.SpCode, '%2' AS K, %3 AS Q, %4 AS M FROM %5 a INNER JOIN %5_2 b "
                                    "ON a.BillCode=b.BillCode WHERE %6 AND a.IsSH = :bAudited")
                         .arg(QLatin1String(m.warehouse), QLatin1String(m.key), kQty, stocktaking ? QStringLiteral("0") : QStringLiteral("b.SpMoney"), t,
                              periodSql(QStringLiteral("a.dDate")));
    }
    return parts.join(QStringLiteral(" UNION ALL "));
}

QString keysWhere(int sign, bool withStocktaking)
{
    QStringList keys;
    for (const Movement& m : kMovements)
        if (m.sign == sign && (withStocktaking || QLatin1String(m.key) != QLatin1String("PD"))) keys << QStringLiteral("'%1'").arg(QLatin1String(m.key));
    return keys.join(QStringLiteral(", "));
}

} // namespace

const QueryDescriptor& inOutDetail()
{
    static const QueryDescriptor q = [] {
        QueryDescriptor d;
        d.select = QStringLiteral("SELECT * FROM (") + movementsUnion(true) + QStringLiteral(") SPINOUT");
        d.columns = {{QStringLiteral("CKID"), QStringLiteral("仓库ID"), ColumnKind::Integer},
                     {QStringLiteral("BillCode"), QStringLiteral("单据编号"), ColumnKind::Text},
                     {QStringLiteral("dDate"), QStringLiteral("业务日期"), ColumnKind::Date},
                     {QStringLiteral("BillKind"), QStringLiteral("单据类型"), ColumnKind::Text},
                     {QStringLiteral("AuditState"), QStringLiteral("审核状态"), ColumnKind::Text},
                     {QStringLiteral("Moved"), QStringLiteral("库存变动"), ColumnKind::Count},
                     {QStringLiteral("SpCode"), QStringLiteral("商品编码"), ColumnKind::Text},
                     {QStringLiteral("SpName"), QStringLiteral("商品名称"), ColumnKind::Text},
                     {QStringLiteral("SpKg"), QStringLiteral("规格型号"), ColumnKind::Text},
                     {QStringLiteral("SpColor"), QStringLiteral("颜色"), ColumnKind::Text}};
        d.tieBreak = {QStringLiteral("BillCode"), QStringLiteral("SH"), QStringLiteral("CKID")};
        d.footer = {QStringLiteral("Moved")};
        return d;
    }();
    return q;
}

QList<ConditionBox> inOutDetailBoxes()
{
    return {{Box::GoodsCode, QStringLiteral("商品编码"), QStringLiteral("SpCode")},
            {Box::GoodsName, QStringLiteral("商品名称"), QStringLiteral("SpName")},
            {Box::GoodsSpec, QStringLiteral("规格型号"), QStringLiteral("SpKg")},
            {Box::Warehouse, QStringLiteral("仓库过滤"), QStringLiteral("CKID")}};
}

Conditions inOutDetailConditions(const ReportFilter& filter)
{
    Conditions c;
    c.statementPeriod(filter.from, filter.to);
    addBoxConditions(c, inOutDetailBoxes(), filter);
    c.audit(QStringLiteral("IsSH"), filter.audit);
    return c;
}

const QueryDescriptor& inOutSum()
{
    static const QueryDescriptor q = [] {
        QueryDescriptor d;
        QStringList cols;
        d.columns = {{QStringLiteral("SpCode"), QStringLiteral("商品编码"), ColumnKind::Text},
                     {QStringLiteral("SpName"), QStringLiteral("商品名称"), ColumnKind::Text},
                     {QStringLiteral("SpKg"), QStringLiteral("规格型号"), ColumnKind::Text},
                     {QStringLiteral("SpDw"), QStringLiteral("单位"), ColumnKind::Text},
                     {QStringLiteral("SpColor"), QStringLiteral("颜色"), ColumnKind::Text},
                     {QStringLiteral("CKID"), QStringLiteral("仓库ID"), ColumnKind::Integer}};
        for (const Movement& m : kMovements) {
            const QString key = QString::fromLatin1(m.key);
            cols << exactSum(QStringLiteral("CASE WHEN t.K = '%1' THEN t.Q ELSE 0 END").arg(key)) + QStringLiteral(" AS %1Qty").arg(key);
            d.columns << grid::Column{key + QStringLiteral("Qty"), QString::fromUtf8(m.qtyCaption), ColumnKind::Count};
            d.footer << key + QStringLiteral("Qty");
            if (*m.moneyCaption) {
                cols << exactSum(QStringLiteral("CASE WHEN t.K = '%1' THEN t.M ELSE 0 END").arg(key)) + QStringLiteral(" AS %1Money").arg(key);
                d.columns << grid::Column{key + QStringLiteral("Money"), QString::fromUtf8(m.moneyCaption), ColumnKind::Money};
                d.footer << key + QStringLiteral("Money");
            }
        }
        const QString in = keysWhere(1, true), out = keysWhere(-1, false), inMoney = keysWhere(1, false);
        cols << exactSum(QStringLiteral("CASE WHEN t.K IN (%1) THEN t.Q ELSE 0 END").arg(in)) + QStringLiteral(" AS InQty")
             << exactSum(QStringLiteral("CASE WHEN t.K IN (%1) THEN t.M ELSE 0 END").arg(inMoney)) + QStringLiteral(" AS InMoney")
             << exactSum(QStringLiteral("CASE WHEN t.K IN (%1) THEN t.Q ELSE 0 END").arg(out)) + QStringLiteral(" AS OutQty")
             << exactSum(QStringLiteral("CASE WHEN t.K IN (%1) THEN t.M ELSE 0 END").arg(out)) + QStringLiteral(" AS OutMoney")
             << exactSum(QStringLiteral("CASE WHEN t.K IN (%1) THEN t.Q WHEN t.K IN (%2) THEN 0 - t.Q ELSE 0 END").arg(in, out))
                    + QStringLiteral(" AS NetQty")
             // A stock row holds one figure per warehouse and goods; without one the stock is 0.
             << QStringLiteral("COALESCE(MAX(s.SpCount), 0) AS NowQty");
        const char* totals[][3] = {{"InQty", "入库总数量", "c"}, {"InMoney", "入库总金额", "m"}, {"OutQty", "出库总数量", "c"},
                                   {"OutMoney", "出库总金额", "m"}, {"NetQty", "本期库存量", "c"}, {"NowQty", "现有库存量", "c"}};
        for (const auto& t : totals) {
            d.columns << grid::Column{QString::fromLatin1(t[0]), QString::fromUtf8(t[1]), t[2][0] == 'c' ? ColumnKind::Count : ColumnKind::Money};
            d.footer << QString::fromLatin1(t[0]);
        }
        d.select = QStringLiteral("SELECT t.CKID, t.SpCode, g.SpName, g.SpKg, g.SpDw, g.SpColor, %1 FROM (%2) t "
                                  "LEFT JOIN ZlSpInfo g ON g.SpCode=t.SpCode LEFT JOIN StockInfo s ON s.StockID=t.CKID AND s.SpCode=t.SpCode "
                                  "GROUP BY t.CKID, t.SpCode, g.SpName, g.SpKg, g.SpDw, g.SpColor")
                       .arg(cols.join(QStringLiteral(", ")), movementsUnion(false));
        d.tieBreak = {QStringLiteral("CKID"), QStringLiteral("SpCode")};
        return d;
    }();
    return q;
}

QList<ConditionBox> inOutSumBoxes()
{
    return {{Box::GoodsCode, QStringLiteral("商品编码"), QStringLiteral("SpCode")},
            {Box::GoodsName, QStringLiteral("商品名称"), QStringLiteral("SpName")},
            {Box::GoodsSpec, QStringLiteral("规格型号"), QStringLiteral("SpKg")},
            {Box::GoodsColor, QStringLiteral("颜色"), QStringLiteral("SpColor")},
            {Box::Warehouse, QStringLiteral("所属仓库"), QStringLiteral("CKID")}};
}

Conditions inOutSumConditions(const ReportFilter& filter)
{
    Conditions c;
    c.statementPeriod(filter.from, filter.to).statementValue(QStringLiteral("bAudited"), true);
    addBoxConditions(c, inOutSumBoxes(), filter);
    return c;
}

} // namespace kv::queries
