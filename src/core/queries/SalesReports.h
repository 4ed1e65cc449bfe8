#pragma once
#include "queries/ReportConditions.h"
#include "reports/BillType.h"

namespace kv::queries {

// The day, month and year sales reports: the lines of sales-out bills (or, as the other
// report type, of sales-return bills with their figures negated) totalled per period,
// warehouse and goods. The period key carries the year on both engines: "2026-12-31",
// "2026-12", "2026".
enum class SalesPeriod { Day, Month, Year };

struct SalesReport {
    QString className;   // "TfrmDaySale"
    QString menuItem;    // "mmDaySaleReport"
    QString title;       // "每日销售报表"
    QString typeCaption; // "日报表类型"
    QStringList types;   // "销售出货日报表", "销售退货日报表"
    QString errorText;
    TBillType printKind;
    SalesPeriod period;
    QList<ConditionBox> boxes;
    QueryDescriptor sales;   // over SXCH
    QueryDescriptor returns; // over SXTH, negated
};
const QList<SalesReport>& salesReports();
const SalesReport* salesReport(const QString& className);

// The period, the boxes and the audit state ("审核状态": 已审核 or 未审核, All when not
// ticked) bound into the statement: they narrow the lines before they are totalled.
Conditions salesConditions(const SalesReport& report, const ReportFilter& filter);

// "客户销售排行榜": per customer and audit state, sales minus returns of the period.
const QueryDescriptor& customerRanking();
QList<ConditionBox> customerRankingBoxes();
Conditions customerRankingConditions(const ReportFilter& filter);

// The period lists: "本月" … "下半年" of the month report, "今年" … "近10年" of the year
// report. The dates an entry sets, given today and the current end date.
QStringList monthPeriods();
QStringList yearPeriods();
std::pair<QDate, QDate> periodOf(const QString& entry, const QDate& today, const QDate& currentEnd);

} // namespace kv::queries
