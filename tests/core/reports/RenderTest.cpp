/*
 * Writes prepared reports to PDF and to page images and checks the files: page count, embedded
 * font and page size in the PDF bytes, the text pdftotext extracts, and drawn content on each
 * image. Several cases use CJK characters whose glyphs the font shares with other code points;
 * PdfTextNames records what was actually drawn, and fixPdfToUnicode rewrites the PDF's ToUnicode
 * map so extracted text names the drawn characters.
 */
#include "ReportSamples.h"
#include "reports/ReportOutput.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv::reports;

namespace {

// Two pages: 30 lines of the sample bill, with a title that holds characters whose
// glyphs Noto CJK shares with Kangxi radicals (入, 金) and a barcode.
PreparedReport twoPageBill()
{
    ReportTemplate t = kv::test::sampleTemplate();
    // Added at y 10 in the title band; the barcode encodes the same bill code.
    t.band(BandType::Title)->objects << kv::test::textObject(0, 10, 100, 8, QStringLiteral("采购入库单 金额 [主表.BillCode]"));
    ReportObject code;
    code.kind = ObjectKind::Barcode;
    code.rect = QRectF(120, 0, 60, 15);
    code.text = QStringLiteral("[主表.BillCode]");
    t.band(BandType::Title)->objects << code;
    return PreparedReport(t, std::make_shared<ReportData>(kv::test::sampleBill(30)));
}

// Counts pixels that are not pure white; a threshold on it shows the page was drawn on.
int nonWhitePixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) ++n;
    return n;
}

