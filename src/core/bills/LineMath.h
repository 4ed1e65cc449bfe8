#pragma once
#include "common/Currency.h"

#include <QString>

namespace kv::bills {

// The number typed in a grid cell or field; text that is not a number counts as 0.
Currency cellNumber(const QString& text);

// A discounted line as the entry window shows it: the price after discount is the price
// times the discount written in the price format, and the amount is the quantity times
// that written price, in the money format (3 × 10.555 × 0.9 with two decimals: 9.50 and
// 28.50, not 28.4985).
struct DiscountedLine {
    QString jkPrice;
    QString amount;
};
DiscountedLine discountedLine(const QString& qty, const QString& price, const QString& jk,
                              const QString& priceFormat, const QString& moneyFormat);

// An undiscounted line (stock bills): quantity × price in the money format.
QString lineAmount(const QString& qty, const QString& price, const QString& moneyFormat);

// A stored number in a display format, unless the format would change it: a bill saved
// again must keep what was stored.
QString shownNumber(Currency v, const QString& format);

} // namespace kv::bills
