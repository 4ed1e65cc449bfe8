/*
 * Tests importing goods, partners and employees from workbook sheets, and reading workbook files
 * and sheet dates. Sheets come either from fixture files or from sheetOf. The fixture's import()
 * guesses the mapping from the title row, adds the class made in SetUp and the first choice for
 * each unset choice column, then calls importSheet. The tests check stored records and counts,
 * that each refusal names its sheet row and writes nothing, and that a question is asked once and
 * answered by passing back its key. They also check a round trip through the goods export. The
 * plain TEST cases work on file content and date text alone.
 */
#include "MasterDataFixture.h"
#include "session/SysLog.h"
#include "common/SheetDates.h"
#include "common/SpreadsheetExport.h"
#include "common/Workbook.h"
#include "grid/SqlTableModel.h"
#include "masterdata/Employees.h"
#include "masterdata/Goods.h"
#include "masterdata/GoodsUnitColumns.h"
#include "masterdata/GoodsUnits.h"
#include "masterdata/Partners.h"
#include "masterdata/WorkbookImport.h"

#include <stdexcept>

namespace kv::test {
namespace {

using namespace masterdata;

QString fixture(const char* name)
{
    // Fixture workbooks are found under the source tree named by the KV_SOURCE_DIR environment
    // variable.
    return qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/tests/core/masterdata/workbooks/") + QString::fromUtf8(name);
}

// A sheet as a workbook would give it: the title row first, rows numbered from 1.
WorkbookSheet sheetOf(QList<QStringList> rows, bool date1904 = false)
{
    // Every sheet built here is named 商品, which is why refusals for partner and employee sheets
    // also say 工作表“商品”.
    WorkbookSheet s;
    s.name = U("商品");
    s.rows = rows;
    // Rows are numbered from 1, so the title is row 1 and the first data row is row 2, the number
    // refusal messages use.
    for (int i = 0; i < rows.size(); ++i) s.rowNumbers << i + 1;
    s.date1904 = date1904;
    return s;
}

class WorkbookImportTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Each class text is kept so that import() can place every row of a kind in its class.
        m_goodsClass = classText(addClass(QStringLiteral("ZlSpClass"), U("饮料")), U("饮料"));
        m_partnerClass = classText(addClass(QStringLiteral("ZlCustomClass"), U("客户")), U("客户"));
        m_employeeClass = classText(addClass(QStringLiteral("ZlEmployeeClass"), U("销售部")), U("销售部"));
    }

    // The sheet imported with the columns its titles name, the class made above and the
    // first state.
    RuleResult import(MasterKind kind, const WorkbookSheet& sheet, const Answers& answers = {}, ImportSummary* summary = nullptr)
    {
        const ImportInfo& info = importInfo(kind);
        ImportMapping m = guessMapping(info, sheetColumnNames(sheet));
        // Any kind other than goods or partner gets the employee class.
        m.classText = kind == MasterKind::Goods ? m_goodsClass : kind == MasterKind::Partner ? m_partnerClass : m_employeeClass;
        for (const ImportTarget& t : info.targets)
            if (t.source == ImportSource::Choice && !m.choices.contains(t.column)) m.choices.insert(t.column, t.choices.first());
        // Only the file name of this path shows in messages, as "book.xlsx，...".
        return importSheet(*m_tdm, kind, QStringLiteral("/tmp/book.xlsx"), sheet, m, answers, summary);
    }

    int count(const char* table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))).toInt(); }

    QString m_goodsClass, m_partnerClass, m_employeeClass;
};

