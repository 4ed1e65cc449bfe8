/*
 * Turns a line's cell texts into its discounted price and amount, both as formatted text; a cell
 * that fails to parse counts as zero.
 */
#include "trade/LineMath.h"

namespace kv::trade {

Currency cellNumber(const QString& text) { return Currency::parse(text).value_or(Currency()); }

DiscountedLine discountedLine(const QString& qty, const QString& price, const QString& jk,
                              const QString& priceFormat, const QString& moneyFormat)
{
    DiscountedLine l;
    l.jkPrice = (cellNumber(price) * cellNumber(jk)).format(priceFormat);
    // Uses the price as already formatted, so its rounding carries into the amount.
    l.amount = lineAmount(qty, l.jkPrice, moneyFormat);
    return l;
}

QString lineAmount(const QString& qty, const QString& price, const QString& moneyFormat)
{
    return (cellNumber(qty) * cellNumber(price)).format(moneyFormat);
}

} // namespace kv::trade
