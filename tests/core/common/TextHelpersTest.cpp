/*
 * Table tests for the small helpers: texts made of an ID and a name joined by ')', splitting at
 * separators, cutting a SQL text at WHERE, normalising numbers, checking dates, version strings,
 * and the guards for control characters, spreadsheet formulas and UTF-8. Each case prints its
 * input when it fails.
 */
#include "common/DateHelpers.h"
#include "common/TextHelpers.h"
#include "common/VersionInfo.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

TEST(TextHelpers, LeadIdOfIdNameTexts)
{
    // The text before the first ')' is trimmed and read as an integer. With no ')' the result is
    // -1. A prefix that is empty, not a whole number, or as large as 99999999999 throws.
    EXPECT_EQ(GetLeadID(U("12)张三")), 12);
    EXPECT_EQ(GetLeadID(U("3)工商银行)6222")), 3);
    EXPECT_EQ(GetLeadID(U(" 7 )总仓")), 7);
    EXPECT_EQ(GetLeadID(U("张三")), -1);
    EXPECT_EQ(GetLeadID(QString()), -1);
    for (const char* bad : {")张三", "K0001)张三", "1.5)x", "99999999999)x"})
        EXPECT_THROW(GetLeadID(U(bad)), NotANumberError) << bad;
    // NotANumberError is caught here as std::invalid_argument, and its message quotes the prefix
    // that failed.
    try {
        GetLeadID(U("abc)x"));
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "“abc”不是有效的数字");
    }
}

TEST(TextHelpers, PartsOfIdNameTexts)
{
    struct Case { const char* text; const char* middle; const char* tail; };
    // The middle part lies between the first and second ')', and the tail is everything after the
    // second. A missing separator gives empty parts.
    const Case cases[] = {
        {"3)工商银行)6222", "工商银行", "6222"},
        {"3)工商银行)", "工商银行", ""},
        {"3)工商银行", "", ""},
        {"3)a)b)c", "a", "b)c"},
        {"))", "", ""},
        {"无", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetMiddlePart(U(c.text)), U(c.middle)) << c.text;
        EXPECT_EQ(GetTailPart(U(c.text)), U(c.tail)) << c.text;
    }
}

TEST(TextHelpers, TextBeforeAndAfterSeparator)
{
    struct Case { const char* text; const char* sep; const char* before; const char* after; };
    // Only the first occurrence splits the text. A missing or empty separator gives empty text on
    // both sides.
    const Case cases[] = {
        {"K00001)张三", ")", "K00001", "张三"},
        {"K00001)张三)x", ")", "K00001", "张三)x"},
        {"张三", ")", "", ""},
        {")张三", ")", "", "张三"},
        {"a--b", "--", "a", "b"},
        {"abc", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetTextBefore(U(c.text), U(c.sep)), U(c.before)) << c.text;
        EXPECT_EQ(GetTextAfter(U(c.text), U(c.sep)), U(c.after)) << c.text;
    }
}

TEST(TextHelpers, StripWhereCutsAndUpperCases)
{
    // The text is cut at the first where, in any case, and only the part kept is upper-cased.
    // Without a where, the text comes back unchanged, even in lower case.
    EXPECT_EQ(StripWhere(U("select a from b where x=1")), U("SELECT A FROM B "));
    EXPECT_EQ(StripWhere(U("SELECT * FROM T Where 1=1 WHERE 2=2")), U("SELECT * FROM T "));
    EXPECT_EQ(StripWhere(U("select a from b")), U("select a from b"));
}

