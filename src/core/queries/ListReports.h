#pragma once
#include "grid/SqlTableModel.h"
#include "grid/QueryDescriptor.h"
#include "reports/BillType.h"
#include "reports/DataSet.h"
#include "reports/ListTemplates.h"

#include <optional>

namespace kv::queries {

// The list kinds that ship a printed form, each with the report whose columns make it:
// the reports of the registry that print, in its order.
struct ListReport {
    TBillType type;
    QString title;                              // printed under the company name
    const QueryDescriptor* query;               // held by the report's own table
    bool withPeriod = true;
    const QueryDescriptor* unitsQuery = nullptr; // the units form's columns; none without one
};
const QList<ListReport>& listReports();
const ListReport* listReport(TBillType type);

// The shipped form of a list kind, made from its report's columns and footer.
reports::ReportTemplate listReportTemplate(TBillType type);
// The shipped units form of a list kind (unitsLayout), from the columns its window
// shows in a set with units; nullopt for a kind without one.
std::optional<reports::ReportTemplate> listUnitsTemplate(TBillType type);

// The rows of an open list as the report engine reads them: every column shown, titled
// as in the grid, in the order shown, read from the database a run at a time while the
// pages are made, so the model must stay open until printing ends. Throws db::DbError.
reports::DataSet modelRows(const grid::SqlTableModel& model);

} // namespace kv::queries
