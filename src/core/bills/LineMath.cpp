/*
 * Line arithmetic on cell text, rounding each figure to its display format before it feeds the
 * next.
 */
#include "bills/LineMath.h"

namespace kv::bills {

Currency cellNumber(const QString& text) { return Currency::parse(text).value_or(Currency()); }

DiscountedLine discountedLine(const QString& qty, const QString& price, const QString& jk,
                              const QString& priceFormat, const QString& moneyFormat)
{
    DiscountedLine l;
    l.jkPrice = (cellNumber(price) * cellNumber(jk)).format(priceFormat);
    l.amount = lineAmount(qty, l.jkPrice, moneyFormat);
    return l;
}

QString lineAmount(const QString& qty, const QString& price, const QString& moneyFormat)
{
    return (cellNumber(qty) * cellNumber(price)).format(moneyFormat);
}

QString shownNumber(Currency v, const QString& format)
{
    if (format.isEmpty()) return v.toString();
    const QString text = v.format(format);
    // The formatted text is used only if it reads back as the same value; otherwise the full
    // stored value is shown.
    return cellNumber(text) == v ? text : v.toString();
}

} // namespace kv::bills
