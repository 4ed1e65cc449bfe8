// The label list and its print list: what goods become labels, how copies repeat them,
// how labels sit on a sheet or a roll, and which barcodes stop a print.

#include "DbFixture.h"
#include "labels/LabelGoods.h"
#include "labels/LabelPrint.h"
#include "labels/LabelSheets.h"
#include "reports/Barcode.h"
#include "reports/ReportError.h"
#include "reports/TemplateFile.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <cmath>

using namespace kv;
using namespace kv::labels;
using namespace kv::reports;

namespace {

// Builds a label entry with a name derived from the code. copies is a double so the tests can
// reach rounding and bounds.
LabelGoods goods(const QString& code, const QString& sn, double copies)
{
    LabelGoods g;
    g.SpCode = code;
    g.SpName = QStringLiteral("商品") + code;
    g.SpSn = sn;
    g.SpPrintQty = copies;
    return g;
}

// Reads each print-list row's SpCode, in row order.
QStringList codesOf(const DataSet& rows)
{
    QStringList out;
    for (int i = 0; i < rows.rowCount(); ++i) out << rows.value(i, rows.columnIndex(QStringLiteral("SpCode"))).toString();
    return out;
}

TEST(LabelTexts, AreCutToTwentyBytesOnlyBetweenCharacters)
{
    struct Case {
        const char* in;
        int bytes;
        const char* out;
    };
    // Each Chinese character counts two bytes and ASCII one. A character whose bytes would cross
    // the limit is dropped whole.
    const Case cases[] = {
        {"农夫山泉天然饮用水五百五十毫升装", 20, "农夫山泉天然饮用水五"}, // two bytes each
        {"A4纸80克", 4, "A4纸"},
        {"A4纸80克", 3, "A4"},                                      // 纸 would need bytes 3 and 4
        {"Coca-Cola 330ml x24 cans", 20, "Coca-Cola 330ml x24 "},
        {"𠀀𠀁abc", 2, "𠀀𠀁"},                                      // outside GBK: one byte each, pairs kept whole
        {"", 20, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(cutToGbkBytes(QString::fromUtf8(c.in), c.bytes), QString::fromUtf8(c.out)) << c.in;
}

TEST(LabelCopies, RepeatEachGoodsInOrderAndAreBounded)
{
    // Copies round to whole numbers: 1.6 gives two rows, while 0.4, 0 and -1 give none. The
    // repeated S1 keeps its own place at the end.
    const QList<LabelGoods> list = {goods("S1", "1", 3), goods("S2", "2", 0), goods("S3", "3", 1.6), goods("S4", "4", -1),
                                    goods("S5", "5", 0.4), goods("S1", "1", 1)};
    const DataSet rows = printList(list);
    EXPECT_EQ(codesOf(rows), QStringList({"S1", "S1", "S1", "S3", "S3", "S1"}));
    EXPECT_EQ(printList({goods("S1", "1", 0), goods("S2", "2", 0)}).rowCount(), 0);
    // Rows far into a long list come from the right goods.
    const DataSet many = printList({goods("S1", "1", 2500), goods("S2", "2", 9999)});
    // 2500 + 9999 = 12499 rows; row 2499 is the last S1 and row 2500 the first S2.
    EXPECT_EQ(many.rowCount(), 12499);
    EXPECT_EQ(many.value(2499, 0).toString(), "S1");
    EXPECT_EQ(many.value(2500, 0).toString(), "S2");
    EXPECT_EQ(many.value(12498, 0).toString(), "S2");

    struct Bound {
        double copies;
        bool refused;
    };
    // 9999 is the limit: 9999.4 rounds down to it, while 9999.5 rounds to 10000 and is refused, as
    // are 1e12 and NaN. A negative count is not refused.
    for (const Bound& b : {Bound{9999, false}, Bound{9999.4, false}, Bound{9999.5, true}, Bound{1e12, true}, Bound{NAN, true}, Bound{-5, false}})
        EXPECT_EQ(checkLabelCopies(b.copies).refused(), b.refused) << b.copies;
    // The list check names the first refused entry by zero-based position (here the second goods)
    // and by field.
    const RuleResult r = checkLabelList({goods("S1", "1", 2), goods("S2", "2", 10000)});
    EXPECT_TRUE(r.refused());
    EXPECT_EQ(r.line, 1);
    EXPECT_EQ(r.field, "SpPrintQty");
}

TEST(LabelSymbology, EanWhenTheCheckDigitFitsCode128Otherwise)
{
    struct Case {
        const char* data;
        const char* text; // what is printed under the bars; empty: refused
    };
    // EAN is used only for 13 or 8 digits with a correct check digit, and other text falls back to
    // Code 128 as written. Non-ASCII or blank data is refused.
    const Case cases[] = {
        {"6901234567892", "6901234567892"},         // EAN-13
        {"96385074", "96385074"},                   // EAN-8
        {"6901234567891", "6901234567891"},         // wrong check digit: Code 128 of the code as written
        {"690123456789", "690123456789"},           // twelve digits: Code 128, no digit added
        {"KV-2026/a b", "KV-2026/a b"},
        {"条码123", ""},
        {"café", ""},
        {"   ", ""},
    };
    for (const Case& c : cases) {
        const BarcodeSymbol s = encodeBarcode(BarcodeType::Auto, QString::fromUtf8(c.data));
        // An empty expected text marks a case that must give an error.
        if (*c.text) {
            EXPECT_TRUE(s.error.isEmpty()) << c.data << s.error.toStdString();
            EXPECT_EQ(s.text, QString::fromUtf8(c.text));
        } else {
            EXPECT_FALSE(s.error.isEmpty()) << c.data;
        }
    }
    // EAN and Code 128 of the same digits are different symbols.
    EXPECT_NE(encodeBarcode(BarcodeType::Auto, "6901234567892").bars.size(), encodeBarcode(BarcodeType::Code128, "6901234567892").bars.size());
}

TEST(LabelSheets, PutSeveralLabelsInARowOrOneLabelAPage)
{
    QList<LabelGoods> list = {goods("S1", "6901234567892", 25)};
    auto data = std::make_shared<ReportData>();
    // Master and detail both hold the same 25-row print list.
    data->master = data->detail = printList(list);
    data->sameRows = true;

    const PreparedReport sheet(labelTemplate(*labelSheet("a4")), data);
    ASSERT_EQ(sheet.pageCount(), 2); // eight rows of three on a page
    const QList<PlacedBand>& first = sheet.placedBands(0);
    // 24 labels fill the first page, and the 25th goes on the second.
    ASSERT_EQ(first.size(), 24);
    EXPECT_EQ(first[1].y, first[0].y);
    EXPECT_DOUBLE_EQ(first[1].x, 66); // a 62 mm label and a 4 mm gap
    EXPECT_DOUBLE_EQ(first[2].x, 132);
    EXPECT_DOUBLE_EQ(first[3].x, 0);
    // The fourth label starts the second row, 34.5 mm below the first.
    EXPECT_DOUBLE_EQ(first[3].y - first[0].y, 34.5);
    const PageContent page = sheet.page(0);
    // Each label places five items with the barcode fifth, so items 4 and 9 are the first two
    // barcodes, 66 mm apart.
    EXPECT_DOUBLE_EQ(page.items[5 + 4].rect.left() - page.items[4].rect.left(), 66); // the second label's barcode

    const PreparedReport roll(labelTemplate(*labelSheet("roll")), data);
    // The roll holds one label per page, so 25 copies make 25 pages of 60 × 40.
    EXPECT_EQ(roll.pageCount(), 25);
    EXPECT_EQ(roll.pageSize(), QSizeF(60, 40));

    // Moving the sheet's label to the roll stretches it to the roll's label.
    ReportTemplate moved = labelTemplate(*labelSheet("a4"));
    // Takes the roll's page and reduces the detail band to one column.
    applyLabelSheet(moved, *labelSheet("roll"));
    EXPECT_EQ(moved.page, labelSheet("roll")->page);
    EXPECT_EQ(moved.band(BandType::Detail)->columns, 1);
    EXPECT_NEAR(moved.band(BandType::Detail)->objects[0].rect.width(), 58, 1e-9);
}

TEST(LabelSheets, TemplatesKeepTheirColumnsAndRefuseThemElsewhere)
{
    const ReportTemplate t = labelTemplate(*labelSheet("a4"));
    // Serialising and parsing again must give an equal template.
    EXPECT_EQ(parseTemplate(serializeTemplate(t), "条码.kvr"), t);
    // The shipped file is this template (tools/make_report_templates writes it).
    const QString shipped = qEnvironmentVariable("KV_SOURCE_DIR", QCoreApplication::applicationDirPath() + "/../..") + "/resources/Reports/条码.kvr";
    EXPECT_EQ(loadTemplate(shipped), t);
    // Columns are refused on a non-detail band, and must be a whole number of at least 1 with a
    // non-negative gap.
    const char* bad[] = {
        R"(<band type="title" height="5" columns="2"/>)",
        R"(<band type="detail" height="5" columns="0"/>)",
        R"(<band type="detail" height="5" columns="2.5"/>)",
        R"(<band type="detail" height="5" columns="2" column-gap="-1"/>)",
    };
    for (const char* band : bad) {
        const QByteArray xml = QByteArray(R"(<report version="1" name="x"><page paper="A4"/>)") + band + "</report>";
        EXPECT_THROW(parseTemplate(xml, "x.kvr"), ReportError) << band;
    }
}

class LabelGoodsTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        struct G {
            const char* code;
            const char* name;
            const char* sn;
        };
        // One barcode is long enough to show it is never cut, one is only spaces, and one is
        // Chinese text the automatic symbology refuses.
        const G rows[] = {{"S00001", "农夫山泉天然饮用水五百五十毫升装", "KV-IMPORT-2026-000123-XL-EXTRA"},
                          {"S00002", "冰红茶", "  "},
                          {"S00003", "老字号酱油", "条码甲"}};
        for (const G& g : rows)
            db().exec("INSERT INTO ZlSpInfo (SpCode, SpName, SpSN, SpDw, SpOutPrice) VALUES (:c, :n, :s, '瓶', 2.5)",
                      {{"c", g.code}, {"n", QString::fromUtf8(g.name)}, {"s", QString::fromUtf8(g.sn)}});
    }
};

TEST_P(LabelGoodsTest, GoodsWithABarcodeBecomeLabelsWithTheWholeCode)
{
    QStringList unknown;
    // Unknown codes are collected, not thrown, and the duplicate S00001 is returned twice.
    const QList<db::Row> rows = goodsByCodes(db(), {"S00002", "S00001", "S09999", "S00001"}, &unknown);
    EXPECT_EQ(unknown, QStringList({"S09999"}));
    const QList<LabelGoods> list = labelGoodsOf(rows);
    ASSERT_EQ(list.size(), 2); // the goods without a code is left out
    EXPECT_EQ(list[0].SpSn, "KV-IMPORT-2026-000123-XL-EXTRA");
    // The name is cut to 20 GBK bytes, ten characters, while the barcode is kept whole.
    EXPECT_EQ(list[0].SpName, QString::fromUtf8("农夫山泉天然饮用水五"));
    EXPECT_EQ(list[0].SpOutPrice.toString(), "2.5");
    EXPECT_EQ(list[1].SpCode, "S00001");
}

TEST_P(LabelGoodsTest, ACodeTheTemplateCannotDrawStopsThePrintNamingTheGoods)
{
    const QList<LabelGoods> list = labelGoodsOf(goodsByCodes(db(), {"S00001", "S00003"}));
    const ReportTemplate tpl = labelTemplate(*labelSheet("a4"));
    // The undrawable code is caught before printing and named by position, field and goods.
    RuleResult r = checkLabels(*m_tdm, tpl, list);
    ASSERT_TRUE(r.refused());
    EXPECT_EQ(r.line, 1);
    EXPECT_EQ(r.field, "SpSn");
    EXPECT_TRUE(r.message.contains(QString::fromUtf8("S00003 老字号酱油"))) << r.message.toStdString();
    // prepareLabels refuses the same list by throwing.
    EXPECT_THROW(prepareLabels(*m_tdm, tpl, list), ReportError);

    // Not printed, not in the way; the same code as QR is fine.
    QList<LabelGoods> none = list;
    none[1].SpPrintQty = 0;
    // Zero copies of the bad goods takes it out of the check.
    EXPECT_TRUE(checkLabels(*m_tdm, tpl, none).isOk());
    ReportTemplate qr = tpl;
    qr.band(BandType::Detail)->objects.last().barcodeType = BarcodeType::QrCode;
    EXPECT_TRUE(checkLabels(*m_tdm, qr, list).isOk());
    // Two labels fit on one page of the A4 sheet.
    EXPECT_EQ(prepareLabels(*m_tdm, qr, list).pageCount(), 1);
}

INSTANTIATE_ON_BOTH_ENGINES(LabelGoodsTest);

} // namespace
