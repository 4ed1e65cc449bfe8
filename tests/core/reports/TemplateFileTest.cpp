/*
 * Checks the template file format. A template touching every object kind and attribute must
 * survive serialize and parse unchanged and serialize to the same bytes again. Saving must keep
 * the replaced file as .bak, and a named paper must set the page size. Malformed input must raise
 * a ReportError whose message names the file and the fault in Chinese. The cut test feeds every
 * third prefix of a full template to the parser and requires an error, not a crash, for nearly all
 * of them.
 */
#include "ReportSamples.h"
#include "reports/ReportError.h"
#include "reports/TemplateFile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv::reports;

namespace {

// Every object kind with every attribute away from its default.
ReportTemplate everyFeature()
{
    ReportTemplate t = kv::test::sampleTemplate();
    t.fontFamily = QStringLiteral("Noto Serif CJK SC");
    t.page = PageSetup{QStringLiteral("241×93"), 241, 93, true, 5, 4.5, 6, 3.25};
    ReportBand& b = *t.band(BandType::Summary);
    // Leading and trailing spaces, a newline, <, & and > and double quotes all have to be written
    // and read back unchanged.
    ReportObject text = kv::test::textObject(1.5, 2, 30.25, 6, QStringLiteral(" 两行\n文字 <&> \"引号\" [从表.金额] "));
    text.fontFamily = QStringLiteral("Noto Sans CJK SC");
    text.fontSize = 12.5;
    text.bold = text.italic = text.underline = text.wordWrap = true;
    text.hAlign = HAlign::Right;
    text.vAlign = VAlign::Bottom;
    text.borders = BorderLeft | BorderBottom;
    text.lineWidth = 0.5;
    text.format = QStringLiteral("#,##0.00");
    text.color = QColor(QStringLiteral("#123456"));
    text.fill = QColor(QStringLiteral("#eeeeee"));
    b.objects << text;
    ReportObject line;
    line.kind = ObjectKind::Line;
    // A negative height must come back as the same negative height.
    line.rect = QRectF(0, 10, 100, -2);
    line.lineWidth = 0.3;
    b.objects << line;
    ReportObject rect;
    rect.kind = ObjectKind::Rect;
    rect.rect = QRectF(0, 0, 50, 20);
    rect.fill = QColor(QStringLiteral("#ff0000"));
    b.objects << rect;
    ReportObject image;
    image.kind = ObjectKind::Image;
    image.rect = QRectF(1, 1, 10, 10);
    image.keepAspect = false;
    // The image bytes are a 4 × 4 PNG written through a QBuffer straight into imageData.
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QBuffer buf(&image.imageData);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    b.objects << image;
    ReportObject code;
    code.kind = ObjectKind::Barcode;
    code.rect = QRectF(60, 0, 40, 12);
    code.barcodeType = BarcodeType::Ean13;
    code.showText = false;
    code.text = QStringLiteral("[主表.BillCode]");
    b.objects << code;
    // The padding band's row count is an expression kept as text.
    t.band(BandType::Padding)->rows = QStringLiteral("[SumRow] + 2");
    return t;
}

} // namespace

TEST(TemplateFile, RoundTripKeepsEveryAttributeAndIsCanonical)
{
    const ReportTemplate original = everyFeature();
    const QByteArray first = serializeTemplate(original);
    const ReportTemplate loaded = parseTemplate(first, QStringLiteral("t.kvr"));
    // The template must be equal after one load, and a second serialize must match byte for byte,
    // so a template has a single written form.
    EXPECT_EQ(loaded, original);
    EXPECT_EQ(serializeTemplate(loaded), first);
    // The file is meant to be read by people: Chinese stays Chinese, defaults stay out.
    EXPECT_TRUE(QString::fromUtf8(first).contains(QStringLiteral("[从表.金额]")));
    EXPECT_FALSE(first.contains("italic=\"false\""));
}

TEST(TemplateFile, SaveKeepsThePreviousFileAsBackup)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("采购进货.kvr"));
    ReportTemplate t = kv::test::sampleTemplate();
    saveTemplate(t, path);
    // The first save has nothing to back up, so no .bak appears.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".bak")));
    t.name = QStringLiteral("改过的");
    saveTemplate(t, path);
    EXPECT_EQ(loadTemplate(path).name, QStringLiteral("改过的"));
    // The second save left the first file's content in the .bak beside the path.
    EXPECT_EQ(loadTemplate(path + QStringLiteral(".bak")).name, kv::test::sampleTemplate().name);
}

TEST(TemplateFile, NamedPaperGivesItsSize)
{
    const ReportTemplate t = parseTemplate(R"(<report version="1"><page paper="241×140"/></report>)", QStringLiteral("x"));
    EXPECT_EQ(t.page.width, 241);
    EXPECT_EQ(t.page.height, 140);
    // The paper's size shows up in the width and height fields and in pageSize().
    EXPECT_EQ(t.page.pageSize(), QSizeF(241, 140));
}

