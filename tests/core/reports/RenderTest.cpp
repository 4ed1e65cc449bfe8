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
    t.band(BandType::Title)->objects << kv::test::textObject(0, 10, 100, 8, QStringLiteral("采购入库单 金额 [主表.BillCode]"));
    ReportObject code;
    code.kind = ObjectKind::Barcode;
    code.rect = QRectF(120, 0, 60, 15);
    code.text = QStringLiteral("[主表.BillCode]");
    t.band(BandType::Title)->objects << code;
    return PreparedReport(t, std::make_shared<ReportData>(kv::test::sampleBill(30)));
}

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
    EXPECT_TRUE(bytes.contains("/Count 2"));
    EXPECT_TRUE(bytes.contains("/FontFile2")); // the font is embedded
    EXPECT_TRUE(bytes.contains("/MediaBox [0 0 595")); // A4

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) missing";
    const QString text = pdfText(file);
    for (const QString& expected : {QStringLiteral("柯维塔商贸有限公司"), QStringLiteral("采购入库单 金额 JH.20240105-00001"),
                                    QStringLiteral("商品30号"), QStringLiteral("第2页 共2页"), QStringLiteral("壹仟壹佰陆拾贰元伍角零分")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

TEST(Render, ContinuousFormKeepsItsSize)
{
    ReportTemplate t = kv::test::sampleTemplate();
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
    const QStringList files = writeImages(twoPageBill(), dir.filePath(QStringLiteral("单据.png")), "PNG", 72);
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(files[1].endsWith(QStringLiteral("单据_2.png")));
    for (const QString& file : files) {
        const QImage img(file);
        ASSERT_FALSE(img.isNull()) << file.toStdString();
        EXPECT_EQ(img.width(), 595); // 210 mm at 72 dpi
        EXPECT_GT(nonWhitePixels(img), 2000) << file.toStdString();
    }
    EXPECT_EQ(writeImages(twoPageBill(), dir.filePath(QStringLiteral("b.jpg")), "JPG", 50).size(), 2);
}

TEST(Render, ToUnicodeFixMapsRadicalsToIdeographsOnly)
{
    QByteArray cmap = "begincmap\n2 beginbfrange\n<2F0A> <2F0A> <2F0A>\n<0001> <0003> [<2F0A> <0031> <2FA6>]\n"
                      "<2F00> <2F01> <2F00>\nendbfrange\n1 beginbfchar\n<2F0A> <2F0A>\nendbfchar\nendcmap";
    fixPdfToUnicode(cmap);
    // Glyph codes stay, destinations become 入 (5165) and 金 (91D1); a run of codes is left alone.
    EXPECT_EQ(cmap, QByteArray("begincmap\n2 beginbfrange\n<2F0A> <2F0A> <5165>\n<0001> <0003> [<5165> <0031> <91D1>]\n"
                               "<2F00> <2F01> <2F00>\nendbfrange\n1 beginbfchar\n<2F0A> <5165>\nendbfchar\nendcmap"));
}

TEST(Render, RadicalTableAgreesWithUnicodeData)
{
    QFile f(QStringLiteral("/usr/share/unicode/EquivalentUnifiedIdeograph.txt"));
    if (!f.open(QIODevice::ReadOnly)) GTEST_SKIP() << "unicode-data missing";
    int checked = 0;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty()) continue;
        const QString src = line.section(QLatin1Char(';'), 0, 0).trimmed();
        const uint dst = line.section(QLatin1Char(';'), 1).trimmed().toUInt(nullptr, 16);
        const uint first = src.section(QStringLiteral(".."), 0, 0).toUInt(nullptr, 16);
        const uint last = src.contains(QStringLiteral("..")) ? src.section(QStringLiteral(".."), 1).toUInt(nullptr, 16) : first;
        for (uint c = first; c <= last; ++c) {
            if (c < 0x2E80 || c > 0x2FDF || dst > 0xFFFF) continue;
            EXPECT_EQ(uint(ideographOfRadical(char16_t(c))), dst) << std::hex << c;
            ++checked;
        }
    }
    EXPECT_GT(checked, 300);
    EXPECT_EQ(ideographOfRadical(u'入'), 0);
}
