/*
 * Tests the list-window frame TfrmBaseBaseInfoLeftManager through EmployeeList, a subclass over
 * ZlEmployee that counts the add and edit calls the frame makes. SetUp signs in an operator, seeds
 * three employees, and replaces the default program opener so that opening an exported file only
 * records its path in m_opened; TearDown puts the default back. The tests cover the toolbar and
 * context menu, shortcuts and double-click that follow their button's state, rights that disable
 * buttons, Excel export, column visibility that survives reopening, and the search panel's checks.
 */
#include "DbFixture.h"
#include "OperatorRights.h"
#include "ScriptedPrompter.h"

#include "forms/base/TfrmBaseBaseInfoLeftManager.h"
#include "forms/base/TfrmSetCol.h"
#include "widgets/DataGrid.h"
#include "widgets/Desktop.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace kv;
using namespace kv::ui;

namespace {

// An employee list built on the frame, counting the operations the frame calls.
class EmployeeList : public TfrmBaseBaseInfoLeftManager {
public:
    explicit EmployeeList(Tdm& dm) : TfrmBaseBaseInfoLeftManager(dm)
    {
        // The object name keys the saved column layout, so a second window with the same name
        // reopens with the first one's hidden columns.
        setObjectName("frmTestList");
        setWindowTitle(" 公司职员信息管理 ");
        // The module name is the right checked against the operator's granted rights, such as
        // "mmEmp" in the rights test.
        setModuleName("mmEmp");
        // EmpInDate is marked as a date column; the search panel's date check depends on this
        // kind.
        model()->setColumns({{"EmpCode", "职员编码"}, {"EmpName", "职员姓名"}, {"EmpInDate", "入职日期", grid::ColumnKind::Date}});
    }
    // Count how often the frame calls AddRecord and EditRecord, so tests can tell whether a
    // shortcut or double-click reached them.
    int m_adds = 0, m_edits = 0;

    void AddRecord() override { ++m_adds; }
    void EditRecord() override { ++m_edits; }
    // The filter is set first, and the query is opened only on the first call; later calls just
    // filter again.
    void RefreshRecord(const grid::Filter& where) override
    {
        model()->setFilter(where);
        if (!model()->isOpen()) model()->open({"SELECT EmpCode, EmpName, EmpInDate FROM ZlEmployee", {}, "EmpCode"});
    }
    // The order fixes the search combo's indexes: 0 code, 1 name, 2 the date field.
    void FillSearchFields() override
    {
        addSearchField("EmpCode", "职员编码");
        addSearchField("EmpName", "职员姓名");
        addSearchField("EmpInDate", "入职日期");
    }

protected:
    // The window's first load shows every row, using an empty filter.
    void openData() override { RefreshRecord({}); }
};

class ListWindowTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Rights tests replace this operator before opening the window.
        m_tdm->currentOperator = {"admin", "超级管理员"};
        // Seeds E00001 to E00003, named 职员1 to 职员3, joining on 2011-01-01 to 2011-01-03 at 08:00.
        for (int i = 1; i <= 3; ++i)
            db().exec("INSERT INTO ZlEmployee (EmpCode, EmpName, EmpInDate) VALUES (:c, :n, :d)",
                      {{"c", QString("E0000%1").arg(i)}, {"n", QString("职员%1").arg(i)}, {"d", QDateTime(QDate(2011, 1, i), QTime(8, 0))}});
        // Opening an exported file records its path instead of launching a program.
        setDefaultProgramOpener([this](const QString& f) { m_opened << f; });
    }
    void TearDown() override
    {
        // Reset so a later test does not call into this fixture's m_opened after it is gone.
        setDefaultProgramOpener({});
        test::DbTest::TearDown();
    }

    std::unique_ptr<EmployeeList> openList()
    {
        auto w = std::make_unique<EmployeeList>(*m_tdm);
        w->resize(900, 500);
        w->show();
        // The window is activated and waited for so that key clicks and shortcuts reach it.
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }

    test::ScopedScriptedPrompter m_prompter;
    QStringList m_opened;
};

