#pragma once
#include <QString>

namespace kv {

// How a cell style shows a number: as a date, as a whole number padded with zeros to a
// width ("00000"), or as written. Both workbook formats describe styles by a format id
// (built-in below 164) and, for custom ones, a format code.
struct NumberLook {
    bool date = false;
    int zeroWidth = 0;
};

NumberLook numberLook(int formatId, const QString& formatCode);

// A number as its style shows it: a date as yyyy-mm-dd (and " hh:mm:ss" when it has a
// time), a zero-padded code with its zeros. Empty when the style shows it as written.
QString shownNumber(double value, const NumberLook& look, bool date1904);

// A number as written: whole numbers without a fraction, others with the digits a double
// holds; nothing for infinities and NaN.
QString plainNumber(double value);

} // namespace kv
