// Reading the records of JSON, CSV and .xlsx files: values as written, and every fault
// named by file, line and field.

#include "cli/CliError.h"
#include "cli/InputRecords.h"
#include "common/SpreadsheetExport.h"

#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace kv::cli;

namespace {

// Runs the call and returns the CliError message it throws, or an empty string when nothing is
// thrown. Any other exception passes through and fails the test.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const CliError& e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST(InputRecords, JsonKeepsDigitsLinesAndNestedLists)
{
    const QByteArray json = "[\n {\"SpCode\": \"S1\", \"SpPrice\": 0.1,\n  \"lines\": [\n   {\"q\": 3},\n   {\"q\": 1e2}]},\n"
                            " {\"SpCode\": \"\\u519c\", \"ok\": true, \"n\": null}\n]";
    const QList<InputRecord> r = parseJsonRecords(QStringLiteral("a.json"), json);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].line, 2);
    EXPECT_EQ(r[0].text(QStringLiteral("SpPrice")), QStringLiteral("0.1"));
    const QList<InputRecord> lines = r[0].list(QStringLiteral("lines"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].line, 5);
    EXPECT_EQ(lines[1].text(QStringLiteral("q")), QStringLiteral("1e2"));
    // where() builds `file:line: 字段 name` from the record's own line.
    EXPECT_EQ(lines[0].where(QStringLiteral("q")), QStringLiteral("a.json:4: 字段 q"));
    EXPECT_EQ(r[1].text(QStringLiteral("SpCode")), QStringLiteral("农"));
    // The line number lives in the record's line member and is not left among the fields under
    // kLineKey.
    EXPECT_FALSE(r[1].fields.contains(kLineKey));

    // A stream of objects, one after another, as another system writes it.
    const QList<InputRecord> stream = parseJsonRecords(QStringLiteral("-"), "{\"a\":1}\n{\"a\":2}\n\n{\"a\":3}");
    ASSERT_EQ(stream.size(), 3);
    EXPECT_EQ(stream[2].line, 4);
}

TEST(InputRecords, MalformedJsonNamesLineAndColumn)
{
    struct Case {
        QByteArray text;
        QString message;
    };
    const QList<Case> cases = {
        {"[{\"a\": 1,}]", QStringLiteral("b.json:1:10: JSON 格式错误：应为字段名")},
        {"{\"a\": 1}\n{\"a\": 1, \"a\": 2}", QStringLiteral("b.json:2:13: JSON 格式错误：字段 a 重复")},
        {"{\"a\": \"x}", QStringLiteral("b.json:1:10: JSON 格式错误：字符串没有结束")},
        {"[1, 2]", QStringLiteral("b.json:1:7: JSON 格式错误：每条记录应为一个 JSON 对象")},
        {"{\"a\": 01x}", QStringLiteral("b.json:1:9: JSON 格式错误：应为“,”或“}”")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf([&] { parseJsonRecords(QStringLiteral("b.json"), c.text); }), c.message) << c.text.constData();
}

TEST(InputRecords, CsvQuotingBomAndPhysicalLines)
{
    const QByteArray csv = "\xEF\xBB\xBF" "SpName,SpNote\n\"上海, 光明\",\"两行\n备注\"\n\n\"引号\"\"\",x\n";
    const QList<InputRecord> r = parseCsvRecords(QStringLiteral("p.csv"), csv);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].text(QStringLiteral("SpName")), QStringLiteral("上海, 光明"));
    EXPECT_EQ(r[0].fields.value(QStringLiteral("SpNote")).toString(), QStringLiteral("两行\n备注"));
    EXPECT_EQ(r[0].line, 2);
    EXPECT_EQ(r[1].line, 5);
    EXPECT_EQ(r[1].text(QStringLiteral("SpName")), QStringLiteral("引号\""));

    EXPECT_EQ(errorOf([] { parseCsvRecords(QStringLiteral("p.csv"), "a,b\n1,2,3\n"); }),
              QStringLiteral("p.csv:2：本行有 3 列，标题行只有 2 列"));
    EXPECT_EQ(errorOf([] { parseCsvRecords(QStringLiteral("p.csv"), "a,a\n1,2\n"); }), QStringLiteral("p.csv:1：标题 a 重复"));
    EXPECT_EQ(errorOf([] { parseCsvRecords(QStringLiteral("p.csv"), "a\n\"open\n"); }), QStringLiteral("p.csv:2：引号没有结束"));
}

