#pragma once
#include "common/XlsxReader.h"

#include <QString>
#include <QStringList>

namespace kv {

// One worksheet of a workbook of either format, rows of cell texts as XlsxSheet holds them.
using WorkbookSheet = XlsxSheet;

// Workbooks are told apart by their content, not their name: an Excel 97-2003 .xls
// (BIFF8 in a compound file) or an .xlsx (zip). Both throw
// std::runtime_error with a message naming the file: not a workbook, damaged, protected by
// a password, or no sheet of that name.
QStringList workbookSheets(const QString& path);
WorkbookSheet readWorkbookSheet(const QString& path, const QString& sheetName);

// The same for .xls alone.
QStringList listXlsSheets(const QString& path);
WorkbookSheet readXlsSheet(const QString& path, const QString& sheetName);

} // namespace kv
