/*
 * Checks xlsx export by reading the written file itself. ExportGridToExcel writes only the listed
 * columns of a model, and the tests unzip the sheet and style parts with libzip to look for exact
 * cell and format XML. SetUp builds a two-row model with text, numbers, currency, dates,
 * date-times, nulls and formula-like text, with column 1 hidden. Other tests cover the .xlsx
 * naming rule, which existing files may be replaced, failing without leaving files, and GBK-based
 * column auto-fit.
 */
#include "common/Currency.h"
#include "common/GridAutoFit.h"
#include "common/SpreadsheetExport.h"

#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <zip.h>

using namespace kv;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// One member of a zip archive; empty when the archive or the member cannot be read.
std::string zipMember(const QString& path, const char* member)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    std::string out;
    zip_stat_t st;
    if (zip_stat(z, member, 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(z, member, 0)) {
            // The buffer is sized from the stat entry, and a short read empties it, so callers
            // never compare against a truncated part.
            out.resize(st.size);
            if (zip_fread(f, out.data(), st.size) != zip_int64_t(st.size)) out.clear();
            zip_fclose(f);
        }
    }
    zip_close(z);
    return out;
}

class SpreadsheetExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Seven titles. With column 1 hidden, sheet columns A to F hold model columns 0, 2, 3, 4,
        // 5 and 6.
        m_model.setHorizontalHeaderLabels({U("商品名称"), U("内部"), U("数量"), U("金额"), U("日期"), U("录入时间"), U("备注")});
        addRow({U("可口可乐<500ml>"), U("隐藏值"), 12, QVariant::fromValue(*Currency::parse(U("1234.5678"))),
                QDate(2015, 3, 12), QDateTime(QDate(2015, 3, 12), QTime(8, 30, 0)), QVariant()});
        addRow({U("雪碧"), U("x"), 2.5, QVariant::fromValue(*Currency::parse(U("-3"))),
                QDateTime(QDate(2015, 3, 13), QTime(0, 0)), QVariant(), U("=SUM(A1)")});
    }

    void addRow(const QVariantList& values)
    {
        QList<QStandardItem*> items;
        for (const QVariant& v : values) {
            // Each value is stored as a typed QVariant under EditRole, not as display text.
            auto* item = new QStandardItem;
            item->setData(v, Qt::EditRole);
            items << item;
        }
        m_model.appendRow(items);
    }

    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    QStringList filesInDir() const { return QDir(m_dir.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir m_dir;
    QStandardItemModel m_model;
    const QList<int> m_visible{0, 2, 3, 4, 5, 6};   // column 1 is hidden
};

TEST_F(SpreadsheetExport, WritesTitlesAndTypedValuesOfTheVisibleColumns)
{
    ASSERT_TRUE(ExportGridToExcel(m_model, m_visible, path("货品"), U("#,##0.00")));
    EXPECT_EQ(filesInDir(), QStringList({U("货品.xlsx")}));

    const std::string sheet = zipMember(path("货品.xlsx"), "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(sheet.empty());
    EXPECT_THAT(sheet, HasSubstr("<t>商品名称</t>"));
    EXPECT_THAT(sheet, HasSubstr("<t>可口可乐&lt;500ml&gt;</t>"));
    EXPECT_THAT(sheet, HasSubstr("<t>=SUM(A1)</t>"));            // text stays text, never a formula
    EXPECT_THAT(sheet, Not(HasSubstr("隐藏值")));
    EXPECT_THAT(sheet, Not(HasSubstr("<f>")));
    // Row 1 holds the titles, so the first data row is 2. Column B is model column 2, the
    // quantity.
    EXPECT_THAT(sheet, HasSubstr("<c r=\"B2\"><v>12</v></c>"));   // quantities are numbers
    EXPECT_THAT(sheet, HasSubstr("<c r=\"B3\"><v>2.5</v></c>"));
    EXPECT_THAT(sheet, HasSubstr("<v>1234.5678</v>"));
    EXPECT_THAT(sheet, HasSubstr("<v>-3</v>"));
    EXPECT_THAT(sheet, HasSubstr("<v>42075</v>"));                // 2015-03-12 as a date serial
    // 08:30 is 8.5 / 24 = 0.3541666... of a day, added to the date serial.
    EXPECT_THAT(sheet, HasSubstr("<v>42075.3541666"));            // 08:30 the same day
    // The second row's date column holds a QDateTime at midnight, which comes out as a whole
    // serial.
    EXPECT_THAT(sheet, HasSubstr("<v>42076</v>"));
    // F2 is model column 6 of the first data row, which holds a null QVariant.
    EXPECT_THAT(sheet, Not(HasSubstr("r=\"F2\"")));                // null cell stays empty

    const std::string styles = zipMember(path("货品.xlsx"), "xl/styles.xml");
    EXPECT_THAT(styles, HasSubstr("formatCode=\"#,##0.00\""));
    EXPECT_THAT(styles, HasSubstr("formatCode=\"yyyy-mm-dd\""));
    EXPECT_THAT(styles, HasSubstr("formatCode=\"yyyy-mm-dd hh:mm:ss\""));
}

TEST_F(SpreadsheetExport, FileNameAlwaysEndsInXlsx)
{
    EXPECT_EQ(exportFileName(U("a")), U("a.xlsx"));
    // A name ending in .xls, in any case, gets an x appended. A name ending in .xlsx is kept. Any
    // other ending gets .xlsx added.
    EXPECT_EQ(exportFileName(U("a.XLS")), U("a.XLSx"));
    EXPECT_EQ(exportFileName(U("a.xlsx")), U("a.xlsx"));
    EXPECT_EQ(exportFileName(U("a.xls.bak")), U("a.xls.bak.xlsx"));

    ASSERT_TRUE(ExportGridToExcel(m_model, m_visible, path("old.xls")));
    EXPECT_EQ(filesInDir(), QStringList({U("old.xlsx")}));
}

TEST_F(SpreadsheetExport, ReplacesOnlyAFileTheCallerNamed)
{
    for (const char* name : {"named.xlsx", "other.xlsx"}) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    // Both names would become other.xlsx, which already exists and is not the name given, so both
    // calls fail and the file keeps its content.
    EXPECT_FALSE(ExportGridToExcel(m_model, m_visible, path("other")));
    EXPECT_FALSE(ExportGridToExcel(m_model, m_visible, path("other.xls")));
    QFile other(path("other.xlsx"));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("keep"));

    // An existing file that the caller named exactly is overwritten with a readable workbook.
    EXPECT_TRUE(ExportGridToExcel(m_model, m_visible, path("named.xlsx")));
    EXPECT_FALSE(zipMember(path("named.xlsx"), "xl/worksheets/sheet1.xml").empty());
    EXPECT_EQ(filesInDir(), QStringList({U("named.xlsx"), U("other.xlsx")}));
}

TEST_F(SpreadsheetExport, FailsWithoutLeavingFiles)
{
    EXPECT_FALSE(ExportGridToExcel(m_model, m_visible, path("missing/dir/x.xlsx")));
    EXPECT_FALSE(ExportGridToExcel(m_model, {}, path("nocolumns")));
    // Column 9 lies outside the seven-column model.
    EXPECT_FALSE(ExportGridToExcel(m_model, {0, 9}, path("badcolumn")));
    EXPECT_FALSE(ExportGridToExcel(m_model, m_visible, QString()));
    // No failing call, including the one with an empty path, may leave a file behind.
    EXPECT_TRUE(filesInDir().isEmpty());
}

TEST(GridAutoFit, FiveMoreThanTheLongestTextInGbkBytes)
{
    // In these cases a null current value ignores the title's length and uses a floor of 10
    // instead: 10 + 5 = 15, or 16 + 5 = 21 when a value is longer.
    struct Case { const char* title; QStringList values; bool currentNull; int width; };
    const Case cases[] = {
        {"名称", {U("可口可乐"), U(" ab ")}, false, 13},      // 可口可乐 = 8 bytes
        {"商品名称规格", {U("ab")}, false, 17},                // title 12 bytes is the longest
        {" 规格 ", {U("a")}, false, 9},                        // title trimmed
        {"商品名称规格", {U("ab")}, true, 15},                 // null current value: start from 10
        {"名称", {U("可口可乐可口可乐")}, true, 21},
        {"名称", {}, false, 9},
    };
    for (const Case& c : cases) EXPECT_EQ(autoFitWidth(U(c.title), c.values, c.currentNull), c.width) << c.title;
}

TEST(GridAutoFit, WidthsOfModelColumns)
{
    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({U("名称"), U("数量")});
    model.setData(model.index(0, 0), U("百事可乐"));
    model.setData(model.index(1, 0), U("水"));
    model.setData(model.index(0, 1), 12345678);
    // For row 0, column 0 is max(4, 8) + 5 = 13, and column 1, with 12345678 as 8 characters, is
    // also 13. In row 1 the quantity is null, so the width is 10 + 5 = 15.
    EXPECT_EQ(autoFitGridWidths(model, {0, 1}, 0), QList<int>({13, 13}));
    EXPECT_EQ(autoFitGridWidths(model, {1}, 1), QList<int>({15}));   // row 1 has no quantity
}

} // namespace
