/*
 * Checks that a line's amount is its quantity times the discounted price as that price is
 * formatted. For example, 10.555 × 0.9 = 9.4995 shows as 9.50 at two places, so 3 lines give
 * 28.50. At four places 3 × 9.4995 = 28.4985, which the money format also rounds to 28.50.
 */
#include "bills/LineMath.h"

#include <gtest/gtest.h>

using namespace kv::bills;

namespace {

TEST(LineMath, AmountUsesThePriceAfterDiscountAsWritten)
{
    struct Case { const char *qty, *price, *jk, *priceFmt, *moneyFmt, *jkPrice, *amount; };
    const Case cases[] = {
        {"3", "10.555", "0.9", "0.00", "0.00", "9.50", "28.50"},
        {"3", "10.555", "0.9", "0.0000", "0.00", "9.4995", "28.50"},
        {"-2", "4", "1", "0.00", "0.00", "4.00", "-8.00"},
        {"1000", "12.5", "1", "0.00", "#,##0.00", "12.50", "12,500.00"},
        {"x", "10", "1", "0.00", "0.00", "10.00", "0.00"}, // unparsable counts as 0
        {"2", "", "0.9", "0.00", "0.", "0.00", "0"},
    };
    for (const Case& c : cases) {
        const DiscountedLine l = discountedLine(c.qty, c.price, c.jk, c.priceFmt, c.moneyFmt);
        EXPECT_EQ(l.jkPrice, c.jkPrice) << c.qty << " " << c.price;
        EXPECT_EQ(l.amount, c.amount) << c.qty << " " << c.price;
    }
    // 4 × 2.345 = 9.38 exactly, so the two-place money format has nothing to round here.
    EXPECT_EQ(lineAmount("4", "2.345", "0.00"), "9.38");
}

} // namespace
