#pragma once
#include <QHash>
#include <QString>

namespace kv {

// The values an .xls workbook keeps for its formula cells (FreeXL reads them as empty), by
// (0-based row, 0-based column), for the sheet of that name; text and numbers as a cell
// shows them, TRUE/FALSE for flags, nothing for errors. Empty when the file cannot be read
// this way; never throws. Reads the compound file itself, bounded by the file's size.
QHash<std::pair<int, int>, QString> xlsFormulaValues(const QString& path, const QString& sheetName);

} // namespace kv
