#pragma once
#include "reports/BillType.h"
#include "reports/ReportSource.h"

namespace kv::reports {

// Prints a list's rows through its form into a PDF file, without a window (the command
// line): the form's units layout first where the rows carry the goods' own units. Throws
// ReportError (no template, a template that does not fit) or db::DbError.
void writeListPdf(Tdm& tdm, TBillType listForm, DataSet rows, const ReportPeriod& period, const QString& pdfPath);

} // namespace kv::reports