// Workbooks made by a spreadsheet program, in both formats: the second sheet is found by
// name, codes keep their zeros, "1,234.50" is a number, a formula gives its value, a row
// with an empty first column is imported and a row with only unmapped cells is skipped.
TEST_P(WorkbookImportTest, ImportsGoodsFromBothFormats)
{
    // An early return in SetUp does not stop the test body, so each body checks again.
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* file : {"goods.xls", "goods.xlsx"}) {
        SCOPED_TRACE(file);
        // The goods table and the log are emptied for each file format, so the counts and the
        // single log entry below belong to that format alone.
        db().exec(QStringLiteral("DELETE FROM ZlSpInfo"));
        db().exec(QStringLiteral("DELETE FROM SysLog"));
        ASSERT_EQ(workbookSheets(fixture(file)), QStringList({U("说明"), U("商品")}));
        const WorkbookSheet sheet = readWorkbookSheet(fixture(file), U("商品"));
        ImportSummary summary;
        ASSERT_TRUE(passed(import(MasterKind::Goods, sheet, {}, &summary)));
        // Three rows are imported, and the row with only unmapped cells counts as the one skipped.
        EXPECT_EQ(summary.imported, 3);
        EXPECT_EQ(summary.skipped, 1);
        EXPECT_EQ(summary.message, U("导入商品资料成功。共导入 3 条，跳过 1 个空行。"));

        const auto cola = loadGoods(db(), QStringLiteral("00123"));
        ASSERT_TRUE(cola);
        EXPECT_EQ(cola->SpSN, QStringLiteral("6901234567892"));
        EXPECT_EQ(cola->SpName, U("可口可乐"));
        // "1,234.50" in the sheet is read as a number and stored as 1234.5.
        EXPECT_EQ(cola->SpPrice, QStringLiteral("1234.5"));
        EXPECT_EQ(cola->SpOutPrice, QStringLiteral("3.5"));
        EXPECT_EQ(cola->SpHi, QStringLiteral("6")) << "a formula gives the value it shows";
        EXPECT_EQ(cola->SpNote, U("冰镇"));
        EXPECT_EQ(cola->ClassText, m_goodsClass);
        EXPECT_EQ(cola->SpState, U("启用"));
        const auto sprite = loadGoods(db(), QStringLiteral("S002"));
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->SpSN, QString());
        EXPECT_EQ(sprite->SpKg, QStringLiteral("500ml")) << "a text formula gives its text";
        EXPECT_EQ(sprite->SpOutPrice, QStringLiteral("4.25"));
        const auto water = loadGoods(db(), QStringLiteral("00007"));
        ASSERT_TRUE(water) << "a zero-padded number keeps the code it shows";
        EXPECT_EQ(water->SpPrice, QStringLiteral("0"));
        EXPECT_EQ(water->SpOutPrice, QStringLiteral("1.5"));
        // One log entry is written per import, and it names the count of rows imported.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM SysLog WHERE sNote LIKE :n"), {{"n", U("导入商品资料 3 条%")}}).toInt(), 1);
    }
}

