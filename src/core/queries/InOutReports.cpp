/*
 * Builds the SQL and column layouts for two stock reports: the signed movement detail, and the
 * summary of audited movements per warehouse and goods code. One table of movement kinds drives
 * every statement, and each kind adds one SELECT to a UNION ALL over its bill header and line
 * tables. The detail signs each quantity by direction. The summary converts quantity and money to
 * whole ten-thousandths, sums them and divides once. Each descriptor is built on its first call
 * and kept in a function-local static. The condition functions supply the period, box filters and
 * audit value that these statements reference.
 */
#include "queries/InOutReports.h"

#include "reports/UnitForms.h"
#include "warehouse/StockView.h"

namespace kv::queries {

namespace {

using grid::ColumnKind;

// One movement kind: its bill tables, warehouse column, direction and summary columns.
struct Movement {
    const char* key;      // short name inside the statements
    const char* table;
    // The header column naming the warehouse. A transfer bill has two, so CKDB is listed twice,
    // once for the warehouse it enters and once for the one it leaves.
    const char* warehouse;
    const char* text;     // "单据类型"
    int sign;             // +1 into stock, −1 out of it; stocktaking lines carry their own sign
    const char* qtyCaption;
    const char* moneyCaption; // "" for stocktaking
};
// The order of these rows fixes the order of the union parts and of the summary's per-kind
// columns. keysWhere leaves out PD through the key "PD", so that key must stay as it is.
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

// The same period test on the header's dDate goes into every union part, so each part filters its
// own bills before the union. The condition functions' statementPeriod supplies the parameters it
// names.
QString movementPeriod()
{
    return periodSql(QStringLiteral("a.dDate"));
}

// Every bill line that moves stock, signed as it moves it, with its bill and goods.
QString detailUnion()
{
    // Every part selects the same columns in the same order, which UNION ALL requires. For an
    // outbound kind the rounded quantity gets "0 - " in front, so a sales line of 5 shows Moved =
    // -5. A stocktaking line keeps the sign it already carries.
    QStringList parts;
    for (const Movement& m : kMovements)
        parts << QStringLiteral("SELECT a.%1 AS CKID, a.BillCode, a.dDate, '%2' AS BillKind, a.IsSH, "
                                "CASE WHEN a.IsSH THEN '已审核' ELSE '未审核' END AS AuditState, %3%4 AS Moved, b.SpCode, b.SpName, "
                                "b.SpKg, b.SpColor, b.SH FROM %5 a INNER JOIN %5_2 b ON a.BillCode=b.BillCode WHERE %6")
                     .arg(QLatin1String(m.warehouse), QString::fromUtf8(m.text), m.sign < 0 ? QStringLiteral("0 - ") : QString(), kQty,
                          QLatin1String(m.table), movementPeriod());
    // UNION ALL keeps every line and skips the duplicate elimination that UNION would do.
    return parts.join(QStringLiteral(" UNION ALL "));
}

// The audited lines of the period by kind, quantity and amount in whole ten-thousandths:
// each value is converted once, so every sum over them is exact and cheap. One row per
// line, or with `totalled` one row per kind.
QString summaryUnion(bool totalled)
{
    QStringList parts;
    for (const Movement& m : kMovements) {
        const QString t = QLatin1String(m.table);
        // As the grid shows it at m.%1 / 10000.0, a rounded quantity of 1.2346 is carried as 12346
        // and turned back into 1.2346 only after summing.
        const QString q = tenThousandths(kQty);
        // Every part yields the same types, so PostgreSQL flattens the union and can split
        // its scan and grouping between workers.
        const QString money = *m.moneyCaption ? tenThousandths(QStringLiteral("b.SpMoney")) : QStringLiteral("CAST(0 AS BIGINT)");
        // :bAudited is bound to true by inOutSumConditions, so only audited lines reach the
        // summary.
        const QString from = QStringLiteral("FROM %1 a INNER JOIN %1_2 b ON a.BillCode=b.BillCode WHERE %2 AND a.IsSH = :bAudited").arg(t, movementPeriod());
        // The totalled form gives one aggregate row per kind for the footer. The plain form keeps
        // warehouse and goods code so the caller can group on them.
        if (totalled)
            parts << QStringLiteral("SELECT '%1' AS K, SUM(%2) AS Q, SUM(%3) AS M ").arg(QLatin1String(m.key), q, money) + from;
        else
            parts << QStringLiteral("SELECT a.%1 AS CKID, b.SpCode, '%2' AS K, %3 AS Q, %4 AS M ").arg(QLatin1String(m.warehouse), QLatin1String(m.key), q, money)
                         + from;
    }
    return parts.join(QStringLiteral(" UNION ALL "));
}

// A stock row whose warehouse and goods the summary shows: some audited line of the
// period moved them.
QString movedSince(const QString& stock)
{
    // Each EXISTS is correlated with the outer stock alias on goods code and warehouse. A stock
    // row passes if any kind moved it in the period. Because a transfer appears under both InCK
    // and OutCK, the stock rows of both warehouses qualify.
    QStringList parts;
    for (const Movement& m : kMovements)
        parts << QStringLiteral("EXISTS (SELECT 1 FROM %1_2 b INNER JOIN %1 a ON a.BillCode=b.BillCode WHERE b.SpCode = %2.SpCode "
                                "AND a.%3 = %2.StockID AND %4 AND a.IsSH = :bAudited)")
                     .arg(QLatin1String(m.table), stock, QLatin1String(m.warehouse), movementPeriod());
    return parts.join(QStringLiteral(" OR "));
}

// Returns the quoted keys of one direction for an IN list. keysWhere(1, true) gives 'JH', 'ST',
// 'RK', 'DI', 'PD'; keysWhere(1, false) drops 'PD'; keysWhere(-1, false) gives 'JT', 'SX', 'CK',
// 'DO'.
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
        // Wrapping the union as the derived table SPINOUT lets conditions and sorting use its
        // aliases (CKID, SpCode, IsSH) as plain column names.
        d.select = QStringLiteral("SELECT * FROM (") + detailUnion() + QStringLiteral(") SPINOUT");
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
        // A transfer line appears twice with the same BillCode and SH, once per warehouse, so CKID
        // is needed to order the two apart.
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
    // IsSH is selected in every union part, so the audit choice filters all kinds alike after the
    // union.
    c.audit(QStringLiteral("IsSH"), filter.audit);
    return c;
}

const QueryDescriptor& inOutSum() { return inOutSum(false); }

const QueryDescriptor& inOutSum(bool units)
{
    static const QueryDescriptor plain = [] {
        QueryDescriptor d;
        d.columns = {{QStringLiteral("SpCode"), QStringLiteral("商品编码"), ColumnKind::Text},
                     {QStringLiteral("SpName"), QStringLiteral("商品名称"), ColumnKind::Text},
                     {QStringLiteral("SpKg"), QStringLiteral("规格型号"), ColumnKind::Text},
                     {QStringLiteral("SpDw"), QStringLiteral("单位"), ColumnKind::Text},
                     {QStringLiteral("SpColor"), QStringLiteral("颜色"), ColumnKind::Text},
                     {QStringLiteral("CKID"), QStringLiteral("仓库ID"), ColumnKind::Integer}};
        // Each total as the sum of its kinds' ten-thousandths, field by field.
        QList<QPair<QString, QString>> sums;
        // Each kind adds a quantity column and its CASE sum. Only kinds with a money caption add a
        // money column, so stocktaking has quantity alone.
        for (const Movement& m : kMovements) {
            const QString key = QString::fromLatin1(m.key);
            sums << qMakePair(key + QStringLiteral("Qty"), QStringLiteral("CASE WHEN t.K = '%1' THEN t.Q ELSE 0 END").arg(key));
            d.columns << grid::Column{key + QStringLiteral("Qty"), QString::fromUtf8(m.qtyCaption), ColumnKind::Count};
            if (*m.moneyCaption) {
                sums << qMakePair(key + QStringLiteral("Money"), QStringLiteral("CASE WHEN t.K = '%1' THEN t.M ELSE 0 END").arg(key));
                d.columns << grid::Column{key + QStringLiteral("Money"), QString::fromUtf8(m.moneyCaption), ColumnKind::Money};
            }
        }
        // Stocktaking counts toward InQty, so a loss lowers it. It is left out of InMoney because
        // its M is always 0. Example: purchase 10, sales 4 and a stocktaking loss of 1 give InQty
        // 9, OutQty 4 and NetQty 5, since the summary's Q is unsigned and NetQty subtracts the
        // outbound kinds.
        const QString in = keysWhere(1, true), out = keysWhere(-1, false), inMoney = keysWhere(1, false);
        sums << qMakePair(QStringLiteral("InQty"), QStringLiteral("CASE WHEN t.K IN (%1) THEN t.Q ELSE 0 END").arg(in))
             << qMakePair(QStringLiteral("InMoney"), QStringLiteral("CASE WHEN t.K IN (%1) THEN t.M ELSE 0 END").arg(inMoney))
             << qMakePair(QStringLiteral("OutQty"), QStringLiteral("CASE WHEN t.K IN (%1) THEN t.Q ELSE 0 END").arg(out))
             << qMakePair(QStringLiteral("OutMoney"), QStringLiteral("CASE WHEN t.K IN (%1) THEN t.M ELSE 0 END").arg(out))
             << qMakePair(QStringLiteral("NetQty"), QStringLiteral("CASE WHEN t.K IN (%1) THEN t.Q WHEN t.K IN (%2) THEN 0 - t.Q ELSE 0 END").arg(in, out));
        // The third entry picks the kind: 'c' gives Count, anything else Money. NowQty has no sum
        // expression; its value comes from the select's COALESCE over the stock row.
        const char* totals[][3] = {{"InQty", "入库总数量", "c"}, {"InMoney", "入库总金额", "m"}, {"OutQty", "出库总数量", "c"},
                                   {"OutMoney", "出库总金额", "m"}, {"NetQty", "本期库存量", "c"}, {"NowQty", "现有库存量", "c"}};
        for (const auto& t : totals)
            d.columns << grid::Column{QString::fromLatin1(t[0]), QString::fromUtf8(t[1]), t[2][0] == 'c' ? ColumnKind::Count : ColumnKind::Money};
        // The first six columns describe the row. Every column after them, the per-kind pairs, the
        // totals and NowQty, gets a footer sum.
        for (int c = 6; c < d.columns.size(); ++c) d.footer << d.columns[c].field;

        // All four lists follow the order of sums. This keeps the fields of the grouped select and
        // of both totals branches in the same positions, which the totals UNION ALL needs.
        QStringList grouped, shown, totalled, noStock;
        for (const auto& [field, value] : sums) {
            grouped << QStringLiteral("SUM(%1) AS %2").arg(value, field);
            shown << QStringLiteral("m.%1 / 10000.0 AS %1").arg(field);
            totalled << QStringLiteral("SUM(%1) / 10000.0 AS %2").arg(value, field);
            noStock << QStringLiteral("0 AS %1").arg(field);
        }
        // Grouped by warehouse and goods code first; the goods record and the stock row,
        // one of each at most, are joined to the groups rather than to every line.
        d.select = QStringLiteral("SELECT m.CKID, m.SpCode, g.SpName, g.SpKg, g.SpDw, g.SpColor, %1, COALESCE(s.SpCount, 0) AS NowQty "
                                  "FROM (SELECT t.CKID, t.SpCode, %2 FROM (%3) t GROUP BY t.CKID, t.SpCode) m "
                                  "LEFT JOIN ZlSpInfo g ON g.SpCode=m.SpCode LEFT JOIN StockInfo s ON s.StockID=m.CKID AND s.SpCode=m.SpCode")
                       .arg(shown.join(QStringLiteral(", ")), grouped.join(QStringLiteral(", ")), summaryUnion(false));
        // The same totals without the groups: the movements by kind, and today's stock of
        // the warehouses and goods that moved.
        d.totals = QStringLiteral("SELECT %1, 0 AS NowQty FROM (%2) t UNION ALL SELECT %3, %4 AS NowQty FROM StockInfo s WHERE s.SpCount <> 0 AND (%5)")
                       .arg(totalled.join(QStringLiteral(", ")), summaryUnion(true), noStock.join(QStringLiteral(", ")),
                            exactSum(QStringLiteral("s.SpCount")), movedSince(QStringLiteral("s")));
        // Warehouse and goods code identify one grouped row, so together they give a unique order.
        d.tieBreak = {QStringLiteral("CKID"), QStringLiteral("SpCode")};
        d.grouped = true;
        return d;
    }();
    // Copies the plain descriptor and inserts an empty text field right after NowQty by matching "
    // AS NowQty " in the select. The totals statement is left as it was.
    static const QueryDescriptor withUnits = [] {
        QueryDescriptor d = plain;
        d.select.replace(QStringLiteral(" AS NowQty "), QStringLiteral(" AS NowQty, '' AS %1 ").arg(warehouse::kMixedField));
        d.columns << grid::Column{warehouse::kMixedField, reports::kMixedCaption, ColumnKind::Text};
        return d;
    }();
    // Both variants are built on the first call, since each lambda runs when its static is first
    // reached.
    return units ? withUnits : plain;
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
    // No audit box is offered here. bAudited is always true, and every summary part and movedSince
    // reference it.
    c.statementPeriod(filter.from, filter.to).statementValue(QStringLiteral("bAudited"), true);
    addBoxConditions(c, inOutSumBoxes(), filter);
    return c;
}

} // namespace kv::queries
