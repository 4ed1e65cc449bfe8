/*
 * Exercises the workbook import windows for goods, employees and partners as a user would. Each
 * window wraps a WorkbookImportForm whose btnOpen takes the next file queued on the scripted
 * prompter. Opening fills the sheet list and grid and preselects field lists by matching column
 * titles. The tests pick a sheet, class and state with arrow keys, press btnImport, then check the
 * prompter's last message and the rows that reached the database. They also cover a refused
 * duplicate code, the help, template and missing-file messages, a yes/no question that can stop an
 * import, and a picture of each window with a sheet open.
 */
#include "MasterWindowsFixture.h"
#include "ModalHelper.h"
#include "Screenshots.h"

#include "masterdata/EmployeeWindows.h"
#include "masterdata/GoodsWindows.h"
#include "masterdata/ImportWindows.h"
#include "masterdata/PartnerWindows.h"
#include "masterdata/WorkbookImportForm.h"
#include "widgets/DataGrid.h"
#include "widgets/Desktop.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using namespace kv;
using namespace kv::ui;

namespace {

QString fixture(const char* name)
{
    // The path is built on KV_SOURCE_DIR, so that variable must name the source tree for the
    // workbooks to be found.
    return qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/tests/core/masterdata/workbooks/") + QString::fromUtf8(name);
}

class ImportWindowsTest : public test::MasterWindowsTest {
protected:
    void SetUp() override
    {
        MasterWindowsTest::SetUp();
        // Base setup may have skipped or failed the test, so classes are added only when it did
        // neither.
        if (HasFatalFailure() || IsSkipped()) return;
        // One class per import kind, so each window's class list has an entry to pick.
        addClass("ZlSpClass", "饮料");
        addClass("ZlCustomClass", "客户");
        addClass("ZlEmployeeClass", "销售部");
    }

    // Picks an item of a list with the arrow keys, as a person does.
    static void pick(QComboBox* list, const QString& text)
    {
        // Focus first so the key clicks reach the list.
        list->setFocus();
        const int target = list->findText(text);
        // A missing item fails here and returns only from pick; the caller carries on with the
        // list unchanged.
        ASSERT_GE(target, 0) << text.toStdString();
        while (list->currentIndex() < target) QTest::keyClick(list, Qt::Key_Down);
        while (list->currentIndex() > target) QTest::keyClick(list, Qt::Key_Up);
    }

    // The table name is pasted into the SQL text, so this helper suits only the fixed table names
    // used by the tests.
    int count(const char* table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))).toInt(); }

    test::ScopedScriptedPrompter m_prompter;
};

// "导入" of the goods list opens the window; a workbook is opened, its second sheet picked,
// the class and state chosen; the import closes the window and the list shows the goods.
TEST_P(ImportWindowsTest, GoodsImportFromTheListsButton)
{
    // SetUp may have skipped or failed the test; the body then does nothing.
    if (IsSkipped() || HasFatalFailure()) return;
    // withImportWindows({}) supplies the import windows, so a button on the list opens
    // TfrmExcelToSp.
    TfrmZlSp list(*m_tdm, withImportWindows({}));
    list.resize(1000, 500);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    ASSERT_TRUE(list.btnPrint()->isEnabled());
    m_prompter.m_files.push_back(fixture("goods.xls"));
    bool ran = false;
    // Registered before the click so the handler runs once the import window goes modal; ran
    // proves that it did.
    test::whenModal<TfrmExcelToSp>([&](TfrmExcelToSp* w) {
        ran = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("商品资料导入"));
        WorkbookImportForm* f = w->form;
        // Takes goods.xls, queued on m_files above.
        QTest::mouseClick(f->btnOpen(), Qt::LeftButton);
        EXPECT_EQ(f->cbbSheet()->count(), 2);
        EXPECT_EQ(f->grid()->model()->rowCount(), 0) << "the first sheet holds only its title";
        pick(f->cbbSheet(), QStringLiteral("商品"));
        // Picking the second sheet reloads the grid with four rows, one of them blank.
        EXPECT_EQ(f->grid()->model()->rowCount(), 4);
        // These lists were preselected by matching their fields to column titles.
        EXPECT_EQ(f->lists["SpCode"]->currentText(), QStringLiteral("商品编码"));
        EXPECT_EQ(f->lists["SpSN"]->currentText(), QStringLiteral("商品条码"));

        QTest::mouseClick(f->btnImport(), Qt::LeftButton);
        // An import without a class is refused with a prompt, and the class list is dropped open
        // for the user.
        EXPECT_EQ(m_prompter.lastText(), QStringLiteral("请选择商品类别，如果没有商品类别请在商品资料中新增。"));
        EXPECT_TRUE(f->lists["ClassID"]->view()->isVisible()) << "the list drops down";
        // The popup is closed first so the arrow keys in pick change the current item instead of
        // moving within the popup.
        f->lists["ClassID"]->hidePopup();
        pick(f->lists["ClassID"], QStringLiteral("1)饮料"));
        pick(f->lists["SpState"], QStringLiteral("启用"));
        // With class and state chosen, the import runs and closes the window, ending the modal
        // loop that the btnPrint click began.
        QTest::mouseClick(f->btnImport(), Qt::LeftButton);
    });
    QTest::mouseClick(list.btnPrint(), Qt::LeftButton);
    ASSERT_TRUE(ran);
    // Four grid rows give three goods and one skipped blank row, and the list is refreshed to
    // those three.
    EXPECT_EQ(m_prompter.lastText(), QStringLiteral("导入商品资料成功。共导入 3 条，跳过 1 个空行。"));
    EXPECT_EQ(list.grid()->model()->rowCount(), 3);
    // No goods has a further unit: the list shows no unit columns, and exports none.
    EXPECT_LT(list.model()->columnOf("Unit2"), 0);
    db().exec("INSERT INTO ZlDW (DWName) VALUES ('箱')");
    // Gives the lowest goods code a second unit; a list built afterwards is expected to gain the
    // Unit2 column.
    db().exec("INSERT INTO ZlSpUnit (SpCode, UnitName, UnitRate) SELECT SpCode, '箱', 12 FROM ZlSpInfo WHERE SpCode = (SELECT MIN(SpCode) FROM ZlSpInfo)");
    TfrmZlSp withUnits(*m_tdm, withImportWindows({}));
    withUnits.show();
    EXPECT_GE(withUnits.model()->columnOf("Unit2"), 0);
}