TEST(TextHelpers, SplitToListSkipsEmptyPiecesButKeepsTheLast)
{
    struct Case { const char* text; const char* sep; QStringList pieces; };
    // Pieces are upper-cased, and the separator matches in any case. Empty pieces are dropped
    // except the last one, so an empty text gives one empty piece.
    const Case cases[] = {
        {"单据金额,优惠金额", ",", {U("单据金额"), U("优惠金额")}},
        {"a,,b", ",", {"A", "B"}},
        {",a,", ",", {"A", ""}},
        {"", ",", {""}},
        {"aXbxc", "x", {"A", "B", "C"}},
        {"ab", "", {"AB"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitToList(U(c.text), U(c.sep)), c.pieces) << c.text;
}

TEST(TextHelpers, NormalizeNumberText)
{
    struct Case { const char* in; const char* out; };
    // Valid numbers come back trimmed and in shortest form, with exponents written out and -0 as
    // 0. Anything that does not parse becomes 0, including text with thousands separators, inf and
    // nan.
    const Case cases[] = {
        {"12.50", "12.5"}, {" 7 ", "7"}, {"-0.10", "-0.1"}, {"1e3", "1000"}, {"0.1", "0.1"},
        {"1000000", "1000000"}, {"-0", "0"}, {"", "0"}, {"abc", "0"}, {"1,234", "0"},
        {"12a", "0"}, {"inf", "0"}, {"nan", "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalizeNumberText(U(c.in)), U(c.out)) << c.in;
}

TEST(DateHelpers, IsDateTextAcceptsOnlyRealDatesInTheProgramsForm)
{
    // Only a zero-padded yyyy-MM-dd that is a real calendar date passes, and surrounding spaces
    // are allowed. So 2016-02-29 passes but 2015-02-29 fails.
    for (const char* good : {"2015-03-12", " 2015-03-12 ", "2016-02-29", "2015-12-31"})
        EXPECT_TRUE(IsDateText(U(good))) << good;
    for (const char* bad : {"", "2015-3-12", "2015/03/12", "20150312", "2015-02-29", "2015-13-01",
                            "2015-00-10", "2015-03-12 10:00:00", "12-03-2015", "abcd-ef-gh"})
        EXPECT_FALSE(IsDateText(U(bad))) << bad;
}

TEST(DateHelpers, LastDayOfMonth)
{
    EXPECT_EQ(LastDayOfMonth(QDate(2015, 2, 10)), QDate(2015, 2, 28));
    EXPECT_EQ(LastDayOfMonth(QDate(2016, 2, 1)), QDate(2016, 2, 29));
    EXPECT_EQ(LastDayOfMonth(QDate(2015, 12, 31)), QDate(2015, 12, 31));
    EXPECT_EQ(LastDayOfMonth(QDate(2015, 4, 30)), QDate(2015, 4, 30));
}

TEST(VersionInfo, FullTextAndMajorMinor)
{
    EXPECT_EQ(GetFileVersionText(), QStringLiteral(KV_VERSION));
    const QStringList parts = GetFileVersionText().split(QLatin1Char('.'));
    ASSERT_GE(parts.size(), 2);
    // GetVersionNumber is the first two dot-separated parts of KV_VERSION.
    EXPECT_EQ(GetVersionNumber(), parts[0] + QLatin1Char('.') + parts[1]);
}

// Names and codes are one line; a spreadsheet opening a CSV list runs no formula from it;
// bytes that are not UTF-8 are found where they start.
TEST(TextHelpers, ControlCharactersFormulasAndUtf8)
{
    struct Ctl { QString text; bool lineBreaksAllowed, refused; };
    // Without lineBreaksAllowed, \n, a tab, DEL and U+0085 are refused. With it, \n passes, but
    // NUL and U+2028 are still refused.
    const Ctl controls[] = {{"总仓", false, false}, {"a\nb", false, true}, {"a\nb", true, false}, {"a\tb", false, true},
                            {QString::fromUtf8("a\0b", 3), true, true}, {QString(QChar(0x2028)), true, true},
                            {QString(QChar(0x85)), false, true}, {"a\x7f", false, true}};
    for (const Ctl& c : controls) EXPECT_EQ(hasControlCharacters(c.text, c.lineBreaksAllowed), c.refused) << c.text.toStdString();

    // Text starting with =, + or @ or a tab gets a leading apostrophe. A leading - does too,
    // unless the whole text is a plain number.
    const std::pair<const char*, const char*> formulas[] = {
        {"=HYPERLINK(\"x\")", "'=HYPERLINK(\"x\")"}, {"+1", "'+1"}, {"@SUM(A1)", "'@SUM(A1)"}, {"\tx", "'\tx"},
        {"-2+3", "'-2+3"}, {"-12.5", "-12.5"}, {"雪碧", "雪碧"}, {"", ""}};
    for (const auto& [in, out] : formulas) EXPECT_EQ(formulaSafeText(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;

    // The result is the index of the first byte of the first invalid sequence, or -1 if every byte
    // is valid. For example, a\xff gives 1, and a sequence cut short after ab gives 2.
    const std::pair<QByteArray, qsizetype> utf8[] = {
        {"abc", -1}, {"\xe4\xb8\xad", -1}, {"a\xff", 1}, {"\xc0\xaf", 0}, {"\xe0\x80\xaf", 0}, {"\xed\xa0\x80", 0},
        {"\xf4\x90\x80\x80", 0}, {"ab\xe4\xb8", 2}, {"\xf0\x9f\x98\x80", -1}};
    for (const auto& [bytes, bad] : utf8) EXPECT_EQ(firstInvalidUtf8(bytes), bad) << bytes.toHex().constData();
}

} // namespace
