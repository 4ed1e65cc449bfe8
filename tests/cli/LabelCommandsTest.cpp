// korvelta-cli labels print on both engines: a sheet and a roll of labels to PDF whose
// barcodes, rendered and read back by a scanner program, are the goods' own codes.

#include "CliRun.h"
#include "DbFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

class LabelCommandsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ok({"classes", "add", "goods", "饮料"});
        // EAN-13 with a leading zero, EAN-8, a code of letters longer than the list's 20
        // bytes, and a 13-digit code whose check digit is wrong (so Code 128).
        ok({"goods", "add", file("g.json", R"([
{"SpName":"农夫山泉天然饮用水五百五十毫升装","SpSN":"0012345678905","SpKg":"550ml","SpColor":"蓝","SpDw":"瓶","SpOutPrice":"2.5","ClassName":"饮料"},
{"SpName":"冰红茶","SpSN":"96385074","SpDw":"瓶","SpOutPrice":"3.5","ClassName":"饮料"},
{"SpName":"进口矿泉水","SpSN":"KV-IMPORT-2026-000123-XL","SpDw":"瓶","SpOutPrice":"12","ClassName":"饮料"},
{"SpName":"苏打水","SpSN":"6901234567891","SpDw":"瓶","SpOutPrice":"4","ClassName":"饮料"},
{"SpName":"散装水","SpDw":"桶","ClassName":"饮料"},
{"SpName":"老字号","SpSN":"条码甲","SpDw":"个","ClassName":"饮料"}])")});
        const QString source = qEnvironmentVariable("KV_SOURCE_DIR", QCoreApplication::applicationDirPath() + "/../..") + "/resources/Reports/";
        QDir().mkpath(m_tdm->appDir + "Reports");
        ASSERT_TRUE(QFile::copy(source + "条码.kvr", m_tdm->appDir + "Reports/条码.kvr"));
    }
    QString file(const QString& name, const QByteArray& content) { return test::writeInputFile(m_dir.path(), name, content); }
    CliResult run(const QStringList& args) { return runCliWith(m_tdm.get(), args); }
    QString ok(const QStringList& args)
    {
        const CliResult r = run(args);
        EXPECT_EQ(r.code, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        return r.out;
    }
    // What a scanner reads on each page of the PDF, "symbology:code" per symbol found, sorted.
    QStringList scan(const QString& pdf, int* pages)
    {
        const QString prefix = m_dir.filePath(QFileInfo(pdf).completeBaseName());
        QProcess render;
        render.start("pdftoppm", {"-r", "300", "-gray", "-png", pdf, prefix});
        EXPECT_TRUE(render.waitForFinished(120000));
        const QStringList images = QDir(m_dir.path()).entryList({QFileInfo(prefix).fileName() + "-*.png"}, QDir::Files, QDir::Name);
        *pages = int(images.size());
        QStringList codes;
        for (const QString& image : images) {
            QProcess zbar;
            zbar.start("zbarimg", {"-q", m_dir.filePath(image)});
            EXPECT_TRUE(zbar.waitForFinished(120000));
            for (const QString& line : QString::fromUtf8(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) codes << line.trimmed();
        }
        codes.sort();
        return codes;
    }
};

TEST_P(LabelCommandsTest, LabelsScanAsTheGoodsCodesOnASheetAndOnARoll)
{
    if (QStandardPaths::findExecutable("zbarimg").isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) or pdftoppm (poppler-utils) is not installed; scripts/setup installs both";
    struct Case {
        const char* layout;
        int pages;
    };
    // Seven labels: three per row on the A4 sheet, one per page on the roll.
    for (const Case& c : {Case{"a4", 1}, Case{"roll", 7}}) {
        const QString pdf = m_dir.filePath(QStringLiteral("labels-%1.pdf").arg(c.layout));
        EXPECT_EQ(ok({"labels", "print", "S00001:2", "S00002", "S00003:3", "S00004", "--layout", c.layout, "--out", pdf}).trimmed(), pdf);
        // Kept for a person to look at when screenshots are asked for.
        if (const QString shots = qEnvironmentVariable("KV_SCREENSHOT_DIR"); !shots.isEmpty() && QDir().mkpath(shots))
            QFile::copy(pdf, QDir(shots).filePath(QFileInfo(pdf).fileName()));
        int pages = 0;
        QStringList codes = scan(pdf, &pages);
        EXPECT_EQ(pages, c.pages) << c.layout;
        // A scanner reports a code once per picture, however often the sheet repeats it.
        if (c.pages == 1) codes.removeDuplicates();
        const QStringList expected = c.pages == 1
            ? QStringList({"CODE-128:6901234567891", "CODE-128:KV-IMPORT-2026-000123-XL", "EAN-13:0012345678905", "EAN-8:96385074"})
            : QStringList({"CODE-128:6901234567891", "CODE-128:KV-IMPORT-2026-000123-XL", "CODE-128:KV-IMPORT-2026-000123-XL",
                           "CODE-128:KV-IMPORT-2026-000123-XL", "EAN-13:0012345678905", "EAN-13:0012345678905", "EAN-8:96385074"});
        EXPECT_EQ(codes, expected) << c.layout << ": " << codes.join(' ').toStdString();
    }
}

TEST_P(LabelCommandsTest, WhatCannotBePrintedIsRefusedNamingTheGoods)
{
    const QString pdf = m_dir.filePath("x.pdf");
    struct Case {
        QStringList args;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {{"S00006"}, 3, "条码甲"},                      // Code 128 has no Chinese: the goods is named
        {{"S00005"}, 3, "没有条码"},                    // no barcode at all
        {{"S09999"}, 3, "S09999"},                      // no such goods
        {{"S00001:10000"}, 3, "9999"},                  // copies beyond the bound
        {{"S00001:abc"}, 2, "abc"},
        {{"S00001", "--layout", "a5"}, 2, "--layout"},
    };
    for (const Case& c : cases) {
        const CliResult r = run(QStringList{"labels", "print"} + c.args + QStringList{"--out", pdf});
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf)) << c.args.join(' ').toStdString();
    }
    // Zero copies print nothing of that goods, so its unprintable code stops nothing.
    ok({"labels", "print", "S00006:0", "S00002", "--out", pdf});
    EXPECT_TRUE(QFile::exists(pdf));
}

INSTANTIATE_ON_BOTH_ENGINES(LabelCommandsTest);

} // namespace