TEST_P(ListWindowTest, ToolBarAndContextMenuOfTheFrame)
{
    auto w = openList();
    for (QToolButton* b : {w->btnAdd(), w->btnMod(), w->btnDel(), w->btnExcel(), w->btnClose(), w->btnSet()})
        EXPECT_FALSE(b->isHidden()) << qPrintable(b->objectName());
    for (QToolButton* b : {w->btnView(), w->btnRefresh(), w->btnPrint(), w->btnFirst(), w->btnUp(), w->btnNext(), w->btnLast()})
        EXPECT_TRUE(b->isHidden()) << qPrintable(b->objectName());
    EXPECT_FALSE(w->btnPrint()->isEnabled());
    EXPECT_EQ(w->btnMod()->text(), "修改");

    struct Item { const char* name; const char* caption; const char* keys; bool visible; };
    // N7, N8 and N11 are expected invisible, like the hidden print and first/last buttons.
    const Item items[] = {{"N1", "新增记录", "Ctrl+A", true}, {"N2", "修改记录", "Ctrl+M", true}, {"N3", "删除记当", "Ctrl+D", true},
                          {"N4", "查看记录", "", true},      {"N5", "刷新记录", "", true},      {"N6", "导出EXCEL文件", "Ctrl+E", true},
                          {"N7", "打印报表", "", false},     {"N8", "定位到首笔记录", "", false}, {"N11", "定位到尾笔记录", "", false},
                          {"N12", "关闭当前窗口", "", true}};
    for (const Item& i : items) {
        auto* a = w->popupMenu()->findChild<QAction*>(i.name);
        // An action that is not in the popup menu is looked up among the window's own children.
        if (!a) a = w->findChild<QAction*>(i.name);
        ASSERT_TRUE(a) << i.name;
        EXPECT_EQ(a->text(), i.caption);
        EXPECT_EQ(a->shortcut().toString(), i.keys);
        EXPECT_EQ(a->isVisible(), i.visible) << i.name;
    }
    EXPECT_EQ(w->model()->rowCount(), 3);
}

TEST_P(ListWindowTest, ShortcutsAndDoubleClickActOnlyWhileTheButtonCan)
{
    auto w = openList();
    QWidget* grid = w->grid()->view();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->m_adds, 1);
    w->btnAdd()->setEnabled(false);
    // With btnAdd disabled, the same shortcut no longer reaches AddRecord.
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->m_adds, 1);

    const QRect cell = w->grid()->view()->visualRect(w->model()->index(1, 1));
    // A single click first makes the row current before the double-click.
    auto doubleClick = [&] {
        QTest::mouseClick(w->grid()->view()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(w->grid()->view()->viewport(), Qt::LeftButton, {}, cell.center());
    };
    doubleClick();
    EXPECT_EQ(w->m_edits, 1);
    // A hidden btnMod blocks both the double-click and Ctrl+M, so the edit count stays at 1.
    w->btnMod()->hide();
    doubleClick();
    QTest::keyClick(grid, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(w->m_edits, 1);
}

TEST_P(ListWindowTest, ControlRightsDisableRefusedButtons)
{
    // u1 may open the module and use add, edit and export; delete and print were not granted, so
    // they come up disabled.
    test::grantRights(db(), "u1", {"mmEmp", "btnAdd", "btnMod", "btnExcel"});
    m_tdm->currentOperator = {"u1", "张三"};
    auto w = openList();
    EXPECT_TRUE(w->btnAdd()->isEnabled());
    EXPECT_FALSE(w->btnDel()->isEnabled());
    EXPECT_FALSE(w->btnPrint()->isEnabled());
    // The context menu twin is not a control; it stays, but does nothing while the button is disabled.
    EXPECT_TRUE(w->findChild<QAction*>("N3")->isEnabled());
}

TEST_P(ListWindowTest, ExportWritesANewWorkbookOnlyUnderAFreshName)
{
    auto w = openList();
    // An existing file is never written over.
    const QString existing = m_dir.path() + "/old.xlsx";
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep");
    f.close();
    // The chosen path already exists; the export is refused and the file still holds "keep".
    m_prompter.m_files.push_back(existing);
    w->btnExcel()->click();
    EXPECT_EQ(m_prompter.lastText(), "文件已经存在，请输入其它的文件名。");
    QFile again(existing);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("keep"));

    // A cancelled dialog does nothing.
    m_prompter.clear();
    // An empty path answers the save dialog as cancelled, and no message follows.
    m_prompter.m_files.push_back("");
    w->btnExcel()->click();
    EXPECT_TRUE(m_prompter.m_messages.isEmpty());

    // The name is given without an extension, and .xlsx is added. The Yes answer to the open
    // question sends the path to the recording opener.
    m_prompter.m_files.push_back(m_dir.path() + "/职员");
    m_prompter.m_yesNo.push_back(true);
    w->btnExcel()->click();
    const QString written = m_dir.path() + "/职员.xlsx";
    ASSERT_TRUE(QFile::exists(written));
    QFile book(written);
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    // An xlsx workbook is a zip archive, so it starts with "PK".
    EXPECT_EQ(book.read(2), QByteArray("PK"));
    EXPECT_EQ(m_prompter.lastText(), "文件已经成功导出，是否现在打开该文件？");
    EXPECT_EQ(m_opened, QStringList{written});

    // A filter that matches no row leaves nothing to export, and only the refusal is shown.
    w->model()->setFilter({"EmpCode = :c", {{"c", "none"}}});
    m_prompter.clear();
    w->btnExcel()->click();
    EXPECT_EQ(m_prompter.texts(), QStringList{"没有数据可导出。"});
}

