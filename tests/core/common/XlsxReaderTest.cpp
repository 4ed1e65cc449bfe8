/*
 * Builds small xlsx archives with libzip in a temporary directory and reads them back through
 * readFirstXlsxSheet, listXlsxSheets and readXlsxSheet. One test feeds workbooks built to exhaust
 * memory. It expects either a runtime_error whose message contains the given fragment, or a read
 * that keeps only cells within the title row's span. The other test checks sheet order, lookup by
 * name, relationship targets, the 1904 date system and number formats.
 */
#include "common/XlsxReader.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>
#include <zip.h>

using kv::readFirstXlsxSheet;

namespace {

// A workbook of the given parts, compressed as Excel does.
QString zipOf(const QTemporaryDir& dir, const QList<std::pair<const char*, QByteArray>>& parts)
{
    // Every call writes the same parts.xlsx, and ZIP_TRUNCATE replaces whatever the previous call
    // left there.
    const QString path = dir.filePath(QStringLiteral("parts.xlsx"));
    int error = 0;
    zip_t* z = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(z, nullptr);
    QList<QByteArray*> kept;
    for (const auto& [name, content] : parts) {
        // The copies are kept until zip_close for the same reason as in workbook below.
        kept << new QByteArray(content);
        zip_file_add(z, name, zip_source_buffer(z, kept.last()->constData(), zip_uint64_t(kept.last()->size()), 0), ZIP_FL_OVERWRITE);
    }
    zip_close(z);
    qDeleteAll(kept);
    return path;
}

// A workbook whose first sheet is the given worksheet XML, compressed as Excel does.
QString workbook(const QTemporaryDir& dir, const QByteArray& sheetXml)
{
    // Each call replaces book.xlsx, so every case in a loop reads its own workbook.
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    int error = 0;
    zip_t* z = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(z, nullptr);
    const auto add = [&](const char* name, const QByteArray& content) {
        // libzip copies nothing: the buffers live until zip_close.
        auto* copy = new QByteArray(content);
        zip_source_t* src = zip_source_buffer(z, copy->constData(), zip_uint64_t(copy->size()), 0);
        zip_file_add(z, name, src, ZIP_FL_OVERWRITE);
        return copy;
    };
    QList<QByteArray*> kept;
    // One sheet whose relationship rId1 points at worksheets/sheet1.xml, a path taken relative to
    // xl/.
    kept << add("xl/workbook.xml", R"(<workbook><sheets><sheet name="S" r:id="rId1" xmlns:r="r"/></sheets></workbook>)");
    kept << add("xl/_rels/workbook.xml.rels", R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)");
    kept << add("xl/worksheets/sheet1.xml", sheetXml);
    zip_close(z);
    qDeleteAll(kept);
    return path;
}

QByteArray sheet(const QByteArray& rows) { return "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"; }

// The text is inserted as given, without escaping, so callers must pass XML-safe text.
QByteArray cell(const char* ref, const char* text) { return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>"; }

// Workbooks made to exhaust memory are refused, or read no more than their titles span.
TEST(XlsxReader, HostileWorkbooksAreRefusedOrBounded)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray xml;
        const char* refusal; // empty: read
    };
    // The titles span columns A and B. Every row below has an A cell and a cell at XFD, and the
    // read must keep at most two cells per row.
    QByteArray wideRows = "<row r=\"1\">" + cell("A1", "SpName") + cell("B1", "SpDw") + "</row>";
    for (int r = 2; r < 2000; ++r) {
        const QByteArray n = QByteArray::number(r);
        wideRows += "<row r=\"" + n + "\">" + cell(("A" + n).constData(), "x") + cell(("XFD" + n).constData(), "far") + "</row>";
    }
    // A title out at XFD pads every row below to it: a few bytes a row would hold
    // sixteen thousand cells.
    QByteArray farTitle = "<row r=\"1\">" + cell("A1", "SpName") + cell("XFD1", "far") + "</row>";
    for (int r = 2; r < 500; ++r) {
        const QByteArray n = QByteArray::number(r);
        farTitle += "<row r=\"" + n + "\">" + cell(("XFD" + n).constData(), "x") + "</row>";
    }
    // A 4 MiB run of spaces compresses to very little, so it can only be caught by its inflated
    // size. AAAAAAAAAAAAAAAA has too many letters for a column, and XFE lies past XFD.
    const Case cases[] = {
        {"inflates far beyond its size", sheet(QByteArray(4 * 1024 * 1024, ' ')), "过大"},
        {"column reference of many letters", sheet("<row r=\"1\">" + cell("AAAAAAAAAAAAAAAA1", "x") + "</row>"), "列号无效"},
        {"column past XFD", sheet("<row r=\"1\">" + cell("XFE1", "x") + "</row>"), "列号无效"},
        {"cells far right of the titles", sheet(wideRows), ""},
        {"a title far right, one cell under it a row", sheet(farTitle), "单元格过多"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = workbook(dir, c.xml);
        // An empty refusal text means the workbook must be read.
        if (*c.refusal) {
            try {
                readFirstXlsxSheet(path);
                ADD_FAILURE() << "read";
            } catch (const std::runtime_error& e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.refusal))) << e.what();
            }
        } else {
            const kv::XlsxSheet s = readFirstXlsxSheet(path);
            // All of rows 1 to 1999 come back. Index 1 is sheet row 2 and holds only its A cell,
            // because the XFD cell is dropped.
            ASSERT_EQ(s.rows.size(), 1999);
            for (const QStringList& row : s.rows) EXPECT_LE(row.size(), 2);
            EXPECT_EQ(s.rows[1], QStringList{"x"});
            EXPECT_EQ(s.rowNumbers[1], 2);
        }
    }
}

