#pragma once
#include "app/AppContext.h"
#include "reports/BillType.h"
#include "reports/ReportEngine.h"

#include <QDateTime>

namespace kv {
class Tdm;
namespace app { class Settings; }
}

namespace kv::reports {

// The number of lines a printed bill form is laid out for.
inline constexpr int kSumRow = 10;

// The period of the query that prints; bills leave it empty.
struct ReportPeriod {
    QDateTime begin;
    QDateTime end;
};

// The variables of both categories: SumRow, RecordCount (set by the engine), zqBeginDate,
// zqEndDate; CompanyName, CompanyPhone, CompanyFax, CompanyMan, CompanyEmail, CompanyAddress.
QHash<QString, QVariant> standardVariables(const app::CompanyInfo& company, const ReportPeriod& period);
// "MoneySet", "PriceSet" and "CountSet" as the settings give them.
QHash<QString, QString> programFormats(const app::Settings& settings);

// What a bill is printed from: its header ("主表") and lines ("从表") with the variables and
// formats of the data module. The bill kinds read the two (bills/BillPrint).
ReportData billReportData(Tdm& tdm, DataSet header, DataSet lines);
// A list: the rows are "主表" (the current row) and "从表" (all rows).
ReportData listReportData(Tdm& tdm, DataSet rows, int currentRow, const ReportPeriod& period);

} // namespace kv::reports
