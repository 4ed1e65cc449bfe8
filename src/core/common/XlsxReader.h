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
};

// Reads the first worksheet (shared strings, inline strings, numbers and booleans as
// written; formulas by their cached value). Throws std::runtime_error with the reason
// when the file is not an .xlsx workbook or cannot be read.
XlsxSheet readFirstXlsxSheet(const QString& path);

} // namespace kv