// Every refusal names the sheet row and writes nothing, also when earlier rows were fine.
TEST_P(WorkbookImportTest, BadRowsAreRefusedByRowAndNothingIsWritten)
{
    if (IsSkipped() || HasFatalFailure()) return;
    addClass(QStringLiteral("ZlSpClass"), U("其他"));
    GoodsInput stored;
    stored.SpCode = QStringLiteral("OLD");
    stored.SpName = U("旧货");
    stored.ClassText = m_goodsClass;
    // OLD is the one goods row each case below must leave in place, so the count stays 1.
    ASSERT_TRUE(passed(checkGoods(*m_tdm, stored, Mode::Add)));
    saveNewGoods(*m_tdm, stored);
    const QStringList titles{U("商品编码"), U("商品名称"), U("预设进价")};
    struct Case {
        const char* name;
        QList<QStringList> rows;
        QString message;
    };
    const QString at = U("book.xlsx，工作表“商品”");
    QList<QStringList> tooMany{titles};
    // The limit plus one data rows follow the title. With the limit at 50000, as the message
    // shows, rows 2 to 50001 fit and row 50002 is the first one refused.
    for (int i = 0; i <= kMaxImportRows; ++i) tooMany << QStringList{QString::number(i), U("甲")};
    // In "code already stored", " OLD " is trimmed before the lookup, and the message shows OLD.
    const Case cases[] = {
        {"code twice in the sheet", {titles, {"A1", "甲"}, {"A2", "乙"}, {"A1", "丙"}}, at + U("第 4 行：商品编码“A1”与第 2 行重复，编码不能重复。")},
        {"code already stored", {titles, {"A1", "甲"}, {" OLD ", "乙"}}, at + U("第 3 行：商品编码“OLD”在软件中已存在，编码不能重复。")},
        {"text in a price", {titles, {"A1", "甲", "1,234.5"}, {"A2", "乙", "abc"}}, at + U("第 3 行：预设进价必须是数字。")},
        {"name wider than its column", {titles, {"A1", QString(51, QChar(u'长'))}}, at + U("第 2 行：商品名称不能超过50个字符。")},
        {"name without a code", {titles, {"A1", "甲"}, {"", "乙", "3"}}, at + U("第 3 行：EXCEL文件中的商品编码字段为空，不能导入。请填好EXCEL列。")},
        {"titles only", {titles}, at + U("只有标题行，没有可导入的行。")},
        {"empty sheet", {}, at + U("是空的，没有可导入的行。")},
        {"more rows than one import takes", tooMany, at + U("第 50002 行：一次最多导入 50000 行，请把其余的行放到另一个工作表中导入。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case fails on a later row, or on the sheet as a whole, and must still leave
        // nothing written.
        const RuleResult r = import(MasterKind::Goods, sheetOf(c.rows));
        EXPECT_TRUE(r.refused());
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(count("ZlSpInfo"), 1);
    }
}

TEST_P(WorkbookImportTest, MappingIsCheckedInTheWindowsOrder)
{
    if (IsSkipped() || HasFatalFailure()) return;
    const ImportInfo& goods = importInfo(MasterKind::Goods);
    ImportMapping m;
    struct Step {
        std::function<void()> fill;
        QString message;
    };
    // Each step fills one more part of the mapping, so the message moves on to the next missing
    // part: code column, name column, class, then state.
    const Step steps[] = {
        {[] {}, U("请选择商品编码对应的EXCEL列。")},
        {[&] { m.cells.insert(QStringLiteral("SpCode"), 0); }, U("请选择商品名称对应的EXCEL列。")},
        {[&] { m.cells.insert(QStringLiteral("SpName"), 1); }, U("请选择商品类别，如果没有商品类别请在商品资料中新增。")},
        {[&] { m.classText = m_goodsClass; }, U("请选择商品的使用状态。")},
    };
    for (const Step& s : steps) {
        // The lambdas capture m by reference, so the filling adds up from step to step.
        s.fill();
        EXPECT_EQ(checkImportMapping(goods, m).message, s.message);
    }
    m.choices.insert(QStringLiteral("SpState"), U("启用"));
    EXPECT_TRUE(passed(checkImportMapping(goods, m)));
    // The employee titles map code and name but give no class, so the class is the first thing
    // missing.
    EXPECT_EQ(checkImportMapping(importInfo(MasterKind::Employee), guessMapping(importInfo(MasterKind::Employee), {U("工号"), U("姓名")})).message,
              U("请选择职员类别，如果没有职员类别请在类别资料中新增。"));
}

// A discount above 1 is asked about once, naming its row; Yes imports every row.
TEST_P(WorkbookImportTest, PartnerDiscountAboveOneAsksOnce)
{
    if (IsSkipped() || HasFatalFailure()) return;
    // K2 on row 3 is the first discount above 1. K3 is also above 1 but brings no second question,
    // and K4 has no discount cell.
    WorkbookSheet sheet = sheetOf({{U("编码"), U("名称"), U("商品折扣")}, {"K1", U("甲"), "0.9"}, {"K2", U("乙"), "1.2"}, {"K3", U("丙"), "1.5"}, {"K4", U("丁")}});
    // With no answers the import only asks, and nothing is stored yet.
    const RuleResult asked = import(MasterKind::Partner, sheet);
    ASSERT_TRUE(asked.asks());
    EXPECT_EQ(asked.message, U("book.xlsx，工作表“商品”第 3 行：商品折扣“1.2”大于 1，将按加价使用，是否继续导入？"));
    EXPECT_EQ(count("ZlCustom"), 0);
    // Passing back the asked key as the answer lets every row import.
    ASSERT_TRUE(passed(import(MasterKind::Partner, sheet, {asked.key})));
    EXPECT_EQ(loadPartner(db(), QStringLiteral("K3"))->CusPrice, QStringLiteral("1.5"));
    EXPECT_EQ(loadPartner(db(), QStringLiteral("K4"))->CusPrice, QStringLiteral("1")) << "an empty discount is none";
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT YsMoney FROM ZlCustom WHERE CusCode='K1'")).toDouble(), 0.0);
}

// Dates as date cells, as text and as serial numbers of the workbook's system; an
// unmapped or empty date is the day of the import.
TEST_P(WorkbookImportTest, EmployeeDatesInEveryForm)
{
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* file : {"employees.xls", "employees.xlsx"}) {
        SCOPED_TRACE(file);
        db().exec(QStringLiteral("DELETE FROM ZlEmployee"));
        ASSERT_TRUE(passed(import(MasterKind::Employee, readWorkbookSheet(fixture(file), U("职员")))));
        // E004 has no date, so it gets the day of the import.
        const QHash<QString, QDate> expected{{"E001", QDate(2023, 3, 15)}, {"E002", QDate(2023, 5, 6)},
                                             {"E003", QDate(2023, 7, 16)}, {"E004", app::Clock::today()}};
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const auto e = loadEmployee(*m_tdm, it.key());
            ASSERT_TRUE(e) << it.key().toStdString();
            EXPECT_EQ(e->EmpInDate, it.value()) << it.key().toStdString();
            EXPECT_EQ(e->EmpSex, U("男性"));
            EXPECT_EQ(e->EmpState, U("在职"));
        }
    }
    db().exec(QStringLiteral("DELETE FROM ZlEmployee"));
    // With the 1904 system, serial 0 is 1904-01-01. Serial 43661 is 123 days after 43538
    // (2023-03-15), which is 2023-07-16.
    const auto sheet1904 = sheetOf({{U("工号"), U("姓名"), U("入职日期")}, {"E9", U("甲"), "0"}, {"E8", U("乙"), "43661"}}, true);
    ASSERT_TRUE(passed(import(MasterKind::Employee, sheet1904)));
    EXPECT_EQ(loadEmployee(*m_tdm, QStringLiteral("E9"))->EmpInDate, QDate(1904, 1, 1));
    EXPECT_EQ(loadEmployee(*m_tdm, QStringLiteral("E8"))->EmpInDate, QDate(2023, 7, 16));
    // Text that is no date is refused, naming its row, the title and the text.
    const RuleResult bad = import(MasterKind::Employee, sheetOf({{U("工号"), U("姓名"), U("入职日期")}, {"E7", U("丙"), U("明天")}}));
    EXPECT_EQ(bad.message, U("book.xlsx，工作表“商品”第 2 行：入职日期“明天”不是日期。"));
}