TEST_P(ListWindowTest, HiddenColumnsStayHiddenWhenTheWindowOpensAgain)
{
    {
        auto w = openList();
        TfrmSetCol dlg;
        dlg.load(w->grid());
        QTreeWidget* list = dlg.columnList();
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(list->topLevelItem(1)->text(1), "职员姓名");
        EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);
        list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        // The first save is answered No and leaves the column shown; the second is answered Yes
        // and hides it, then tells of success.
        m_prompter.m_yesNo.push_back(false);
        dlg.saveSettings();
        EXPECT_TRUE(w->grid()->isColumnVisible(1));
        m_prompter.m_yesNo.push_back(true);
        dlg.saveSettings();
        EXPECT_FALSE(w->grid()->isColumnVisible(1));
        EXPECT_EQ(m_prompter.texts(), QStringList({"确定要设置当前的列参数吗？", "确定要设置当前的列参数吗？", "设置成功。"}));
        w->close();
    }
    auto w = openList();
    EXPECT_FALSE(w->grid()->isColumnVisible(1));
    EXPECT_TRUE(w->grid()->isColumnVisible(0));
}

TEST_P(ListWindowTest, SearchPanelChecksTheFieldAndDates)
{
    auto w = openList();
    w->edtKey()->setFocus();
    // No search field is chosen yet, so Return asks for one before the key is looked at.
    QTest::keyClicks(w->edtKey(), "2011-1-2");
    QTest::keyClick(w->edtKey(), Qt::Key_Return);
    EXPECT_EQ(m_prompter.lastText(), "请选择查询字段。");
    w->cbbField()->hidePopup();

    // Opening the popup fills the field list, which then holds the three fields from
    // FillSearchFields.
    w->cbbField()->showPopup();
    w->cbbField()->hidePopup();
    ASSERT_EQ(w->cbbField()->count(), 3);
    w->cbbField()->setCurrentIndex(2);
    // Index 2 is the date field, and "2011-1-2" is refused as a date, so the list still shows all
    // 3 rows.
    QTest::keyClick(w->edtKey(), Qt::Key_Return);
    EXPECT_EQ(m_prompter.lastText(), "日期非法，请重新输入。格式如：2011-01-01");
    EXPECT_EQ(w->model()->rowCount(), 3);

    // A well-formed date on the date field keeps only E00002, who joined on 2011-01-02.
    w->edtKey()->setText("2011-01-02");
    w->btnSearch()->click();
    ASSERT_EQ(w->model()->rowCount(), 1);
    EXPECT_EQ(w->model()->record(0).text("EmpCode"), "E00002");

    // The list keeps its choice when it is filled again; an empty key shows everything.
    w->cbbField()->showPopup();
    w->cbbField()->hidePopup();
    EXPECT_EQ(w->cbbField()->currentText(), "入职日期");
    w->edtKey()->clear();
    w->btnSearch()->click();
    EXPECT_EQ(w->model()->rowCount(), 3);
    w->cbbField()->setCurrentIndex(1);
    // The names are 职员1 to 职员3, so an exact match on "员2" finds nothing, while a partial match
    // finds 职员2.
    w->edtKey()->setText("员2");
    w->chkExact()->setChecked(true);
    w->btnSearch()->click();
    EXPECT_EQ(w->model()->rowCount(), 0);
    w->chkExact()->setChecked(false);
    w->btnSearch()->click();
    EXPECT_EQ(w->model()->rowCount(), 1);
}

// Instantiated for SQLite only; engineName names each instance after its engine.
INSTANTIATE_TEST_SUITE_P(SQLite, ListWindowTest, ::testing::Values(db::Engine::SQLite), test::engineName);

} // namespace