// A refused row leaves the window open and the table as it was; help and the template.
TEST_P(ImportWindowsTest, RefusalsKeepTheWindowOpen)
{
    if (IsSkipped() || HasFatalFailure()) return;
    addGoods("S002", "旧雪碧", 1);
    QString opened;
    // Captures the path the template button asks to open instead of launching a program; it is
    // cleared again below.
    setDefaultProgramOpener([&](const QString& f) { opened = f; });
    TfrmExcelToSp w(*m_tdm);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    WorkbookImportForm* f = w.form;
    m_prompter.m_files.push_back(fixture("goods.xlsx"));
    QTest::mouseClick(f->btnOpen(), Qt::LeftButton);
    pick(f->cbbSheet(), QStringLiteral("商品"));
    pick(f->lists["ClassID"], QStringLiteral("1)饮料"));
    pick(f->lists["SpState"], QStringLiteral("启用"));
    // The workbook's third row repeats the code S002, which is already stored.
    QTest::mouseClick(f->btnImport(), Qt::LeftButton);
    EXPECT_EQ(m_prompter.lastText(), QStringLiteral("goods.xlsx，工作表“商品”第 3 行：商品编码“S002”在软件中已存在，编码不能重复。"));
    EXPECT_TRUE(w.isVisible());
    // Still one row: no row of this import was stored, including any before the duplicate.
    EXPECT_EQ(count("ZlSpInfo"), 1);

    QTest::mouseClick(f->btnHelp(), Qt::LeftButton);
    EXPECT_TRUE(m_prompter.lastText().startsWith(QStringLiteral("点打开要导入的EXCEL文件按钮选择要导入的商品文件，")));
    EXPECT_EQ(m_prompter.m_messages.last().title, QStringLiteral("友情提示"));
    QTest::mouseClick(f->btnTemplate(), Qt::LeftButton);
    // The template is looked up in the Excel folder of the application directory.
    EXPECT_EQ(opened, QDir(m_tdm->appDir).filePath(QStringLiteral("Excel/商品资料模板.xlsx")));
    setDefaultProgramOpener({});

    m_prompter.m_files.push_back(m_dir.filePath(QStringLiteral("missing.xls")));
    QTest::mouseClick(f->btnOpen(), Qt::LeftButton);
    // The message names the file without its directory.
    EXPECT_TRUE(m_prompter.lastText().startsWith(QStringLiteral("错误，无法打开EXCEL文件：missing.xls"))) << m_prompter.lastText().toStdString();
}

