/*
 * Checks the three export formats against a small data set or the sample bill. CSV output is
 * compared byte for byte, the XLSX is opened as a zip to read its first worksheet, and the HTML is
 * searched for escaped and formatted pieces. Writing under a folder that does not exist must throw
 * ReportError for CSV and for XLSX.
 */
#include "ReportSamples.h"
#include "reports/DataExport.h"
#include "reports/ReportError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

using namespace kv::reports;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads one member of a zip archive into memory, sizing the buffer from zip_stat; it returns an
// empty array when the archive cannot be opened or has no such member, and closes what it opened.
QByteArray zipEntry(const QString& path, const char* name)
{
    int err = 0;
    zip_t* z = zip_open(path.toUtf8().constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(z, name, 0)) {
            out.resize(qsizetype(st.size));
            zip_fread(f, out.data(), st.size);
            zip_fclose(f);
        }
    }
    zip_close(z);
    return out;
}

} // namespace

TEST(Export, CsvIsUtf8WithBomAndQuotesWhatNeedsIt)
{
    QTemporaryDir dir;
    DataSet rows = DataSet::withColumns({QStringLiteral("名称"), QStringLiteral("金额")});
    rows.addRow({QStringLiteral("螺丝, 大号"), number(*kv::Currency::parse(QStringLiteral("12.5")))});
    rows.addRow({QStringLiteral("=1+1"), number(kv::Currency::fromInt(-3))});
    rows.addRow({QStringLiteral("说\"明\""), QVariant()});
    const QString path = dir.filePath(QStringLiteral("明细.csv"));
    exportCsv(rows, path);
    // Expected bytes: a UTF-8 BOM, CRLF line ends, the field with a comma wrapped in quotes, a
    // leading = prefixed with an apostrophe so a spreadsheet reads it as text, inner quotes
    // doubled, and a null amount left empty after the comma.
    EXPECT_EQ(readAll(path), QByteArray("\xEF\xBB\xBF") + QStringLiteral("名称,金额\r\n\"螺丝, 大号\",12.5\r\n'=1+1,-3\r\n\"说\"\"明\"\"\",\r\n").toUtf8());
}

TEST(Export, XlsxHoldsTheRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("单据.xlsx"));
    exportXlsx(kv::test::sampleBill(3), path);
    const QString sheet = QString::fromUtf8(zipEntry(path, "xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("商品名称"))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("商品3号")));
    // A numeric cell keeps its value in <v>, here the third line's amount 7.5, instead of a text
    // cell.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>7.5</v>"))); // numbers stay numbers
}

TEST(Export, HtmlEscapesAndShowsBothParts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("单据.html"));
    kv::reports::ReportData d = kv::test::sampleBill(2);
    // Puts markup into the first line's third column to see it escaped in the output.
    d.detail.setValue(0, 2, QStringLiteral("<b>粗</b>"));
    exportHtml(d, QStringLiteral("采购进货"), path);
    const QString html = QString::fromUtf8(readAll(path));
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;粗&lt;/b&gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("<th>供应商</th><td>华南五金批发部</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td class=\"n\">5</td>")));
}

TEST(Export, UnwritablePlaceIsAnError)
{
    EXPECT_THROW(exportCsv(DataSet(), QStringLiteral("/nonexistent-dir/x.csv")), ReportError);
    EXPECT_THROW(exportXlsx(kv::test::sampleBill(1), QStringLiteral("/nonexistent-dir/x.xlsx")), ReportError);
}
