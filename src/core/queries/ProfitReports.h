#pragma once
#include "queries/ReportConditions.h"

namespace kv::queries {

// Gross profit of the period's audited sales net of returns, valued at each goods' average
// cost in its warehouse today (read by a join, 0 without a stock row); bill discounts are
// not spread over the lines.
enum class ProfitBy { Goods, Customer, Employee };

struct ProfitReport {
    ProfitBy by;
    QString className, menuItem, title, errorText;
    QList<ConditionBox> boxes;
    QueryDescriptor query;
};
const QList<ProfitReport>& profitReports();

// What the windows tell the user about the figures.
QString profitHelpText();

Conditions profitConditions(const ProfitReport& report, const ReportFilter& filter);

} // namespace kv::queries
