/*
 * Lays the sample bill out with the sample template through PreparedReport and checks which bands
 * land on which page, where they sit and what they print. Pagination and binding happen when the
 * PreparedReport is built, so an unknown field throws there, while values are computed per page,
 * so an evaluation error surfaces only from page(). The helpers reduce a page to band keys, with
 * line numbers for detail and padding rows, or to its non-empty texts.
 */
#include "ReportSamples.h"
#include "reports/ReportEngine.h"
#include "reports/ReportError.h"

#include <gtest/gtest.h>

using namespace kv::reports;
using kv::test::sampleBill;
using kv::test::sampleTemplate;

namespace {

// The template is taken by value so a test can pass a modified copy.
PreparedReport prepare(int lines, ReportTemplate t = sampleTemplate())
{
    return PreparedReport(std::move(t), std::make_shared<ReportData>(sampleBill(lines)));
}

// The band types placed on a page, with the line numbers of detail and padding rows.
QStringList bandsOf(const PreparedReport& r, int page)
{
    QStringList out;
    for (const PlacedBand& b : r.placedBands(page)) {
        const BandType t = r.reportTemplate().bands[b.band].type;
        // b.line is 0 for bands that are not per line, which then show just their key.
        out << (b.line ? QStringLiteral("%1:%2").arg(bandKey(t)).arg(b.line) : bandKey(t));
    }
    return out;
}

QStringList textsOf(const PageContent& p)
{
    QStringList out;
    for (const PageItem& i : p.items)
        if (!i.text.isEmpty()) out << i.text;
    return out;
}

} // namespace

TEST(Layout, ShortBillIsPaddedToSumRowOnOnePage)
{
    const PreparedReport r = prepare(3);
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_EQ(bandsOf(r, 0), QStringList({"title", "pageHeader", "master", "columnHeader", "detail:1", "detail:2", "detail:3",
                                          "padding:4", "padding:5", "padding:6", "padding:7", "padding:8", "padding:9",
                                          "padding:10", "summary", "pageFooter"}));
    const QStringList texts = textsOf(r.page(0));
    EXPECT_TRUE(texts.contains(QStringLiteral("第1页 共1页")));
    EXPECT_TRUE(texts.contains(QStringLiteral("单号：JH.20240105-00001")));
    EXPECT_TRUE(texts.contains(QStringLiteral("7.50")));
    // The summary prints the total 2.5+5+7.5 = 15 and the same amount in words.
    EXPECT_TRUE(texts.contains(QStringLiteral("合计：15 壹拾伍元零角零分")));
    EXPECT_TRUE(texts.contains(QStringLiteral("10"))); // the last padding line is numbered
}

TEST(Layout, LongBillFlowsOverPagesWithRepeatedHeaders)
{
    // A4, margins 10, footer 10: page 1 holds 21 rows below title, header, master and
    // column titles; page 2 holds 24.
    const PreparedReport r = prepare(30);
    ASSERT_EQ(r.pageCount(), 2);
    const QStringList p1 = bandsOf(r, 0), p2 = bandsOf(r, 1);
    EXPECT_EQ(p1.first(), QStringLiteral("title"));
    EXPECT_EQ(p1.filter(QStringLiteral("detail:")).size(), 21);
    EXPECT_EQ(p1.last(), QStringLiteral("pageFooter"));
    EXPECT_FALSE(p1.contains(QStringLiteral("summary")));
    EXPECT_EQ(p2.mid(0, 3), QStringList({"pageHeader", "columnHeader", "detail:22"}));
    EXPECT_EQ(p2.filter(QStringLiteral("detail:")).size(), 9);
    EXPECT_FALSE(p2.contains(QStringLiteral("title")));
    // Padding only fills up to SumRow, 10, which 30 lines already pass.
    EXPECT_FALSE(p2.join(' ').contains(QStringLiteral("padding"))); // more lines than SumRow: no padding
    EXPECT_EQ(p2[p2.size() - 2], QStringLiteral("summary"));
    EXPECT_TRUE(textsOf(r.page(1)).contains(QStringLiteral("第2页 共2页")));
    // The footer sits at the bottom of every page.
    EXPECT_DOUBLE_EQ(r.placedBands(0).last().y, 277);
    EXPECT_DOUBLE_EQ(r.placedBands(1).last().y, 277);
}

TEST(Layout, SummaryThatDoesNotFitGoesToANewPage)
{
    // 21 rows fill page 1 exactly up to 268 mm; the 20 mm summary needs a page of its own.
    ReportTemplate t = sampleTemplate();
    // Without padding nothing lies between the last line and the summary.
    t.removeBand(BandType::Padding);
    const PreparedReport r = prepare(21, t);
    ASSERT_EQ(r.pageCount(), 2);
    EXPECT_EQ(bandsOf(r, 1), QStringList({"pageHeader", "summary", "pageFooter"}));
}

TEST(Layout, BandTallerThanThePageIsPlacedOnce)
{
    ReportTemplate t = sampleTemplate();
    t.band(BandType::Detail)->height = 400;
    const PreparedReport r = prepare(2, t);
    // A 400 mm row fits no page, so it is placed alone instead of split; two lines take two pages,
    // and padding and summary a third.
    EXPECT_EQ(r.pageCount(), 3); // each row alone on a page, the padding and summary after
}

TEST(Layout, ListReportSeesTheCurrentRowAsMaster)
{
    auto data = std::make_shared<ReportData>(sampleBill(5));
    data->master = data->detail;
    // The master set is the detail set itself with row 2 current, so [主表.商品名称] reads the third
    // line, 商品3号.
    data->masterRow = 2;
    data->sameRows = true;
    ReportTemplate t = sampleTemplate();
    t.band(BandType::Master)->objects.first().text = QStringLiteral("当前：[主表.商品名称]");
    const PreparedReport r(t, data);
    EXPECT_TRUE(textsOf(r.page(0)).contains(QStringLiteral("当前：商品3号")));
}

TEST(Layout, UnknownFieldNamesTheBandAndObject)
{
    ReportTemplate t = sampleTemplate();
    t.band(BandType::Detail)->objects[1].text = QStringLiteral("[从表.品名]");
    try {
        prepare(3, t);
        FAIL();
    } catch (const ReportError& e) {
        // The message names the report, the band's caption and the object by one-based position,
        // objects[1] being the second.
        EXPECT_EQ(e.message(), QStringLiteral("报表“测试单据”的“明细”带区第 2 个对象：表达式“从表.品名”：从表中没有字段“品名”。"));
    }
}

TEST(Layout, EvaluationErrorIsReportedWhenThePageIsMade)
{
    ReportTemplate t = sampleTemplate();
    t.band(BandType::Detail)->objects[1].text = QStringLiteral("[从表.商品名称 * 2]");
    const PreparedReport r = prepare(3, t);
    // Construction succeeds because the field exists; multiplying its text fails only when the
    // page is made.
    EXPECT_THROW(r.page(0), ReportError);
}

TEST(Layout, PaddingRowsComeFromTheirExpression)
{
    ReportTemplate t = sampleTemplate();
    // Padding fills up to the expression's value: SumRow - 5 is 5, so after three lines two
    // padding lines remain; a non-numeric value throws at construction.
    t.band(BandType::Padding)->rows = QStringLiteral("[SumRow - 5]");
    EXPECT_EQ(bandsOf(prepare(3, t), 0).filter(QStringLiteral("padding:")).size(), 2);
    t.band(BandType::Padding)->rows = QStringLiteral("[CompanyName]");
    EXPECT_THROW(prepare(3, t), ReportError);
}