// The units of a row are stored with its goods; a row whose units are refused is named and
// nothing of the sheet stays, its earlier rows' units included.
TEST_P(WorkbookImportTest, GoodsUnitsAreImportedWithTheirRow)
{
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* unit : {"盒", "箱"}) db().exec(QStringLiteral("INSERT INTO ZlDW (DWName) VALUES (:s)"), {{"s", U(unit)}});
    const QStringList titles{U("商品编码"), U("商品名称"), U("计量单位"), U("商品条码"), U("单位2"), U("单位2换算"), U("单位2条码"),
                             U("单位2进价"), U("单位2售价"), U("单位3"), U("单位3换算"), U("单位3条码"), U("单位3进价"), U("单位3售价")};
    // Unit 2 is 盒 with rate 6, barcode 6906 and prices 12/18. Unit 3 is 箱 with rate "24.00", no
    // barcode, no buying price and a selling price of 60.
    const QStringList first{"G1", U("绿茶"), U("瓶"), "6900", U("盒"), "6", "6906", "12", "18", U("箱"), "24.00", "", "", "60"};
    ASSERT_TRUE(passed(import(MasterKind::Goods, sheetOf({titles, first, {"G2", U("红茶"), U("瓶")}}))));
    const auto unitsOf = [&](const char* code) {
        QStringList out;
        for (const GoodsUnit& u : loadGoodsUnits(db(), QString::fromLatin1(code)))
            out << QStringList{u.name, u.rate, u.barcode, u.price, u.outPrice}.join(QLatin1Char('/'));
        return out;
    };
    // "24.00" is stored as 24 and the empty buying price as 0, while the empty barcode stays
    // empty.
    EXPECT_EQ(unitsOf("G1"), QStringList({U("盒/6/6906/12/18"), U("箱/24//0/60")}));
    // A row without unit cells stores no units.
    EXPECT_EQ(unitsOf("G2"), QStringList());

    db().exec(QStringLiteral("DELETE FROM ZlSpUnit"));
    db().exec(QStringLiteral("DELETE FROM ZlSpInfo"));
    db().exec(QStringLiteral("DELETE FROM SysLog"));
    // The G2 row differs between cases only in its unit-2 name, rate and barcode.
    const auto second = [&](const char* unit, const char* rate, const char* barcode) {
        return QStringList{"G2", U("红茶"), U("瓶"), "", U(unit), rate, barcode};
    };
    struct Case {
        const char* name;
        QStringList row;
        const char* message;
    };
    // Barcodes 6906 and 6900 both belong to G1, which is only in the same sheet. The check
    // therefore also compares against earlier rows of the import, not only against stored records.
    const Case cases[] = {
        {"rate not whole", second("盒", "2.5", ""), "单位“盒”的换算率必须是计量单位的整数倍。"},
        {"unit not in the list", second("桶", "6", ""), "单位“桶”不在计量单位列表中，请先在计量单位中添加。"},
        {"barcode of an earlier row's unit", second("盒", "6", "6906"), "条形码“6906”已被商品 G1 的单位“盒”使用，不能重复。"},
        {"barcode of an earlier row's goods", second("盒", "6", "6900"), "条形码“6900”已被商品 G1使用，不能重复。"},
        {"rate without a unit", second("", "6", ""), "辅助单位的名称不能为空。"},
    };
    // Each refusal names row 3 and leaves no goods, units or log entry, though G1 on row 2 was
    // valid.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RuleResult r = import(MasterKind::Goods, sheetOf({titles, first, c.row}));
        EXPECT_TRUE(r.refused());
        EXPECT_EQ(r.message, U("book.xlsx，工作表“商品”第 3 行：") + U(c.message));
        EXPECT_EQ(count("ZlSpInfo"), 0);
        EXPECT_EQ(count("ZlSpUnit"), 0);
        EXPECT_EQ(count("SysLog"), 0);
    }
}

