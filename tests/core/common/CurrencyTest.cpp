/*
 * Tests Currency as a fixed-point count of ten-thousandths, so 12.34 has the raw value 123400.
 * Covers parsing, including full-width digits; the range of ±99,999,999,999.9999, which throws
 * CurrencyRangeError when exceeded; and half-away-from-zero rounding of products and quotients.
 * Also covers display formats and conversion from doubles and variants, and MoneyToChinese's
 * uppercase amount in words.
 */
#include "common/Currency.h"

#include <gtest/gtest.h>
#include <functional>

using kv::Currency;

namespace {

// Dereferences the parse result, so it is only for valid literals.
Currency C(const char* s) { return *Currency::parse(QString::fromUtf8(s)); }

TEST(Currency, ParsesAndRejects)
{
    struct Case { const char* in; std::optional<int64_t> raw; };
    // A fifth decimal rounds half away from zero: 0.00005 becomes raw 1, and 0.00004 becomes 0.
    const Case cases[] = {
        {"12.34", 123400}, {"-12.34", -123400}, {" 5 ", 50000}, {"1,234.5", 12345000},
        {"￥8", 80000}, {"0.00005", 1}, {"-0.00005", -1}, {"0.00004", 0}, {".5", 5000},
        {"", std::nullopt}, {"abc", std::nullopt}, {"1.2.3", std::nullopt}, {"-", std::nullopt},
        {"99999999999999999999", std::nullopt},
        // Full-width forms an input method types are the same number.
        {"１０", 100000}, {"１２．５", 125000}, {"－３", -30000}, {"＋３", 30000}, {"１，２３４", 12340000},
        // Other scripts' digits are not numbers here.
        {"١٠", std::nullopt}, {"߁", std::nullopt}, {"𝟏𝟎", std::nullopt}, {"①", std::nullopt}, {"五", std::nullopt},
        // The range: ±99,999,999,999.9999, checked after rounding.
        {"99999999999.9999", 999999999999999}, {"-99999999999.9999", -999999999999999},
        {"100000000000", std::nullopt}, {"99999999999.99995", std::nullopt}, {"-100000000000", std::nullopt},
    };
    for (const Case& c : cases) {
        auto v = Currency::parse(QString::fromUtf8(c.in));
        ASSERT_EQ(v.has_value(), c.raw.has_value()) << c.in;
        if (v) EXPECT_EQ(v->raw(), *c.raw) << c.in;
    }
}

TEST(Currency, TheRangeIsReportedNotWrapped)
{
    // The flag tells a too-large number from a non-number, and it is reset to false on the latter.
    bool outOfRange = false;
    EXPECT_FALSE(Currency::parse("100000000000", &outOfRange));
    EXPECT_TRUE(outOfRange);
    EXPECT_FALSE(Currency::parse("abc", &outOfRange));
    EXPECT_FALSE(outOfRange);

    const Currency max = Currency::max();
    const Currency unit = C("0.0001");
    const std::function<Currency()> overflowing[] = {
        [&] { return max + unit; },
        [&] { return -max - unit; },
        [&] { return C("100000000") * C("100000000"); },  // 10^16
        [&] { return C("-100000000") * C("100000000"); },
        [&] { return max * int64_t(2); },
        [&] { return C("100000000") / C("0.0001"); },      // 10^12
        [&] { Currency c = max; c += unit; return c; },
        [&] { Currency c = -max; c -= unit; return c; },
        [&] { return Currency::fromInt(INT64_MAX / 1000); },
        [&] { return Currency::fromRaw(INT64_MIN).abs(); },
        [&] { return -Currency::fromRaw(INT64_MIN); },
        [&] { return max.rounded(0); },                     // 100000000000
    };
    for (size_t i = 0; i < std::size(overflowing); ++i) EXPECT_THROW(overflowing[i](), kv::CurrencyRangeError) << i;
    // Stepping back down to the maximum does not throw.
    EXPECT_EQ((max - unit + unit), max);
    // 33333333333.3333 × 3 lands exactly on the maximum.
    EXPECT_EQ((C("33333333333.3333") * C("3")).toSqlText(), "99999999999.9999");
    // A stored figure is read as it is, never as 0, even when out of range.
    EXPECT_EQ(Currency::fromVariant(QVariant(QStringLiteral("200000000000.5"))).raw(), 2000000000005000);
    EXPECT_EQ(Currency::fromVariant(QVariant(2.5e11)).raw(), 2500000000000000);
}

TEST(Currency, RoundsHalfAwayFromZeroInProductsAndQuotients)
{
    EXPECT_EQ((C("0.0001") * C("0.5")).raw(), 1);    // 0.00005 → 0.0001
    EXPECT_EQ((C("-0.0001") * C("0.5")).raw(), -1);
    // 33.3333... is cut to four places, while 66.6666... rounds up to 66.6667.
    EXPECT_EQ((C("100") / C("3")).toSqlText(), "33.3333");
    EXPECT_EQ((C("200") / C("3")).toSqlText(), "66.6667");
    EXPECT_EQ((C("-200") / C("3")).toSqlText(), "-66.6667");
    // Dividing by zero yields zero rather than throwing.
    EXPECT_TRUE((C("5") / Currency()).isZero());
    // toString drops trailing zeros, whereas toSqlText keeps four places.
    EXPECT_EQ((C("12.5") * C("3")).toString(), "37.5");
}

TEST(Currency, SumsAreExactWhereDoublesDrift)
{
    Currency sum;
    double d = 0;
    // A thousand additions of 0.1 stay exactly 100, while the double total does not.
    for (int i = 0; i < 1000; ++i) { sum += C("0.1"); d += 0.1; }
    EXPECT_EQ(sum, C("100"));
    EXPECT_NE(d, 100.0);
}

TEST(Currency, FormatsByDisplayFormat)
{
    // The format rounds half away from zero: 1234.565 becomes 1234.57, and -1234.565 becomes
    // -1234.57.
    EXPECT_EQ(C("1234.565").format("0.00"), "1234.57");
    EXPECT_EQ(C("-1234.565").format("0.00"), "-1234.57");
    EXPECT_EQ(C("1234.5").format("0."), "1235");
    EXPECT_EQ(C("1234567.5").format("#,##0.00"), "1,234,567.50");
    // A value that rounds to zero is shown without a minus sign.
    EXPECT_EQ(C("-0.001").format("0.00"), "0.00");
    EXPECT_EQ(C("3").format("0.0000"), "3.0000");
    EXPECT_EQ(Currency::fromDouble(1.00005).toSqlText(), "1.0001");
    // The double sum 0.30000000000000004 rounds to 0.3000.
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2).toSqlText(), "0.3000");
    EXPECT_EQ(Currency::fromVariant(QVariant("33.3333")).raw(), 333333);
    EXPECT_TRUE(Currency::fromVariant(QVariant()).isZero());
}

} // namespace

#include "common/MoneyToChinese.h"

namespace {

// Every position down to the fen is written, zeros included.
TEST(MoneyToChinese, WritesEveryPosition)
{
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"100", "壹佰零拾零元零角零分"},
        {"1234.5", "壹仟贰佰叁拾肆元伍角零分"},
        {"-5", "负伍元零角零分"},
        {"0", "零元零角零分"},
        {"0.005", "零元零角壹分"},
        {"1000000000", "壹十零亿零仟零佰零拾零万零仟零佰零拾零元零角零分"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kv::MoneyToChinese(*kv::Currency::parse(QString::fromUtf8(c.in))), QString::fromUtf8(c.out)) << c.in;
    // The extremes of the raw count have words too (10^12 and more repeat the top unit).
    for (const int64_t raw : {INT64_MIN, INT64_MAX}) {
        const QString words = kv::MoneyToChinese(Currency::fromRaw(raw));
        EXPECT_EQ(words.startsWith(QString::fromUtf8("负")), raw < 0);
        EXPECT_TRUE(words.endsWith(QString::fromUtf8("柒元伍角捌分"))) << words.toStdString();
    }
}

} // namespace
