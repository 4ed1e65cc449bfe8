#pragma once
#include "reports/BillType.h"
#include "reports/DataSet.h"
#include "reports/ReportSource.h"

#include <QCommandLineOption>

namespace kv::cli {

class CommandContext;

// --out x.pdf of the reports that print through a list template.
const QCommandLineOption& pdfOutOption();

// Prints a report's rows through its form's list template into the file of --out, as the
// window's 打印 lays them out, and says the file written. A usage error for a file that is
// not a .pdf, refused when there is nothing to print.
void writeListPdf(CommandContext& c, TBillType form, const reports::DataSet& rows, const reports::ReportPeriod& period);

} // namespace kv::cli