// The goods list exported to a workbook imports back into an empty set as the same records,
// their units included.
TEST_P(WorkbookImportTest, ExportedGoodsListImportsBackIdentically)
{
    if (IsSkipped() || HasFatalFailure()) return;
    QList<GoodsInput> goods;
    // One code is zero-padded and has a barcode; the other has a space in its name and no barcode.
    for (const auto& [code, name, price, barcode] : {std::tuple{"00042", "绿茶", "2.35", "6900000000042"}, {"S100", "乌龙茶 500ml", "1234.5", ""}}) {
        GoodsInput g;
        g.SpCode = QString::fromUtf8(code);
        g.SpName = QString::fromUtf8(name);
        g.SpPrice = QString::fromUtf8(price);
        g.SpOutPrice = QStringLiteral("9.9");
        g.SpSN = QString::fromUtf8(barcode);
        g.SpKg = QStringLiteral("500ml");
        g.SpDw = U("瓶");
        g.SpHi = QStringLiteral("100");
        g.ClassText = m_goodsClass;
        ASSERT_TRUE(passed(checkGoods(*m_tdm, g, Mode::Add)));
        saveNewGoods(*m_tdm, g);
        // The loaded record, not the input, is kept, so the comparison later is between stored
        // values.
        goods << *loadGoods(db(), g.SpCode);
    }
    for (const char* unit : {"盒", "箱"}) db().exec(QStringLiteral("INSERT INTO ZlDW (DWName) VALUES (:s)"), {{"s", U(unit)}});
    // The 箱 unit has an empty barcode and no buying price.
    QList<GoodsUnit> units{{U("盒"), "6", "6900000000049", "12.5", "18"}, {U("箱"), "24", "", "", "60.25"}};
    ASSERT_TRUE(passed(checkGoodsUnits(db(), "00042", U("瓶"), "6900000000042", units)));
    ASSERT_TRUE(passed(saveGoodsUnits(db(), "00042", units, U("张会计"))));
    const QList<GoodsUnit> stored = loadGoodsUnits(db(), "00042");
    grid::SqlTableModel model(db());
    QList<grid::Column> columns = listColumns(goodsFields());
    for (const UnitColumn& c : goodsUnitColumns()) columns << grid::Column{c.column, c.caption, c.kind};
    model.setColumns(columns);
    // The rows are ordered by SpCode.
    model.open({goodsListQuery({}).sql, {}, QStringLiteral("SpCode")});
    model.fetchAll();
    QList<int> shown;
    // The export shows the listed goods fields, then every unit column appended after the goods
    // fields.
    for (int i = 0; i < goodsFields().fields.size(); ++i)
        if (goodsFields().fields[i].listed) shown << i;
    for (int i = int(goodsFields().fields.size()); i < columns.size(); ++i) shown << i;
    const QString file = m_dir.filePath(QStringLiteral("goods.xlsx"));
    ASSERT_TRUE(ExportGridToExcel(model, shown, file));
    model.close();
    db().exec(QStringLiteral("DELETE FROM ZlSpUnit"));
    db().exec(QStringLiteral("DELETE FROM ZlSpInfo"));

    const QStringList sheets = workbookSheets(file);
    ASSERT_EQ(sheets.size(), 1);
    // The exported workbook has one sheet, and its titles must map back without help.
    ASSERT_TRUE(passed(import(MasterKind::Goods, readWorkbookSheet(file, sheets.first()))));
    for (const GoodsInput& g : goods) {
        const auto back = loadGoods(db(), g.SpCode);
        ASSERT_TRUE(back) << g.SpCode.toStdString();
        for (const auto& f : goodsFields().fields)
            if (f.hasMember()) EXPECT_EQ(valueOf(*back, f), valueOf(g, f)) << f.column.toStdString();
    }
    const QList<GoodsUnit> back = loadGoodsUnits(db(), "00042");
    ASSERT_EQ(back.size(), stored.size());
    for (qsizetype i = 0; i < back.size(); ++i)
        EXPECT_EQ(QStringList({back[i].name, back[i].rate, back[i].barcode, back[i].price, back[i].outPrice}),
                  QStringList({stored[i].name, stored[i].rate, stored[i].barcode, stored[i].price, stored[i].outPrice}));
    // S100 had no units and must come back with none.
    EXPECT_TRUE(loadGoodsUnits(db(), "S100").isEmpty());
}