// Employees and partners through their windows: the sex starts on its first value.
TEST_P(ImportWindowsTest, EmployeeAndPartnerWindows)
{
    if (IsSkipped() || HasFatalFailure()) return;
    {
        TfrmExceltoEmp w(*m_tdm);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        WorkbookImportForm* f = w.form;
        // The sex list starts on its first item before any file is opened.
        EXPECT_EQ(f->lists["EmpSex"]->currentText(), QStringLiteral("男性"));
        m_prompter.m_files.push_back(fixture("employees.xlsx"));
        QTest::mouseClick(f->btnOpen(), Qt::LeftButton);
        pick(f->lists["ClassID"], QStringLiteral("1)销售部"));
        pick(f->lists["EmpState"], QStringLiteral("离职"));
        pick(f->lists["EmpSex"], QStringLiteral("女性"));
        QTest::mouseClick(f->btnImport(), Qt::LeftButton);
        EXPECT_EQ(m_prompter.lastText(), QStringLiteral("导入职员信息成功。共导入 4 条。"));
        // All four employees take the state and sex chosen in the window.
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlEmployee WHERE EmpSex='女性' AND EmpState='离职'").toInt(), 4);
    }
    TfrmExcelToCustom w(*m_tdm);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    WorkbookImportForm* f = w.form;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("往来单位EXCEL文件导入"));
    m_prompter.m_files.push_back(fixture("goods.xlsx"));
    QTest::mouseClick(f->btnOpen(), Qt::LeftButton);
    pick(f->cbbSheet(), QStringLiteral("商品"));
    // The partner fields are mapped by hand to goods columns of the same workbook.
    pick(f->lists["CusCode"], QStringLiteral("商品编码"));
    pick(f->lists["CusName"], QStringLiteral("商品名称"));
    pick(f->lists["CusPrice"], QStringLiteral("预设售价"));
    pick(f->lists["ClassID"], QStringLiteral("1)客户"));
    pick(f->lists["CusState"], QStringLiteral("启用"));
    // The next yes/no question is answered no, which stops the import with nothing written.
    m_prompter.m_yesNo.push_back(false);
    QTest::mouseClick(f->btnImport(), Qt::LeftButton);
    // A value above 1 in row 2 makes the import ask before going on.
    EXPECT_EQ(m_prompter.lastText(), QStringLiteral("goods.xlsx，工作表“商品”第 2 行：商品折扣“3.5”大于 1，将按加价使用，是否继续导入？"));
    EXPECT_EQ(count("ZlCustom"), 0);
    m_prompter.m_yesNo.push_back(true);
    // Answered yes, the same import completes with three partners and one skipped blank row.
    QTest::mouseClick(f->btnImport(), Qt::LeftButton);
    EXPECT_EQ(m_prompter.lastText(), QStringLiteral("导入往来单位资料成功。共导入 3 条，跳过 1 个空行。"));
    EXPECT_EQ(count("ZlCustom"), 3);
}

// Each window with a sheet open shows the sheet's rows and the columns it matched by their
// titles, and paints the whole window. The pictures are kept for a person to look at when
// KV_SCREENSHOT_DIR names a directory.
TEST_P(ImportWindowsTest, EachWindowShowsTheSheetItOpened)
{
    if (IsSkipped() || HasFatalFailure()) return;
    struct Shot {
        const char* name;
        const char* title;
        const char* file;
        const char* sheet;
        int rows;
        QList<std::pair<const char*, const char*>> matched; // field: the sheet column its list shows
    };
    // An ASSERT failure inside this lambda returns only from the lambda, so the next window is
    // still checked.
    const auto shoot = [&](TfrmBase& w, WorkbookImportForm* f, const Shot& s) {
        SCOPED_TRACE(s.name);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        m_prompter.m_files.push_back(fixture(s.file));
        QTest::mouseClick(f->btnOpen(), Qt::LeftButton);
        pick(f->cbbSheet(), QString::fromUtf8(s.sheet));
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8(s.title));
        EXPECT_EQ(f->cbbSheet()->currentText(), QString::fromUtf8(s.sheet));
        EXPECT_EQ(f->grid()->model()->rowCount(), s.rows);
        for (const auto& [field, column] : s.matched) EXPECT_EQ(f->lists[field]->currentText(), QString::fromUtf8(column)) << field;
        EXPECT_TRUE(test::paintedWhole(&w, test::picture(&w, QString::fromLatin1(s.name))));
    };
    TfrmExcelToSp goods(*m_tdm);
    shoot(goods, goods.form, {"TfrmExcelToSp", "商品资料导入", "goods.xlsx", "商品", 4, {{"SpCode", "商品编码"}, {"SpSN", "商品条码"}}});
    TfrmExcelToCustom partners(*m_tdm);
    // For partners only the sheet, title and row count are compared; no list preselections are
    // checked.
    shoot(partners, partners.form, {"TfrmExcelToCustom", "往来单位EXCEL文件导入", "goods.xlsx", "商品", 4, {}});
    TfrmExceltoEmp employees(*m_tdm);
    shoot(employees, employees.form, {"TfrmExceltoEmp", "职员信息EXCEL文件导入", "employees.xls", "职员", 4, {{"EmpCode", "工号"}}});
    // Opening files and picking sheets in all three windows is expected to raise no message at
    // all.
    EXPECT_TRUE(m_prompter.m_messages.isEmpty()) << m_prompter.lastText().toStdString();
}

INSTANTIATE_ON_BOTH_ENGINES(ImportWindowsTest);

} // namespace