// Sheets are listed in the workbook's order and read by name; date-formatted numbers read
// as dates of the workbook's system and zero-padded numbers keep their zeros.
TEST(XlsxReader, SheetsByNameWithDatesAndPaddedCodes)
{
    QTemporaryDir dir;
    // rId1 has a relative target and rId2 an absolute one, and both must resolve. A cell's s
    // attribute indexes cellXfs: 1 maps to format 164 (00000), 2 to custom date format 165, 3 to
    // built-in 14 and 4 to built-in 2.
    const QString path = zipOf(dir, {
        {"xl/workbook.xml", R"(<workbook xmlns:r="r"><workbookPr date1904="1"/><sheets><sheet name="说明" r:id="rId1"/><sheet name="商品" r:id="rId2"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels", R"(<Relationships><Relationship Id="rId1" Target="worksheets/a.xml"/><Relationship Id="rId2" Target="/xl/worksheets/b.xml"/></Relationships>)"},
        {"xl/styles.xml", R"(<styleSheet><numFmts><numFmt numFmtId="164" formatCode="00000"/><numFmt numFmtId="165" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/></numFmts>
<cellXfs><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="14"/><xf numFmtId="2"/></cellXfs></styleSheet>)"},
        {"xl/worksheets/a.xml", sheet("<row r=\"1\">" + cell("A1", "说明") + "</row>")},
        {"xl/worksheets/b.xml", sheet(R"(<row r="1"><c r="A1" s="1"><v>7</v></c><c r="B1" s="2"><v>43538</v></c><c r="C1" s="3"><v>43538.5</v></c><c r="D1" s="4"><v>1.5</v></c></row>)")},
    });
    EXPECT_EQ(kv::listXlsxSheets(path), QStringList({QStringLiteral("说明"), QStringLiteral("商品")}));
    const kv::XlsxSheet s = kv::readXlsxSheet(path, QStringLiteral("商品"));
    EXPECT_TRUE(s.date1904);
    ASSERT_EQ(s.rows.size(), 1);
    // In the 1904 system, serial 43538 falls 1462 days later than in the 1900 system, on
    // 2023-03-15, and the .5 adds 12:00:00. The 00000 format pads 7 to 00007, and 1.5 is left as
    // it is. Dates come out as yyyy-MM-dd whatever format the sheet uses.
    EXPECT_EQ(s.rows[0], QStringList({"00007", "2023-03-15", "2023-03-15 12:00:00", "1.5"}));
    // A sheet name the workbook does not list throws.
    EXPECT_THROW(kv::readXlsxSheet(path, QStringLiteral("库存")), std::runtime_error);
}

} // namespace
