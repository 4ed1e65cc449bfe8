#pragma once
#include "reports/ReportEngine.h"

namespace kv::reports {

// Exports of the data behind a report (not of its layout): the rows of "从表"; the page
// also shows the fields of a bill's "主表" row. Each throws ReportError when the file
// cannot be written.

// Excel workbook (.xlsx) of the rows of "从表", amounts in the MoneySet format.
void exportXlsx(const ReportData& data, const QString& path);
// UTF-8 with a byte-order mark so that Excel reads the Chinese; rows of "从表" only.
void exportCsv(const DataSet& rows, const QString& path);
// A page with the bill's fields and a table of the rows.
void exportHtml(const ReportData& data, const QString& title, const QString& path);

// The heading of a column: its caption when it has one, else its name.
QString columnTitle(const DataSet::Column& c);

} // namespace kv::reports
