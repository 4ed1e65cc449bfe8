#pragma once
#include <QHash>
#include <QString>

namespace kv {

// What cells of an .xls sheet show that FreeXL does not give, by (0-based row, 0-based
// column), for the sheet of that name: the value a formula last gave (FreeXL reads it as
// empty; numbers and text, TRUE/FALSE for flags, nothing for errors), and a whole number
// formatted with zeros ("00000") with the zeros it shows. Empty when the file cannot be
// read this way; never throws. Reads the compound file itself, bounded by its size.
QHash<std::pair<int, int>, QString> xlsShownValues(const QString& path, const QString& sheetName);

// Whether the file's workbook stream is whole: every sector it names is in the file, the
// stream is as long as its entry says, and its records follow one another to the end, each
// no longer than a BIFF8 record may be. A damaged file fails this before it reaches FreeXL,
// which trusts those lengths. True also for a file without a workbook stream (an encrypted
// .xlsx), which FreeXL refuses by itself.
bool xlsStreamSound(const QString& path);

} // namespace kv
