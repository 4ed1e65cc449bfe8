/*
 * Drives the report expression language through tables of cases. Each text is parsed into a
 * TextTemplate, bound to an environment built from the sample bill, then evaluated, and the
 * printed string is compared. Bind must come before evaluate; every failure is a ReportError whose
 * Chinese message is checked by substring. Separate tables bound nesting depth and expression
 * length, and a last test covers how single values are displayed.
 */
#include "ReportSamples.h"
#include "app/AppContext.h"
#include "reports/Expression.h"
#include "reports/ReportError.h"
#include "reports/ReportValue.h"
#include "reports/TextTemplate.h"

#include <gtest/gtest.h>
#include <string>

using namespace kv::reports;

namespace {

// detailRow -1 means no current line; format is the display format passed to evaluate, empty for
// none.
struct Case {
    const char* text;     // a report text with bracketed expressions
    const char* expected; // what it prints
    int detailRow = -1;
    const char* format = "";
};

class ExpressionCases : public ::testing::TestWithParam<Case> {};

// The sample bill has 3 lines: amounts 2.5, 5, 7.5.
TEST_P(ExpressionCases, Print)
{
    // The clock is fixed so [Date] and [Time] print 2024-03-09 and 08:30:00.
    kv::app::ScopedClock clock(QDateTime(QDate(2024, 3, 9), QTime(8, 30, 0)));
    const ReportData d = kv::test::sampleBill(3);
    ExprEnv env;
    env.master = &d.master;
    env.detail = &d.detail;
    // Variable names are stored lowercased, which is how [CompanyName] and [companyname] both find
    // the company name.
    for (auto it = d.variables.begin(); it != d.variables.end(); ++it) env.variables.insert(it.key().toLower(), it.value());
    // recordcount 3 supplies [RecordCount] and the IIf case, where 3 > 2 gives 多.
    env.variables.insert(QStringLiteral("recordcount"), number(kv::Currency::fromInt(3)));
    env.namedFormats = d.namedFormats;
    env.detailRow = GetParam().detailRow;
    // Line is one-based, so detailRow 1 prints [Line] as 2, and [Sum(Line)] over three lines gives
    // 1+2+3 = 6.
    env.line = GetParam().detailRow + 1;
    env.page = 2;
    env.totalPages = 5;
    TextTemplate t = TextTemplate::parse(QString::fromUtf8(GetParam().text));
    t.bind(env);
    EXPECT_EQ(t.evaluate(env, QString::fromUtf8(GetParam().format)).toStdString(), std::string(GetParam().expected)) << GetParam().text;
}

// Worked values: [1 / 3] keeps four decimals as 0.3333, [5 / 0] prints 0, [Round(-2.5)] goes away
// from zero to -3, [0.1 + 0.2] is exactly 0.3 as arithmetic is decimal, a doubled [[ or a bracket
// inside quotes prints literally, and comparisons print 是 or 否.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpressionCases,
    ::testing::Values(
        // fields by name and by caption, variables, literals
        Case{"[主表.BillCode]", "JH.20240105-00001"}, Case{"[主表.单据编号]", "JH.20240105-00001"},
        Case{"[主表.billcode]", "JH.20240105-00001"}, Case{"供应商：[主表.供应商]", "供应商：华南五金批发部"},
        Case{"[主表.dDate]", "2024-01-05"}, Case{"[主表.dDate]", "2024年01月05日", -1, "yyyy年mm月dd日"},
        Case{"[从表.商品名称]", "商品2号", 1}, Case{"[从表.商品名称]", "", -1}, Case{"[从表.\"金额\"]", "5", 1},
        Case{"[从表.金额]", "5.00", 1, "0.00"}, Case{"[从表.金额]", "5.00", 1, "MoneySet"},
        Case{"[CompanyName]", "柯维塔商贸有限公司"}, Case{"[companyname]", "柯维塔商贸有限公司"},
        Case{"[SumRow]", "10"}, Case{"[RecordCount]", "3"}, Case{"第[Page]页/共[TotalPages#]页", "第2页/共5页"},
        Case{"[Line]", "2", 1}, Case{"[Date]", "2024-03-09"}, Case{"[Time]", "08:30:00"},
        Case{"[zqBeginDate]", ""}, Case{"[[注]", "[注]"}, Case{"a]b", "a]b"}, Case{"['a]b']", "a]b"},
        // arithmetic in exact decimals, text joins, comparisons, logic
        Case{"[1 + 2 * 3]", "7"}, Case{"[(1 + 2) * 3]", "9"}, Case{"[-从表.金额 + 1]", "-4", 1},
        Case{"[0.1 + 0.2]", "0.3"}, Case{"[10 / 4]", "2.5"}, Case{"[1 / 3]", "0.3333"}, Case{"[5 / 0]", "0"},
        Case{"['单号' + 主表.BillCode]", "单号JH.20240105-00001"}, Case{"[\"It's\" + ' ' + 'x''y']", "It's x'y"},
        Case{"[1 = 1]", "是"}, Case{"[2 <> 2]", "否"}, Case{"[从表.金额 >= 5]", "是", 1}, Case{"['b' > 'a']", "是"},
        Case{"[not (1 < 2) or 3 = 3 and true]", "是"},
        // functions
        Case{"[SmallToBig(1234.5)]", "壹仟贰佰叁拾肆元伍角零分"}, Case{"[SmallToBig(Sum(从表.金额))]", "壹拾伍元零角零分"},
        Case{"[Sum(从表.金额)]", "15"}, Case{"[Sum(从表.数量 * 从表.单价)]", "15"}, Case{"[Avg(从表.金额)]", "5"},
        Case{"[Min(从表.金额)]", "2.5"}, Case{"[Max(从表.商品名称)]", "商品3号"}, Case{"[Count()]", "3"},
        Case{"[Count(从表.商品编码)]", "3"}, Case{"[Sum(从表.金额)]", "15.00", 1, "0.00"},
        Case{"[Sum(Line)]", "6"}, Case{"[FormatFloat('#,##0.00', 1234567.891)]", "1,234,567.89"},
        Case{"[FormatFloat('0.', 2.5)]", "3"}, Case{"[FormatDateTime('yyyy-mm-dd hh:nn', 主表.dDate)]", "2024-01-05 00:00"},
        Case{"[DateToStr(主表.dDate)]", "2024-01-05"}, Case{"[IIf(RecordCount > 2, '多', '少')]", "多"},
        Case{"[Trim('  x ')]", "x"}, Case{"[Round(2.345, 2)]", "2.35"}, Case{"[Round(-2.5)]", "-3"}, Case{"[Abs(-3)]", "3"},
        Case{"[sum(从表.金额)]", "15"}, Case{"[FormatFloat('0.00', 从表.金额)]", "5.00", 1}));

