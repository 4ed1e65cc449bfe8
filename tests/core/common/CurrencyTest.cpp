#include "common/Currency.h"

#include <gtest/gtest.h>

using kv::Currency;

namespace {

Currency C(const char* s) { return *Currency::parse(QString::fromUtf8(s)); }

TEST(Currency, ParsesAndRejects)
{
    struct Case { const char* in; std::optional<int64_t> raw; };
    const Case cases[] = {
        {"12.34", 123400}, {"-12.34", -123400}, {" 5 ", 50000}, {"1,234.5", 12345000},
        {"￥8", 80000}, {"0.00005", 1}, {"-0.00005", -1}, {"0.00004", 0}, {".5", 5000},
        {"", std::nullopt}, {"abc", std::nullopt}, {"1.2.3", std::nullopt}, {"-", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        auto v = Currency::parse(QString::fromUtf8(c.in));
        ASSERT_EQ(v.has_value(), c.raw.has_value()) << c.in;
        if (v) EXPECT_EQ(v->raw(), *c.raw) << c.in;
    }
}

TEST(Currency, RoundsHalfAwayFromZeroInProductsAndQuotients)
{
    EXPECT_EQ((C("0.0001") * C("0.5")).raw(), 1);    // 0.00005 → 0.0001
    EXPECT_EQ((C("-0.0001") * C("0.5")).raw(), -1);
    EXPECT_EQ((C("100") / C("3")).toSqlText(), "33.3333");
    EXPECT_EQ((C("200") / C("3")).toSqlText(), "66.6667");
    EXPECT_EQ((C("-200") / C("3")).toSqlText(), "-66.6667");
    EXPECT_TRUE((C("5") / Currency()).isZero());
    EXPECT_EQ((C("12.5") * C("3")).toString(), "37.5");
}

TEST(Currency, SumsAreExactWhereDoublesDrift)
{
    Currency sum;
    double d = 0;
    for (int i = 0; i < 1000; ++i) { sum += C("0.1"); d += 0.1; }
    EXPECT_EQ(sum, C("100"));
    EXPECT_NE(d, 100.0);
}

TEST(Currency, FormatsByDisplayFormat)
{
    EXPECT_EQ(C("1234.565").format("0.00"), "1234.57");
    EXPECT_EQ(C("-1234.565").format("0.00"), "-1234.57");
    EXPECT_EQ(C("1234.5").format("0."), "1235");
    EXPECT_EQ(C("1234567.5").format("#,##0.00"), "1,234,567.50");
    EXPECT_EQ(C("-0.001").format("0.00"), "0.00");
    EXPECT_EQ(C("3").format("0.0000"), "3.0000");
    EXPECT_EQ(Currency::fromDouble(1.00005).toSqlText(), "1.0001");
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2).toSqlText(), "0.3000");
    EXPECT_EQ(Currency::fromVariant(QVariant("33.3333")).raw(), 333333);
    EXPECT_TRUE(Currency::fromVariant(QVariant()).isZero());
}

} // namespace

#include "common/MoneyToChinese.h"

namespace {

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
}

} // namespace