// The import waits for no other work on the connection: it is refused while one is open.
TEST_P(WorkbookImportTest, RefusedWhileTheConnectionIsBusy)
{
    if (IsSkipped() || HasFatalFailure()) return;
    // The open transaction keeps the connection busy for as long as it lives, so the import is
    // refused with the busy message.
    db::Transaction other(db());
    EXPECT_EQ(import(MasterKind::Employee, sheetOf({{U("工号"), U("姓名")}, {"E1", U("甲")}})).message, U("系统正在忙。。。请稍后再试。"));
}

INSTANTIATE_ON_BOTH_ENGINES(WorkbookImportTest);

// The template workbooks the build lays out name every column a sheet may feed, so a
// filled-in template maps itself.
TEST(ImportTemplates, EachTemplateMapsEveryColumn)
{
    for (const MasterKind kind : {MasterKind::Goods, MasterKind::Partner, MasterKind::Employee}) {
        const ImportInfo& info = importInfo(kind);
        // The templates are looked up under the Excel folder of the directory named by KV_APP_DIR.
        const QString file = qEnvironmentVariable("KV_APP_DIR") + QStringLiteral("/Excel/") + info.templateFile;
        SCOPED_TRACE(file.toStdString());
        const QStringList sheets = workbookSheets(file);
        ASSERT_EQ(sheets.size(), 1);
        const ImportMapping m = guessMapping(info, sheetColumnNames(readWorkbookSheet(file, sheets.first())));
        for (const ImportTarget& t : info.targets)
            if (t.source == ImportSource::Cell) EXPECT_TRUE(m.cells.contains(t.column)) << t.column.toStdString();
    }
}

