/*
 * Describes the day, month and year sales reports and the customer ranking as query descriptors,
 * condition boxes and bound conditions. salesQuery builds one grouped statement per period and
 * direction, and boxSql writes the box filters into it as parameter pairs. salesConditions binds
 * those parameters from a filter, so the two must agree on the names in kSalesBoxes. salesReports
 * builds the three report entries once in a static list, and salesReport looks one up by class
 * name. periodOf turns a period-list entry into a date range.
 */
#include "queries/SalesReports.h"

namespace kv::queries {

namespace {

using grid::ColumnKind;

// Each box a statement condition that holds when the box is not used.
struct StatementBox {
    Box box;
    const char* column; // of the bill tables
    const char* name;   // of the parameter
};
// The six boxes bound as statement parameters. Their order is the order of the AND terms in boxSql
// and of the bindings in salesConditions.
const StatementBox kSalesBoxes[] = {
    {Box::Party, "a.UnitCode", "sParty"}, {Box::Man, "a.SXMan", "sMan"},     {Box::GoodsCode, "b.SpCode", "sCode"},
    {Box::GoodsName, "b.SpName", "sName"}, {Box::GoodsSpec, "b.SpKg", "sSpec"}, {Box::Warehouse, "a.CKid", "iCK"},
};

// Each box yields a term that is true when its u-flag is 0, so an unused box does not narrow
// anything; for Party this gives (:usParty = 0 OR a.UnitCode = :sParty). The flag and value names
// both derive from `name`, matching what salesConditions binds.
QString boxSql()
{
    QStringList parts;
    for (const StatementBox& b : kSalesBoxes)
        parts << QStringLiteral("(:u%1 = 0 OR %2 = :%1)").arg(QLatin1String(b.name), QLatin1String(b.column));
    return parts.join(QStringLiteral(" AND "));
}

QString periodKey(SalesPeriod p)
{
    // The stored date as text starts yyyy-mm-dd on both engines.
    const int chars = p == SalesPeriod::Day ? 10 : p == SalesPeriod::Month ? 7 : 4;
    // Day keeps 10 characters, Month 7 and Year 4, so lines of one day, month or year share a key
    // and group together.
    return QStringLiteral("SUBSTR(CAST(a.dDate AS TEXT), 1, %1)").arg(chars);
}

QueryDescriptor salesQuery(SalesPeriod p, bool returns)
{
    QueryDescriptor q;
    const QString key = periodKey(p);
    // Returns reuse the same statement over SXTH with each sum prefixed by 0 - so they come out
    // negative.
    const QString sign = returns ? QStringLiteral("0 - ") : QString();
    // The GROUP BY lists every selected column except the sums, so each row is one period,
    // warehouse and goods variant (code, name, spec, unit, colour).
    q.select = QStringLiteral("SELECT a.CKid AS CKID, %1 AS Period, b.SpCode, b.SpName, b.SpKg, b.SpColor, b.SpDw, %2%3 AS SumQty, "
                              "%2%4 AS SumMoney FROM %5 a INNER JOIN %5_2 b ON b.BillCode=a.BillCode WHERE %6 AND %7 AND %8 "
                              "GROUP BY %1, a.CKid, b.SpCode, b.SpName, b.SpKg, b.SpDw, b.SpColor")
                   .arg(key, sign, exactSum(QStringLiteral("b.SpQty")), exactSum(QStringLiteral("b.SpMoney")),
                        returns ? QStringLiteral("SXTH") : QStringLiteral("SXCH"), periodSql(QStringLiteral("a.dDate")),
                        auditSql(QStringLiteral("a.IsSH")), boxSql());
    // Only the Day key is a full date and is typed Date; month and year keys stay Text.
    const QString periodCaption = p == SalesPeriod::Day ? QStringLiteral("日期") : p == SalesPeriod::Month ? QStringLiteral("月份") : QStringLiteral("年份");
    q.columns = {{QStringLiteral("Period"), periodCaption, p == SalesPeriod::Day ? ColumnKind::Date : ColumnKind::Text},
                 {QStringLiteral("SumQty"), QStringLiteral("总销售数量"), ColumnKind::Count},
                 {QStringLiteral("SumMoney"), QStringLiteral("总销售金额"), ColumnKind::Money},
                 {QStringLiteral("SpCode"), QStringLiteral("商品编码"), ColumnKind::Text},
                 {QStringLiteral("SpName"), QStringLiteral("商品名称"), ColumnKind::Text},
                 {QStringLiteral("SpKg"), QStringLiteral("规格型号"), ColumnKind::Text},
                 {QStringLiteral("SpDw"), QStringLiteral("单位"), ColumnKind::Text},
                 {QStringLiteral("CKID"), QStringLiteral("仓库ID"), ColumnKind::Integer},
                 {QStringLiteral("SpColor"), QStringLiteral("颜色"), ColumnKind::Text}};
    // The groups in the order the list shows them, so the server can hand them over sorted.
    q.tieBreak = {QStringLiteral("Period"), QStringLiteral("CKID"), QStringLiteral("SpCode"), QStringLiteral("SpName"), QStringLiteral("SpKg"),
                  QStringLiteral("SpDw"), QStringLiteral("SpColor")};
    q.footer = {QStringLiteral("SumQty"), QStringLiteral("SumMoney")};
    q.grouped = true;
    return q;
}

QList<ConditionBox> salesBoxes()
{
    // The same six boxes as kSalesBoxes, here with a caption and the result column each one names.
    return {{Box::Party, QStringLiteral("往来单位"), QStringLiteral("UnitCode")},
            {Box::Man, QStringLiteral("经手人"), QStringLiteral("SXMan")},
            {Box::GoodsCode, QStringLiteral("商品编码"), QStringLiteral("SpCode")},
            {Box::GoodsName, QStringLiteral("商品名称"), QStringLiteral("SpName")},
            {Box::GoodsSpec, QStringLiteral("规格型号"), QStringLiteral("SpKg")},
            {Box::Warehouse, QStringLiteral("按仓库查"), QStringLiteral("CKid")}};
}

SalesReport make(const char* cls, const char* menu, const char* title, const char* typeCaption, const char* sales, const char* returns,
                 const char* error, TBillType print, SalesPeriod p)
{
    // Titles and types are converted as UTF-8 because they are Chinese literals, while class and
    // menu names are read as Latin-1. Each report gets both descriptors: sales over SXCH and
    // negated returns over SXTH.
    return {QString::fromLatin1(cls), QString::fromLatin1(menu), QString::fromUtf8(title), QString::fromUtf8(typeCaption),
            {QString::fromUtf8(sales), QString::fromUtf8(returns)}, QString::fromUtf8(error), print, p, salesBoxes(),
            salesQuery(p, false), salesQuery(p, true)};
}

} // namespace

const QList<SalesReport>& salesReports()
{
    // Built on the first call and kept for the program's life, so the pointers salesReport hands
    // out stay valid.
    static const QList<SalesReport> all = {
        make("TfrmDaySale", "mmDaySaleReport", "每日销售报表", "日报表类型", "销售出货日报表", "销售退货日报表", "生成日销售报表错误：", btDayReport,
             SalesPeriod::Day),
        make("TfrmMonthSale", "mmMonthSaleReport", "月度销售报表", "月度报表类型", "销售出货月报表", "销售退货月报表", "生成月销售报表错误,请重试：",
             btMonthReport, SalesPeriod::Month),
        make("TfrmYearSale", "mmYearSaleReport", "年终销售报表", "年终报表类型", "销售出货年终报表", "销售退货年终报表", "生成年终销售报表错误：",
             btYearReport, SalesPeriod::Year),
    };
    return all;
}

const SalesReport* salesReport(const QString& className)
{
    // A linear search over the three entries; returns nullptr when no class name matches.
    for (const SalesReport& r : salesReports())
        if (r.className == className) return &r;
    return nullptr;
}

Conditions salesConditions(const SalesReport& report, const ReportFilter& filter)
{
    Q_UNUSED(report);
    Conditions c;
    // Period and audit state go into the statement, so they filter lines before grouping.
    c.statementPeriod(filter.from, filter.to).statementAudit(filter.audit);
    for (const StatementBox& b : kSalesBoxes) {
        const QString text = filter.boxes.value(b.box).trimmed();
        const QString name = QString::fromLatin1(b.name);
        // A box counts as used only when its trimmed text is non-empty.
        bool used = !text.isEmpty();
        QVariant value = text;
        // The Party box binds the code codeOfItem takes from the text, not the text itself.
        if (b.box == Box::Party) value = codeOfItem(text);
        if (b.box == Box::Warehouse) {
            const auto id = idOfItem(text);
            // A damaged choice matches no warehouse rather than all.
            value = id.value_or(-1);
            if (!used) value = 0;
        }
        // Both parameters are bound for every box, used or not, because the statement from boxSql
        // names all of them. An unused value is 0 for the warehouse and an empty string otherwise,
        // and its u-flag of 0 makes the value irrelevant.
        c.statementValue(QStringLiteral("u") + name, used ? 1 : 0);
        c.statementValue(name, used ? value : (b.box == Box::Warehouse ? QVariant(0) : QVariant(QString())));
    }
    return c;
}

const QueryDescriptor& customerRanking()
{
    // Built once on the first call by an immediately invoked lambda.
    static const QueryDescriptor q = [] {
        QueryDescriptor d;
        // One inner query per bill table, grouped by customer and audit flag. The flag becomes the
        // text AuditState so the outer query can group and show it.
        const auto part = [](const char* table, const char* sign) {
            return QStringLiteral("SELECT a.UnitCode, a.TheUnit, CASE WHEN a.IsSH THEN '已审核' ELSE '未审核' END AS AuditState, "
                                  "%1%2 AS SumQty, %1%3 AS SumMoney FROM %4 a INNER JOIN %4_2 b ON a.BillCode=b.BillCode WHERE %5 "
                                  "GROUP BY a.UnitCode, a.TheUnit, a.IsSH")
                .arg(QLatin1String(sign), exactSum(QStringLiteral("b.SpQty")), exactSum(QStringLiteral("b.SpMoney")), QLatin1String(table),
                     periodSql(QStringLiteral("a.dDate")));
        };
        // The outer query adds sales and negated returns per customer and audit state, so 100 sold
        // and 30 returned give 70. UNION ALL keeps rows that happen to be identical in both parts.
        d.select = QStringLiteral("SELECT k.UnitCode, k.TheUnit, k.AuditState, SUM(k.SumQty) AS SumQty, SUM(k.SumMoney) AS SumMoney FROM (")
                   + part("SXCH", "") + QStringLiteral(" UNION ALL ") + part("SXTH", "0 - ")
                   + QStringLiteral(") k GROUP BY k.UnitCode, k.TheUnit, k.AuditState");
        d.columns = {{QStringLiteral("UnitCode"), QStringLiteral("客户简码"), grid::ColumnKind::Text},
                     {QStringLiteral("TheUnit"), QStringLiteral("客户名称"), grid::ColumnKind::Text},
                     {QStringLiteral("AuditState"), QStringLiteral("审核状态"), grid::ColumnKind::Text},
                     {QStringLiteral("SumQty"), QStringLiteral("销售量"), grid::ColumnKind::Count},
                     {QStringLiteral("SumMoney"), QStringLiteral("销售额"), grid::ColumnKind::Money}};
        d.tieBreak = {QStringLiteral("UnitCode"), QStringLiteral("TheUnit"), QStringLiteral("AuditState")};
        d.grouped = true;
        d.footer = {QStringLiteral("SumQty"), QStringLiteral("SumMoney")};
        return d;
    }();
    return q;
}

QList<ConditionBox> customerRankingBoxes()
{
    return {{Box::Party, QStringLiteral("往来单位"), QStringLiteral("UnitCode")}};
}

Conditions customerRankingConditions(const ReportFilter& filter)
{
    Conditions c;
    c.statementPeriod(filter.from, filter.to);
    addBoxConditions(c, customerRankingBoxes(), filter);
    // Unlike the sales reports, the audit choice is matched against the AuditState text the query
    // produces rather than bound into the statement.
    if (filter.audit != AuditChoice::All)
        c.equals(QStringLiteral("AuditState"), filter.audit == AuditChoice::Audited ? QStringLiteral("已审核") : QStringLiteral("未审核"));
    return c;
}

QStringList monthPeriods()
{
    // Each entry here is one that periodOf recognises.
    return {QStringLiteral("本月"), QStringLiteral("上月"), QStringLiteral("下月"), QStringLiteral("近2月"), QStringLiteral("近6月"),
            QStringLiteral("今年"), QStringLiteral("上半年"), QStringLiteral("下半年")};
}

QStringList yearPeriods()
{
    QStringList l = {QStringLiteral("今年"), QStringLiteral("去年")};
    // Adds 近2年 through 近10年, nine entries after 今年 and 去年.
    for (int n = 2; n <= 10; ++n) l << QStringLiteral("近%1年").arg(n);
    return l;
}

std::pair<QDate, QDate> periodOf(const QString& entry, const QDate& today, const QDate& currentEnd)
{
    // month gives the first and last day of the month that holds d.
    const auto month = [](const QDate& d) { return std::pair{QDate(d.year(), d.month(), 1), QDate(d.year(), d.month(), d.daysInMonth())}; };
    const QDate first(today.year(), today.month(), 1);
    const QDate endOfMonth(today.year(), today.month(), today.daysInMonth());
    if (entry == QStringLiteral("本月")) return month(today);
    // 上月 and 下月 step from the current end date rather than from today. If the caller passes the
    // previous choice's end back in, each choice moves one month further.
    if (entry == QStringLiteral("上月")) return month(QDate(currentEnd.year(), currentEnd.month(), 1).addMonths(-1));
    if (entry == QStringLiteral("下月")) return month(QDate(currentEnd.year(), currentEnd.month(), 1).addMonths(1));
    // 近2月 runs from the first of last month to the end of this month. 近6月 starts on the first of
    // the month five months back, six months in all.
    if (entry == QStringLiteral("近2月")) return {first.addMonths(-1), endOfMonth};
    if (entry == QStringLiteral("近6月")) return {first.addMonths(-5), endOfMonth};
    if (entry == QStringLiteral("今年")) return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    if (entry == QStringLiteral("上半年")) return {QDate(today.year(), 1, 1), QDate(today.year(), 6, 30)};
    if (entry == QStringLiteral("下半年")) return {QDate(today.year(), 7, 1), QDate(today.year(), 12, 31)};
    if (entry == QStringLiteral("去年")) return {QDate(today.year() - 1, 1, 1), QDate(today.year() - 1, 12, 31)};
    if (entry.startsWith(QStringLiteral("近")) && entry.endsWith(QStringLiteral("年"))) {
        // The number sits between the first and last character. For 近3年, n = 3, giving January 1
        // two years before today's year through December 31 of this year.
        const int n = entry.mid(1, entry.size() - 2).toInt();
        if (n >= 2) return {QDate(today.year() - n + 1, 1, 1), QDate(today.year(), 12, 31)};
    }
    // An unknown entry, or a 近…年 entry whose number is not 2 or more, gives a pair of null dates.
    return {QDate(), QDate()};
}

} // namespace kv::queries