QString pdfText(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(Render, PdfHasEveryPageWithSearchableChineseText)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("单据.pdf"));
    const PreparedReport r = twoPageBill();
    ASSERT_EQ(r.pageCount(), 2);
    writePdf(r, file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // /Count 2 is the page tree's count, matching the two pages.
    EXPECT_TRUE(bytes.contains("/Count 2"));
    EXPECT_TRUE(bytes.contains("/FontFile2")); // the font is embedded
    // A4 width, 210 mm, is 595 points.
    EXPECT_TRUE(bytes.contains("/MediaBox [0 0 595")); // A4

    // The byte checks above run in any case; only the text check needs the tool.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) missing";
    const QString text = pdfText(file);
    // The amount in words is the total of 30 lines, 2.5 × (1 + … + 30) = 1162.5.
    for (const QString& expected : {QStringLiteral("柯维塔商贸有限公司"), QStringLiteral("采购入库单 金额 JH.20240105-00001"),
                                    QStringLiteral("商品30号"), QStringLiteral("第2页 共2页"), QStringLiteral("壹仟壹佰陆拾贰元伍角零分")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

TEST(Render, ContinuousFormKeepsItsSize)
{
    ReportTemplate t = kv::test::sampleTemplate();
    // A 241 × 93 mm continuous page; bands shrink to 5 mm so the bill fits on it.
    t.page = PageSetup{QStringLiteral("241×93"), 241, 93, false, 5, 5, 5, 5};
    for (ReportBand& b : t.bands) b.height = 5;
    const PreparedReport r(t, std::make_shared<ReportData>(kv::test::sampleBill(3)));
    QTemporaryDir dir;
    writePdf(r, dir.filePath(QStringLiteral("a.pdf")));
    QFile f(dir.filePath(QStringLiteral("a.pdf")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // 241 × 93 mm is 683 × 264 points.
    EXPECT_TRUE(f.readAll().contains("/MediaBox [0 0 683")) ;
}

TEST(Render, PicturesOfEveryPageAreNotBlank)
{
    QTemporaryDir dir;
    // One file is written per page, the second named with _2 before the extension.
    const QStringList files = writeImages(twoPageBill(), dir.filePath(QStringLiteral("单据.png")), "PNG", 72);
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(files[1].endsWith(QStringLiteral("单据_2.png")));
    for (const QString& file : files) {
        const QImage img(file);
        ASSERT_FALSE(img.isNull()) << file.toStdString();
        EXPECT_EQ(img.width(), 595); // 210 mm at 72 dpi
        // More than 2000 non-white pixels rules out a blank page.
        EXPECT_GT(nonWhitePixels(img), 2000) << file.toStdString();
    }
    // JPG at 50 dpi also gives one file per page.
    EXPECT_EQ(writeImages(twoPageBill(), dir.filePath(QStringLiteral("b.jpg")), "JPG", 50).size(), 2);
}

// Characters whose glyph Noto Sans CJK SC shares with a code point below them, which Qt
// would name the glyph after: 户/⼾, 胶/㬵, 入/⼊, 金/⾦, ～/〜, ／/∕. 戶 has a glyph of its own
// and must stay 戶 beside 户.
TEST(Render, PdfTextSaysWhatWasDrawn)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) missing";
    const QStringList texts = {QStringLiteral("客户乙"), QStringLiteral("透明胶带"), QStringLiteral("采购入库 金额"),
                               QStringLiteral("规格１～５／箱"), QStringLiteral("門戶 住户")};
    ReportTemplate t = kv::test::sampleTemplate();
    // Each text gets its own 5 mm row, plain at x 0 and bold at x 100, and the band grows to hold
    // them all.
    double y = 10;
    for (const QString& text : texts) {
        t.band(BandType::Title)->objects << kv::test::textObject(0, y, 100, 5, text);
        ReportObject bold = kv::test::textObject(100, y, 90, 5, text);
        bold.bold = true;
        t.band(BandType::Title)->objects << bold;
        y += 5;
    }
    t.band(BandType::Title)->height = y + 5;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("客户.pdf"));
    writePdf(PreparedReport(t, std::make_shared<ReportData>(kv::test::sampleBill(1))), file);
    const QString text = pdfText(file);
    for (const QString& expected : texts)
        EXPECT_EQ(text.count(expected), 2) << expected.toStdString() << "\n" << text.toStdString();
}

TEST(Render, TextNamesRenameOnlyWhatWasNotDrawn)
{
    PdfTextNames drawnOnly;
    // Only 客户 入 is drawn, so the code points sharing the glyphs of 户 and 入 are renamed to them,
    // and 客 gets no entry.
    drawnOnly.add(QFont(QStringLiteral("Noto Sans CJK SC")), u"客户 入");
    const auto renames = drawnOnly.renames();
    EXPECT_EQ(renames.value(u'⼾'), u'户');
    EXPECT_EQ(renames.value(u'⼊'), u'入');
    EXPECT_FALSE(renames.contains(u'客'));

    // The radical itself drawn: its name is right, whichever character shares it.
    PdfTextNames both;
    both.add(QFont(QStringLiteral("Noto Sans CJK SC")), u"户⼾");
    // When the shared code point itself is drawn, its name already matches, so no rename is made
    // for it.
    EXPECT_FALSE(both.renames().contains(u'⼾'));
}

TEST(Render, ToUnicodeFixRewritesDestinationsInPlace)
{
    QByteArray cmap = "begincmap\n2 beginbfrange\n<2F0A> <2F0A> <2F0A>\n<0001> <0003> [<2F0A> <0031> <2FA6>]\n"
                      "<2F00> <2F01> <2F00>\nendbfrange\n1 beginbfchar\n<2F0A> <2F0A>\nendbfchar\nendcmap";
    const qsizetype size = cmap.size();
    // Each rewrite swaps four hex digits for four, which keeps the size equal; the range <2F00>
    // <2F01> maps a run of codes by increment and is left as it is even though ⼀ is in the map.
    fixPdfToUnicode(cmap, {{u'⼊', u'入'}, {u'⾦', u'金'}, {u'⼀', u'一'}});
    // Glyph codes stay, destinations become 入 (5165) and 金 (91D1); a run of codes is left alone.
    EXPECT_EQ(cmap, QByteArray("begincmap\n2 beginbfrange\n<2F0A> <2F0A> <5165>\n<0001> <0003> [<5165> <0031> <91D1>]\n"
                               "<2F00> <2F01> <2F00>\nendbfrange\n1 beginbfchar\n<2F0A> <5165>\nendbfchar\nendcmap"));
    EXPECT_EQ(cmap.size(), size);
}