struct BadCase {
    const char* text;
    const char* expected;
};

class ExpressionErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(ExpressionErrors, AreChineseAndPrecise)
{
    const ReportData d = kv::test::sampleBill(2);
    ExprEnv env;
    env.master = &d.master;
    env.detail = &d.detail;
    // Row 0 is current, so line fields resolve and any error comes from the text itself.
    env.detailRow = 0;
    try {
        TextTemplate t = TextTemplate::parse(QString::fromUtf8(GetParam().text));
        t.bind(env);
        t.evaluate(env, {});
        // Reaching this line means the text was accepted, which every case here forbids.
        FAIL() << "no error for " << GetParam().text;
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().expected))) << e.message().toStdString();
    }
}

// A template is outside input: nesting and length are bounded before they exhaust the stack.
const std::string kDeepBrackets = "[" + std::string(200, '(') + "1" + std::string(200, ')') + "]";
// Each deep case nests 200 levels, past the 64 named in the message; kLongChain has no nesting but
// 100000 additions and is rejected as too long.
const std::string kDeepSigns = "[" + std::string(200, '-') + "1]";
std::string repeated(const std::string& part, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += part;
    return out;
}
const std::string kDeepNots = "[" + repeated("not ", 200) + "true]";
const std::string kDeepCalls = "[" + repeated("Abs(", 200) + "1" + std::string(200, ')') + "]";
const std::string kLongChain = "[1" + repeated("+1", 100000) + "]";

// The strings are namespace-scope std::string objects, so the c_str pointers stay valid while the
// cases run.
INSTANTIATE_TEST_SUITE_P(
    Bounds, ExpressionErrors,
    ::testing::Values(BadCase{kDeepBrackets.c_str(), "嵌套超过 64 层"}, BadCase{kDeepSigns.c_str(), "嵌套超过 64 层"},
                      BadCase{kDeepNots.c_str(), "嵌套超过 64 层"}, BadCase{kDeepCalls.c_str(), "嵌套超过 64 层"},
                      BadCase{kLongChain.c_str(), "过长"}));

// [1 +] has three characters, so position 4 is the end of the text where the right operand is
// missing; [从表.商品名称 * 2] fails only at evaluation, on the first line's name.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpressionErrors,
    ::testing::Values(BadCase{"[]", "表达式为空"}, BadCase{"[1 +]", "第 4 个字符处表达式不完整"},
                      BadCase{"[(1]", "缺少“)”"}, BadCase{"[1 2]", "多余的“2”"}, BadCase{"['abc]", "缺少结尾的引号"},
                      BadCase{"[1 ? 2]", "不认识的符号“?”"}, BadCase{"[Sum()]", "函数 Sum 需要 1 个参数，实际为 0 个"},
                      BadCase{"[从表.金额X]", "从表中没有字段“金额X”"}, BadCase{"[明细.金额]", "不认识的数据集“明细”"},
                      BadCase{"[Unknown]", "不认识的变量“Unknown”"}, BadCase{"[从表.商品名称 * 2]", "“商品1号”不是数字"},
                      BadCase{"[从表.]", "后面缺少字段名"}, BadCase{"[FormatDateTime('yyyy', 3)]", "“3”不是日期"}));

TEST(ReportValue, DisplayTextOfEveryKind)
{
    EXPECT_EQ(displayText(QVariant()), QString());
    EXPECT_EQ(displayText(number(*kv::Currency::parse(QStringLiteral("1234.5"))), QStringLiteral("#,##0.00")), QStringLiteral("1,234.50"));
    // Numeric text such as SQLite can return is formatted as a number, while text that does not
    // parse, like S0001, prints unchanged.
    EXPECT_EQ(displayText(QStringLiteral("12.5"), QStringLiteral("0.00")), QStringLiteral("12.50")); // numeric text from SQLite
    EXPECT_EQ(displayText(QStringLiteral("S0001"), QStringLiteral("0.00")), QStringLiteral("S0001"));
    EXPECT_EQ(displayText(QDateTime(QDate(2024, 1, 5), QTime(9, 8, 7))), QStringLiteral("2024-01-05 09:08:07"));
    EXPECT_EQ(displayText(true), QStringLiteral("是"));
    // Templates write mm for months and also for minutes after hh; qtDateFormat turns the month
    // ones into Qt's MM and leaves a format already in Qt style as it is.
    EXPECT_EQ(qtDateFormat(QStringLiteral("yyyy-mm-dd hh:mm:ss")), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    EXPECT_EQ(qtDateFormat(QStringLiteral("yyyy-MM-dd")), QStringLiteral("yyyy-MM-dd"));
}

} // namespace
