#pragma once
#include "queries/PartnerAccounts.h"
#include "reports/BillType.h"

#include <functional>
#include <optional>

namespace kv::queries {

// What a caller outside the windows (the command line) asks of a report: the conditions
// of its panel in one record.
struct ReportRequest {
    QDate from;
    QDate to;
    AuditChoice audit = AuditChoice::Audited;
    QMap<Box, QString> boxes;
    int type = 0;          // count summaries: the statistic type, from 0
    bool returns = false;  // day, month and year sales: the sales-return report type
    Settlement settlement = Settlement::All;
};

// The statement a request runs and the conditions bound into it.
struct ReportSelection {
    const QueryDescriptor* query = nullptr;
    Conditions conditions;
};

// One report of the program, named once: the window class that shows it, the menu item
// whose rights guard it, its title (the window's and the printed list's), the list form
// it prints with and how a request becomes its statement. The report families' own tables
// (bill details, counts, sales, ...) supply their rows; the few single reports are
// written here.
struct Report {
    QString className;                  // "TfrmSXCHDetail"
    QString menuItem;                   // "mmSXCHDetail"
    QString title;                      // "销售出库明细报表"
    std::optional<TBillType> printKind; // the shipped list form; none for the summaries that do not print
    const QueryDescriptor* query = nullptr; // the first statement: the printed form's columns
    bool withPeriod = true;             // the printed form shows the period
    // Empty for a list printed from its own window only, which the catalogue does not run.
    std::function<ReportSelection(const ReportRequest&)> select;
    // The columns with a stock quantity in the goods' units ("箱/包/瓶") its window shows in a
    // set with units: the units form's (unitsLayout). None for lists without stock.
    const QueryDescriptor* unitsQuery = nullptr;

    bool inCatalogue() const { return bool(select); }
};

// Every report in the order of the menus, the stock view's printed list last.
const QList<Report>& reportRegistry();
// The report shown by the window class className; throws std::invalid_argument for a
// class the registry lacks.
const Report& reportOfWindow(const QString& className);

} // namespace kv::queries
