#include "common/XlsxReader.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>
#include <zip.h>

using kv::readFirstXlsxSheet;

namespace {

// A workbook whose first sheet is the given worksheet XML, compressed as Excel does.
QString workbook(const QTemporaryDir& dir, const QByteArray& sheetXml)
{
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
    kept << add("xl/workbook.xml", R"(<workbook><sheets><sheet name="S" r:id="rId1" xmlns:r="r"/></sheets></workbook>)");
    kept << add("xl/_rels/workbook.xml.rels", R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)");
    kept << add("xl/worksheets/sheet1.xml", sheetXml);
    zip_close(z);
    qDeleteAll(kept);
    return path;
}

QByteArray sheet(const QByteArray& rows) { return "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"; }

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
    QByteArray wideRows = "<row r=\"1\">" + cell("A1", "SpName") + cell("B1", "SpDw") + "</row>";
    for (int r = 2; r < 2000; ++r) {
        const QByteArray n = QByteArray::number(r);
        wideRows += "<row r=\"" + n + "\">" + cell(("A" + n).constData(), "x") + cell(("XFD" + n).constData(), "far") + "</row>";
    }
    const Case cases[] = {
        {"inflates far beyond its size", sheet(QByteArray(4 * 1024 * 1024, ' ')), "过大"},
        {"column reference of many letters", sheet("<row r=\"1\">" + cell("AAAAAAAAAAAAAAAA1", "x") + "</row>"), "列号无效"},
        {"column past XFD", sheet("<row r=\"1\">" + cell("XFE1", "x") + "</row>"), "列号无效"},
        {"cells far right of the titles", sheet(wideRows), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = workbook(dir, c.xml);
        if (*c.refusal) {
            try {
                readFirstXlsxSheet(path);
                ADD_FAILURE() << "read";
            } catch (const std::runtime_error& e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.refusal))) << e.what();
            }
        } else {
            const kv::XlsxSheet s = readFirstXlsxSheet(path);
            ASSERT_EQ(s.rows.size(), 1999);
            for (const QStringList& row : s.rows) EXPECT_LE(row.size(), 2);
            EXPECT_EQ(s.rows[1], QStringList{"x"});
            EXPECT_EQ(s.rowNumbers[1], 2);
        }
    }
}

} // namespace
