#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace kv {

// The cells of one worksheet of an .xlsx workbook as text, row by row. Rows keep their
// number in the sheet (1-based) so that messages can name them; empty rows are left out
// and each row is as long as its last non-empty cell.
struct XlsxSheet {
    QString name;
    QList<QStringList> rows;
    QList<int> rowNumbers;
    bool date1904 = false; // the workbook counts date serials from 1904 (Mac workbooks)
};

// Reads the first worksheet (shared strings, inline strings, numbers and booleans as
// written; formulas by their cached value). Throws std::runtime_error with the reason
// when the file is not an .xlsx workbook or cannot be read.
// Numbers keep their digits, except that a date-formatted number reads as yyyy-mm-dd
// (with " hh:mm:ss" when it has a time) and a number formatted with zeros ("00000") keeps
// the leading zeros it shows.
XlsxSheet readFirstXlsxSheet(const QString& path);

// The names of the worksheets in the workbook's order.
QStringList listXlsxSheets(const QString& path);
// The worksheet of that name; throws std::runtime_error also when there is none.
XlsxSheet readXlsxSheet(const QString& path, const QString& sheetName);

} // namespace kv