// Bytes that are not UTF-8 never reach the account set as U+FFFD: a CSV list saved as
// GB18030 (GBK) is read as such, anything else is refused naming its line.
TEST(InputRecords, TextThatIsNotUtf8IsReadAsGb18030OrRefused)
{
    QStringEncoder gbk("GB18030");
    ASSERT_TRUE(gbk.isValid());
    // Both the header and the row are GB18030 bytes; the CSV reader falls back to that encoding
    // when the bytes are not valid UTF-8.
    const QByteArray gbCsv = QByteArray(gbk.encode(QString::fromUtf8("名称,单位\n雪碧,瓶\n")));
    const QList<InputRecord> r = parseCsvRecords(QStringLiteral("g.csv"), gbCsv);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].text(QString::fromUtf8("名称")), QString::fromUtf8("雪碧"));

    struct Case { const char* name; QByteArray bytes; bool csv; QString message; };
    const Case cases[] = {
        {"gbk in json", "{\"a\":\"" + QByteArray(gbk.encode(QString::fromUtf8("雪碧"))) + "\"}", false,
         QStringLiteral("j.json:1：不是有效的 UTF-8 文本")},
        {"overlong slash in json", "{\"a\":1}\n{\"a\":\"\xC0\xAF\"}", false, QStringLiteral("j.json:2：不是有效的 UTF-8 文本")},
        {"surrogate in json", "{\"a\":\"\xED\xA0\x80\"}", false, QStringLiteral("j.json:1：不是有效的 UTF-8 文本")},
        {"neither in csv", "a\nok\n\xFF\xFF\xFF\n", true, QStringLiteral("j.csv:3：既不是 UTF-8 也不是 GB18030 文本")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf([&] {
                      if (c.csv) parseCsvRecords(QStringLiteral("j.csv"), c.bytes);
                      else parseJsonRecords(QStringLiteral("j.json"), c.bytes);
                  }),
                  c.message);
    }
}