// Damaged and disguised files are refused with the file's name.
TEST(WorkbookFiles, UnreadableFilesAreRefusedByName)
{
    QTemporaryDir dir;
    // A password-protected .xlsx is a compound file holding an encrypted package instead
    // of a workbook stream.
    QFile xls(fixture("goods.xls"));
    ASSERT_TRUE(xls.open(QIODevice::ReadOnly));
    QByteArray lockedBook = xls.readAll();
    // The name is eight two-byte characters; the replacement has the same length, so no offset in
    // the file moves.
    const QByteArray workbookName("W\0o\0r\0k\0b\0o\0o\0k\0", 16);
    // The stream name must be present, or the replacement would leave the workbook unchanged.
    ASSERT_GE(lockedBook.indexOf(workbookName), 0);
    lockedBook.replace(workbookName, QByteArray("E\0n\0c\0r\0y\0p\0t\0d\0", 16));
    QFile damaged(fixture("damaged.xls"));
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    const QByteArray damagedBook = damaged.readAll();
    struct Case {
        const char* name;
        QByteArray content;
        const char* message;
    };
    const Case cases[] = {
        {"notes.xlsx", "just text", "notes.xlsx：不是 Excel 工作簿（.xls 或 .xlsx）"},
        {"broken.xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0'), "broken.xls：不是可读取的 .xls 工作簿"},
        {"broken.xlsx", "PK\x03\x04 truncated", "broken.xlsx：不是可读取的 .xlsx 工作簿"},
        // Record lengths past the stream: refused, never read beyond.
        {"damaged.xls", damagedBook, "damaged.xls：不是可读取的 .xls 工作簿（文件已损坏）"},
        {"locked.xlsx", lockedBook, "locked.xlsx：工作簿有密码保护或已损坏，请在 Excel 中取消密码后再导入。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(dir.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        // workbookSheets must throw std::runtime_error; returning normally counts as a failure.
        try {
            workbookSheets(f.fileName());
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& e) {
            // Only containment is checked, so the thrown text may carry more than the file name
            // and reason.
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.message))) << e.what();
        }
    }
}

// Lengths inside records that claim more than the record holds (found by fuzzing: a format
// code of 65,535 wide characters in a 22-byte record) are read only as far as the record
// goes; the sheets still read.
TEST(WorkbookFiles, StringLengthsPastTheirRecordAreReadShort)
{
    const QString path = fixture("format-longer-than-record.xls");
    const QStringList sheets = workbookSheets(path);
    ASSERT_FALSE(sheets.isEmpty());
    for (const QString& name : sheets) {
        const WorkbookSheet sheet = readWorkbookSheet(path, name);
        // Every row read keeps its row number.
        EXPECT_EQ(sheet.rows.size(), sheet.rowNumbers.size());
    }
    EXPECT_FALSE(readWorkbookSheet(path, sheets.first()).rows.isEmpty());
}

TEST(SheetDates, SerialsOfBothSystemsAndWrittenDates)
{
    struct Case {
        const char* text;
        bool date1904;
        QDateTime expected; // invalid: refused
    };
    // In the 1900 system, serial 60 names 29 February 1900, which did not exist, so it is refused
    // while 61 is 1 March. A fraction is a time of day, so .5 gives noon.
    const Case cases[] = {
        {"1", false, QDateTime(QDate(1900, 1, 1), QTime(0, 0))},
        {"59", false, QDateTime(QDate(1900, 2, 28), QTime(0, 0))},
        {"60", false, {}},
        {"61", false, QDateTime(QDate(1900, 3, 1), QTime(0, 0))},
        {"45000.5", false, QDateTime(QDate(2023, 3, 15), QTime(12, 0))},
        {"0", true, QDateTime(QDate(1904, 1, 1), QTime(0, 0))},
        {"43538", true, QDateTime(QDate(2023, 3, 15), QTime(0, 0))},
        {"-1", false, {}},
        {"2024/3/5", false, QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"2024年3月5日", false, QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"2024-03-05 08:30", false, QDateTime(QDate(2024, 3, 5), QTime(8, 30))},
        {"2024-02-30", false, {}},
        {"三月", false, {}},
    };
    for (const Case& c : cases) {
        const auto got = parseSheetDate(QString::fromUtf8(c.text), c.date1904);
        // A refused text gives an empty optional, which becomes an invalid QDateTime to match the
        // cases that expect a refusal.
        EXPECT_EQ(got.value_or(QDateTime()), c.expected) << c.text;
    }
}

} // namespace
} // namespace kv::test
