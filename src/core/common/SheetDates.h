#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

namespace kv {

// The moment a spreadsheet date serial stands for. In the 1900 system day 1 is
// 1900-01-01 and day 60 is the 29 February 1900 that never was (kept by spreadsheets for
// compatibility), so it is refused; in the 1904 system day 0 is 1904-01-01. Serials before
// the first day or past the year 9999 give nullopt.
std::optional<QDateTime> sheetSerialDate(double serial, bool date1904);

// A date cell as a person or a spreadsheet wrote it: a serial number (in the workbook's
// system), or text such as "2024-03-05", "2024/3/5", "2024.3.5", "2024年3月5日", each
// optionally followed by a time "hh:mm[:ss]". nullopt when it is none of these.
std::optional<QDateTime> parseSheetDate(const QString& text, bool date1904);

} // namespace kv