TEST(InputRecords, XlsxWrittenByTheProgramReadsBack)
{
    QTemporaryDir dir;
    // Row 0 leaves SpNote empty and row 1 leaves SpPrice empty, written through the program's own
    // spreadsheet export.
    QStandardItemModel model(2, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("SpName"), QStringLiteral("SpPrice"), QStringLiteral("SpNote")});
    model.setData(model.index(0, 0), QStringLiteral("农夫山泉"));
    model.setData(model.index(0, 1), 1.5);
    model.setData(model.index(1, 0), QStringLiteral("冰红茶"));
    model.setData(model.index(1, 2), QStringLiteral("整箱"));
    const QString path = dir.filePath(QStringLiteral("goods.xlsx"));
    ASSERT_TRUE(kv::ExportGridToExcel(model, {0, 1, 2}, path));

    const QList<InputRecord> r = readRecords(path);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].line, 2);
    EXPECT_EQ(r[0].text(QStringLiteral("SpName")), QStringLiteral("农夫山泉"));
    EXPECT_EQ(r[0].text(QStringLiteral("SpPrice")), QStringLiteral("1.5"));
    EXPECT_EQ(r[1].text(QStringLiteral("SpNote")), QStringLiteral("整箱"));

    QFile fake(dir.filePath(QStringLiteral("fake.xlsx")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("not a zip");
    fake.close();
    // Converts a std::runtime_error into a CliError, so errorOf sees the message whichever of the
    // two readRecords throws.
    EXPECT_TRUE(errorOf([&] {
                    try {
                        readRecords(fake.fileName());
                    } catch (const std::runtime_error& e) {
                        throw CliError(QString::fromUtf8(e.what()));
                    }
                }).contains(QStringLiteral("不是可读取的 .xlsx 工作簿")));
}

TEST(InputRecords, FilesAndColumnsAreChecked)
{
    EXPECT_EQ(errorOf([] { readRecords(QStringLiteral("/nonexistent/x.json")); }), QStringLiteral("/nonexistent/x.json：文件不存在"));
    const QByteArray blank(" \n");
    // The second argument supplies the bytes read for `-`. Whitespace alone holds no records.
    EXPECT_EQ(errorOf([&] { readRecords(QStringLiteral("-"), &blank); }), QStringLiteral("-：文件中没有记录"));

    QList<InputRecord> r = parseJsonRecords(QStringLiteral("c.json"), "{\"spcode\": \"S1\"}\n{\"SpCode\": \"S2\", \"Foo\": 1}");
    // Column names match without regard to case, so `spcode` is accepted. The unknown Foo is
    // reported with its record's line and the allowed names, joined by 、.
    EXPECT_EQ(errorOf([&] { checkColumns(r, {QStringLiteral("SpCode"), QStringLiteral("SpName")}); }),
              QStringLiteral("c.json:2: 字段 Foo：未知字段（可用字段：SpCode、SpName）"));
    checkColumns(r[0], {QStringLiteral("SpCode")});
    // After the check, the field carries the spelling from the allowed list, not the file's.
    EXPECT_EQ(r[0].text(QStringLiteral("SpCode")), QStringLiteral("S1")); // the spelling of the column
}

// A row holds its own cells only; every title is still a field of it, empty where the row
// has no cell, spelled as the command names it.
TEST(InputRecords, ShortRowsHoldOnlyTheirCellsAndKeepEveryTitle)
{
    // The title row has 200 titles; the first data row has one cell and the second has two.
    QByteArray csv = "spcode";
    for (int c = 1; c < 200; ++c) csv += ",C" + QByteArray::number(c);
    csv += "\nS1\nS2,x\n";
    QList<InputRecord> r = parseCsvRecords(QStringLiteral("w.csv"), csv);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].fields.size(), 1);
    EXPECT_EQ(r[1].fields.size(), 2);
    EXPECT_TRUE(r[0].has(QStringLiteral("C199")));
    EXPECT_EQ(r[0].text(QStringLiteral("C1")), QString());
    EXPECT_EQ(r[1].text(QStringLiteral("C1")), QStringLiteral("x"));
    EXPECT_FALSE(r[0].has(QStringLiteral("C200")));

    QStringList allowed{QStringLiteral("SpCode")};
    for (int c = 1; c < 200; ++c) allowed << QStringLiteral("C%1").arg(c);
    // Renames `spcode` to SpCode in every record, including the title set that has() consults.
    checkColumns(r, allowed);
    EXPECT_EQ(r[0].text(QStringLiteral("SpCode")), QStringLiteral("S1"));
    EXPECT_TRUE(r[1].has(QStringLiteral("SpCode")) && !r[1].has(QStringLiteral("spcode")));
    EXPECT_EQ(errorOf([&] { checkColumns(r, {QStringLiteral("SpCode")}); }),
              QStringLiteral("w.csv:2: 字段 C1：未知字段（可用字段：SpCode）"));
}

TEST(InputRecords, TablesWiderThanTheCapAreRefusedAsTheyAreRead)
{
    const auto titles = [](int n) {
        QByteArray out = "T0";
        for (int c = 1; c < n; ++c) out += ",T" + QByteArray::number(c);
        return out + "\n";
    };
    struct Case {
        const char* name;
        QByteArray csv;
        QString error;
    };
    // At kMaxRecordColumns titles the read succeeds. One more is refused at the title row, and so
    // are 16384 titles before any of the 2000 rows is read. A single row of 100000 commas is
    // refused at its own line by the same cap, rather than with the mismatch message.
    const QList<Case> cases{
        {"at the cap", titles(kMaxRecordColumns) + "x\n", {}},
        {"titles past the cap", titles(kMaxRecordColumns + 1) + "x\n", QStringLiteral("w.csv:1：列数超过 256 列，请删去多余的列")},
        {"many titles, one-cell rows", titles(16384) + QByteArray("x\n").repeated(2000),
         QStringLiteral("w.csv:1：列数超过 256 列，请删去多余的列")},
        {"a row of commas", "a\n" + QByteArray(100000, ','), QStringLiteral("w.csv:2：列数超过 256 列，请删去多余的列")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf([&] { parseCsvRecords(QStringLiteral("w.csv"), c.csv); }), c.error) << c.name;
}