struct BadTemplate {
    const char* xml;
    const char* expected; // part of the message
};

// Parameterized over pairs of bad XML and a fragment that the error message must contain.
class TemplateFileErrors : public ::testing::TestWithParam<BadTemplate> {};

TEST_P(TemplateFileErrors, NameThePlaceInChinese)
{
    try {
        parseTemplate(QByteArray(GetParam().xml), QStringLiteral("坏模版.kvr"));
        // Reached only when parsing did not throw. An exception of any type other than ReportError
        // escapes the catch and fails the case as well.
        FAIL() << "no error for " << GetParam().xml;
    } catch (const ReportError& e) {
        // Each message must carry the file name passed to the parser as well as the expected
        // fragment.
        EXPECT_TRUE(e.message().contains(QStringLiteral("坏模版.kvr"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().expected))) << e.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateFileErrors,
    ::testing::Values(
        BadTemplate{"", "没有报表内容"},
        BadTemplate{"<html/>", "根元素应为 <report>"},
        BadTemplate{"<report>", "缺少版本号"},
        BadTemplate{"<report version=\"9\"/>", "模版版本 9 高于"},
        BadTemplate{"<report version=\"1\">\n<band type=\"detail\" height=\"5\">\n<text x=\"1\" colour=\"red\"/></band></report>",
                    "第 3 行：<text> 不认识的属性“colour”"},
        BadTemplate{"<report version=\"1\">\n<band type=\"detail\">\n<text x=\"abc\"/></band></report>", "第 3 行：属性 x 的值“abc”不是数字"},
        BadTemplate{"<report version=\"1\"><band type=\"middle\"/></report>", "属性 type 的值“middle”无效"},
        BadTemplate{"<report version=\"1\"><band type=\"detail\"/><band type=\"detail\"/></report>", "重复出现"},
        BadTemplate{"<report version=\"1\"><band type=\"detail\"><circle/></band></report>", "不认识的元素 <circle>"},
        BadTemplate{"<report version=\"1\"><band type=\"detail\"><text align=\"middle\"/></band></report>", "可用：left、center、right"},
        BadTemplate{"<report version=\"1\">\n<band type=\"detail\">\n<text x=\"1\">[Sum(从表.金额]</text></band></report>",
                    "第 3 行：表达式“Sum(从表.金额”第 10 个字符处缺少“)”"},
        BadTemplate{"<report version=\"1\"><band type=\"detail\"><text>[从表.金额</text></band></report>", "缺少对应的“]”"},
        BadTemplate{"<report version=\"1\"><band type=\"detail\"><text>[Foo(1)]</text></band></report>", "不认识的函数“Foo”"},
        BadTemplate{"<report version=\"1\"><page width=\"100\" margin-left=\"60\" margin-right=\"60\"/></report>", "没有可打印的区域"},
        BadTemplate{"<report version=\"1\"><band type=\"detail\">\n<text>a</txet></band></report>", "第 2 行第 14 列格式错误"},
        BadTemplate{"<report version=\"1\"><band type=\"detail\" rows=\"3\"/></report>", "只有补空行带区"},
        // Lengths beyond any paper would overflow the painter's coordinates.
        BadTemplate{"<report version=\"1\"><band type=\"detail\"><text x=\"1e300\">a</text></band></report>", "属性 x 的值 1e300 太大"},
        BadTemplate{"<report version=\"1\"><band type=\"detail\"><line w=\"-99999999\"/></band></report>", "属性 w 的值 -99999999 太大"},
        BadTemplate{"<report version=\"1\"><band type=\"detail\" height=\"1e9\"/></report>", "属性 height 的值 1e9 太大"},
        BadTemplate{"<report version=\"1\"><page margin-top=\"-20000\"/></report>", "太大"},
        BadTemplate{"<report version=\"1\"><band type=\"detail\"><text size=\"5000\">a</text></band></report>", "属性 size 的值 5000 太大"}));

TEST(TemplateFile, ATemplateCutAnywhereIsAnErrorNotACrash)
{
    // The full text of everyFeature is cut every three bytes.
    const QByteArray whole = serializeTemplate(everyFeature());
    int errors = 0;
    // Prefixes are taken at 0, 3, 6 and so on below the full size, about size / 3 of them.
    for (qsizetype n = 0; n < whole.size(); n += 3) {
        try {
            parseTemplate(whole.left(n), QStringLiteral("cut.kvr"));
        } catch (const ReportError& e) {
            ++errors;
            // Any error must start with the standard prefix naming the template, so cut input is
            // reported like other faults.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("报表模版“cut.kvr”"))) << e.message().toStdString();
        }
    }
    // For a 3000-byte file, 1000 prefixes are tried and more than 998 must throw, so at most one
    // prefix may parse without error.
    EXPECT_GT(errors, whole.size() / 3 - 2);
}
