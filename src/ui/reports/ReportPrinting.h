#pragma once
#include "reports/ReportEngine.h"

#include <QPrinter>

namespace kv::ui {

// Sets the printer to the report's paper, full-page coordinates and document name.
void setupPrinter(QPrinter& printer, const reports::ReportTemplate& tpl);

// The system's print dialog over the printer, pages 1..pageCount; true when accepted. The
// dialog knows only the standard papers and hands a form's own paper (241×140 mm) back
// as Letter or A4: that answer keeps the form's paper.
bool runPrintDialog(QPrinter& printer, int pageCount, QWidget* parent);

// Prints the pages the printer asks for (all, or its from/to range). When the printer
// writes a PDF file, the file gets the same searchable text as an exported PDF. Throws
// reports::ReportError.
void printReport(const reports::PreparedReport& report, QPrinter& printer);

} // namespace kv::ui
