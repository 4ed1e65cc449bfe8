/*
 * Builds the three gross-profit reports, by goods, by customer and by employee, and the conditions
 * they run with. profitQuery writes one statement per grouping: sales and sales-return lines are
 * unioned with the returns negated, summed per grouping, warehouse and goods, and joined to the
 * stock row that gives the cost. An outer select then derives Profit from those sums.
 * profitReports keeps the three built reports, with their window names and condition boxes, in a
 * function-local static, and profitConditions binds the period, audited-only and the ticked boxes.
 */
#include "queries/ProfitReports.h"

namespace kv::queries {

namespace {

using grid::ColumnKind;

// The stock row's money over its cost quantity, rounded to 4 places; 0 when there is no stock row
// (the LEFT JOIN gives NULL) or the quantity is 0. SpMoney 100 over SpCosQty 8 gives 12.5.
const QString kCost = QStringLiteral("ROUND(CASE WHEN s.SpCosQty IS NULL OR s.SpCosQty = 0 THEN 0 ELSE s.SpMoney * 1.0 / s.SpCosQty END, 4)");

QueryDescriptor profitQuery(ProfitBy by)
{
    // The grouping's own columns, read from the bill header inside each part (extra) and from the
    // union e outside (outerExtra); the goods report adds none.
    const QString extra = by == ProfitBy::Customer ? QStringLiteral("a.UnitCode, a.TheUnit, ")
                          : by == ProfitBy::Employee ? QStringLiteral("a.SXMan, ")
                                                     : QString();
    const QString outerExtra = by == ProfitBy::Customer ? QStringLiteral("e.UnitCode, e.TheUnit, ")
                               : by == ProfitBy::Employee ? QStringLiteral("e.SXMan, ")
                                                          : QString();
    // One part per bill table; sign "0 - " negates a return's quantity and money so the sums net
    // sales against returns.
    const auto part = [&](const char* table, const char* sign) {
        return QStringLiteral("SELECT %1a.CKid AS CKID, b.SpCode, b.SpName, b.SpKg, b.SpDw, %2ROUND(CAST(b.SpQty AS NUMERIC), 4) AS Q, %2b.SpMoney AS M "
                              "FROM %3 a INNER JOIN %3_2 b ON a.BillCode=b.BillCode WHERE a.IsSH = :bAudited AND %4")
            .arg(extra, QLatin1String(sign), QLatin1String(table), periodSql(QStringLiteral("a.dDate")));
    };
    QueryDescriptor q;
    // s.SpMoney and s.SpCosQty are in the GROUP BY so that kCost, which reads them unaggregated,
    // is valid in the grouped select.
    const QString grouped = QStringLiteral("SELECT %1e.CKID, e.SpCode, e.SpName, e.SpKg, e.SpDw, %2 AS SumQty, %3 AS SumMoney, %4 AS AvgPrice "
                                           "FROM (%5 UNION ALL %6) e LEFT JOIN StockInfo s ON s.StockID=e.CKID AND s.SpCode=e.SpCode "
                                           "GROUP BY %1e.CKID, e.SpCode, e.SpName, e.SpKg, e.SpDw, s.SpMoney, s.SpCosQty")
                                .arg(outerExtra, exactSum(QStringLiteral("e.Q")), exactSum(QStringLiteral("e.M")), kCost, part("SXCH", ""),
                                     part("SXTH", "0 - "));
    // Profit is derived outside the grouping so it can use the sums: SumMoney 50, SumQty 3 and
    // AvgPrice 12.5 give 50 - 37.5 = 12.5.
    q.select = QStringLiteral("SELECT x.*, ROUND(x.SumMoney - ROUND(x.AvgPrice * x.SumQty, 4), 4) AS Profit FROM (%1) x").arg(grouped);
    const grid::Column ck{QStringLiteral("CKID"), QStringLiteral("仓库ID"), ColumnKind::Integer};
    const grid::Column code{QStringLiteral("SpCode"), QStringLiteral("商品编码"), ColumnKind::Text};
    const grid::Column name{QStringLiteral("SpName"), QStringLiteral("商品名称"), ColumnKind::Text};
    const grid::Column spec{QStringLiteral("SpKg"), QStringLiteral("规格型号"), ColumnKind::Text};
    const grid::Column qty{QStringLiteral("SumQty"), QStringLiteral("销售总数量"), ColumnKind::Count};
    const grid::Column money{QStringLiteral("SumMoney"), QStringLiteral("销售总金额"), ColumnKind::Money};
    const grid::Column cost{QStringLiteral("AvgPrice"), QStringLiteral("平均成本"), ColumnKind::Price};
    switch (by) {
    case ProfitBy::Goods:
        q.columns = {ck, code, name, spec, {QStringLiteral("SpDw"), QStringLiteral("单位"), ColumnKind::Text}, qty, money, cost,
                     {QStringLiteral("Profit"), QStringLiteral("商品利润"), ColumnKind::Money}};
        q.tieBreak = {QStringLiteral("CKID"), QStringLiteral("SpCode"), QStringLiteral("SpName"), QStringLiteral("SpKg"), QStringLiteral("SpDw")};
        break;
    case ProfitBy::Customer: {
        // The customer report keeps the cost column but hides it, and leads with the customer's
        // figures.
        grid::Column hidden = cost;
        hidden.visible = false;
        q.columns = {{QStringLiteral("UnitCode"), QStringLiteral("客户编码"), ColumnKind::Text}, {QStringLiteral("TheUnit"), QStringLiteral("客户名称"), ColumnKind::Text},
                     qty, money, {QStringLiteral("Profit"), QStringLiteral("销售利润"), ColumnKind::Money}, hidden, ck, code, name, spec,
                     {QStringLiteral("SpDw"), QStringLiteral("单位"), ColumnKind::Text}};
        q.tieBreak = {QStringLiteral("UnitCode"), QStringLiteral("TheUnit"), QStringLiteral("CKID"), QStringLiteral("SpCode"), QStringLiteral("SpName"),
                      QStringLiteral("SpKg"), QStringLiteral("SpDw")};
        break;
    }
    case ProfitBy::Employee:
        q.columns = {{QStringLiteral("SXMan"), QStringLiteral("职员名称"), ColumnKind::Text}, code, name, spec,
                     {QStringLiteral("SpDw"), QStringLiteral("计量单位"), ColumnKind::Text}, ck, qty, money, cost,
                     {QStringLiteral("Profit"), QStringLiteral("销售利润"), ColumnKind::Money}};
        q.tieBreak = {QStringLiteral("SXMan"), QStringLiteral("CKID"), QStringLiteral("SpCode"), QStringLiteral("SpName"), QStringLiteral("SpKg"),
                      QStringLiteral("SpDw")};
        break;
    }
    q.footer = {QStringLiteral("SumQty"), QStringLiteral("SumMoney"), QStringLiteral("Profit")};
    q.grouped = true;
    return q;
}

} // namespace

const QList<ProfitReport>& profitReports()
{
    // Built on the first call; the registry's lambdas hold references to these entries, so the
    // list lives as long as the registry.
    static const QList<ProfitReport> all = {
        {ProfitBy::Goods, QStringLiteral("TfrmCountSpCos"), QStringLiteral("mmSpSaleLR"), QStringLiteral("商品利润统计报表"), QStringLiteral("生成商品利润报表错误："),
         {{Box::GoodsCode, QStringLiteral("商品查询"), QStringLiteral("SpCode")}, {Box::Warehouse, QStringLiteral("仓库查询"), QStringLiteral("CKID")}},
         profitQuery(ProfitBy::Goods)},
        {ProfitBy::Customer, QStringLiteral("TfrmCountCustomCos"), QStringLiteral("mmCusSaleLR"), QStringLiteral("客户利润统计报表"),
         QStringLiteral("生成客户利润报表错误："),
         {{Box::Party, QStringLiteral("查询客户"), QStringLiteral("UnitCode")}, {Box::Warehouse, QStringLiteral("查询仓库"), QStringLiteral("CKID")}},
         profitQuery(ProfitBy::Customer)},
        {ProfitBy::Employee, QStringLiteral("TfrmCountEmpCos"), QStringLiteral("mmEmpSaleLR"), QStringLiteral("员工销售利润统计"), QStringLiteral("生成职员利润报表错误："),
         {{Box::Man, QStringLiteral("职员查询"), QStringLiteral("SXMan")}, {Box::Warehouse, QStringLiteral("仓库查询"), QStringLiteral("CKID")}},
         profitQuery(ProfitBy::Employee)},
    };
    return all;
}

QString profitHelpText()
{
    return QStringLiteral("说明：成本按商品在该仓库今天的平均成本计算，单据的整单优惠未分摊到各商品。");
}

Conditions profitConditions(const ProfitReport& report, const ReportFilter& filter)
{
    Conditions c;
    // Audited bills only, whatever audit choice the filter holds.
    c.statementPeriod(filter.from, filter.to).statementValue(QStringLiteral("bAudited"), true);
    addBoxConditions(c, report.boxes, filter);
    return c;
}

} // namespace kv::queries
