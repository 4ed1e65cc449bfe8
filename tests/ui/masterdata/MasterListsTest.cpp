/*
 * Checks the master-data list windows against a small class tree: a food class with a drink class
 * below it and an unrelated household class, each holding one goods item. open builds and shows a
 * window, shownCodes reads a field from every model row, and selectClass selects a tree key and
 * lets queued events run before the grid is read. The tests cover menu registration, tree
 * filtering and search, class creation and refresh, refused deletes, operator rights, short-code
 * generation, code changes from the edit dialog, and the default-warehouse column.
 */
#include "MasterWindowsFixture.h"
#include "OperatorRights.h"

#include "masterdata/GoodsWindows.h"
#include "masterdata/WarehouseWindows.h"
#include "shell/WindowRegistry.h"
#include "widgets/ClassTreeWidget.h"
#include "widgets/DataGrid.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace kv;
using namespace kv::ui;

namespace {

class MasterListsTest : public test::MasterWindowsTest {
protected:
    void SetUp() override
    {
        MasterWindowsTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        m_food = addClass("ZlSpClass", "食品");
        // The drink class sits under food, so selecting food also shows the drink goods.
        m_drink = addClass("ZlSpClass", "饮料", m_food);
        m_other = addClass("ZlSpClass", "日用品");
        addGoods("S00001", "可口可乐", m_drink);
        addGoods("S00002", "面包", m_food);
        addGoods("S00003", "毛巾", m_other);
    }

    template <class Window>
    std::unique_ptr<Window> open()
    {
        auto w = std::make_unique<Window>(*m_tdm);
        w->resize(1000, 500);
        w->show();
        // EXPECT rather than ASSERT, since gtest's ASSERT macros need a function returning void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }

    QStringList shownCodes(DataGrid* grid, const QString& field = "SpCode")
    {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->model()->record(r).text(field);
        return out;
    }

    void selectClass(ClassTreeWidget* tree, int key)
    {
        tree->selectKey(key);
        // Lets any work queued by the selection change run before the grid is read.
        QCoreApplication::processEvents();
    }

    int m_food = 0, m_drink = 0, m_other = 0;
};

TEST_P(MasterListsTest, EveryMasterMenuItemOpensItsWindow)
{
    WindowRegistry r;
    registerAllWindows(r);
    for (const char* item : {"mmSpInfo", "mmCustom", "mmEmp", "mmCkInfo", "mmFeeClass", "mmBank"}) {
        const WindowRegistry::Entry* e = r.find(item);
        // These menu items must have a window factory in create; the next group must have a run
        // action instead.
        ASSERT_TRUE(e && e->create) << item;
    }
    for (const char* item : {"mmColor", "mmPinPai", "mmkg", "mmDW", "mmMoneyType", "mmInOutType"}) EXPECT_TRUE(r.find(item) && r.find(item)->run) << item;
}

TEST_P(MasterListsTest, TheTreeNarrowsTheGoodsToAClassAndTheClassesBelow)
{
    auto w = open<TfrmZlSp>();
    EXPECT_EQ(w->windowTitle(), "商品资料管理");
    EXPECT_EQ(shownCodes(w->grid()), (QStringList{"S00001", "S00002", "S00003"}));
    // Food covers its own goods and those of its drink child.
    selectClass(w->tvClass(), m_food);
    EXPECT_EQ(shownCodes(w->grid()), (QStringList{"S00001", "S00002"}));
    selectClass(w->tvClass(), m_drink);
    EXPECT_EQ(shownCodes(w->grid()), QStringList{"S00001"});
    // Key 0 clears the filter and shows all goods.
    selectClass(w->tvClass(), 0);
    EXPECT_EQ(shownCodes(w->grid()).size(), 3);

    // The base search panel: pinyin code, anywhere in the text.
    w->cbbField()->showPopup();
    w->cbbField()->hidePopup();
    w->cbbField()->setCurrentIndex(w->cbbField()->findText("拼音简码"));
    // Searching by pinyin code: mb matches only S00002's code.
    test::typeText(w->edtKey(), "mb");
    QTest::keyClick(w->edtKey(), Qt::Key_Return);
    EXPECT_EQ(shownCodes(w->grid()), QStringList{"S00002"});
    // A click on the class already current filters again after the search.
    QTreeWidgetItem* current = w->tvClass()->currentItem();
    ASSERT_TRUE(current);
    // A click on the already-current class item is expected to drop the search and filter again.
    QTest::mouseClick(w->tvClass()->viewport(), Qt::LeftButton, {}, w->tvClass()->visualItemRect(current).center());
    EXPECT_EQ(shownCodes(w->grid()).size(), 3);
    // The import is not provided yet: its button stays disabled.
    EXPECT_EQ(w->btnImport()->text(), "导入");
    EXPECT_FALSE(w->btnImport()->isEnabled());
}

// A class added in the tree is selected with its (empty) list; one added elsewhere while the
// list is open shows after "刷新".
TEST_P(MasterListsTest, NewClassesAreSelectedAndShownAfterRefresh)
{
    auto w = open<TfrmZlSp>();
    selectClass(w->tvClass(), m_food);
    m_prompts.m_inputs.push_back(QString("果汁"));
    // Adds a child of the selected class through the tree's action, naming it from the queued
    // input.
    for (QAction* a : w->tvClass()->actions())
        if (a->objectName() == "mnuAddChild") a->trigger();
    EXPECT_EQ(w->tvClass()->selection().text, "果汁");
    EXPECT_EQ(w->tvClass()->selection().parentKey, m_food);
    // The new class has no goods, so the list is empty.
    EXPECT_EQ(shownCodes(w->grid()), QStringList{});

    addClass("ZlSpClass", "文具");
    w->btnRefresh()->click();
    QStringList names;
    for (QTreeWidgetItemIterator it(w->tvClass()); *it; ++it) names << (*it)->text(0);
    EXPECT_TRUE(names.contains("文具")) << names.join(' ').toStdString();
    // After refresh the class added elsewhere appears in the tree and the list shows all three
    // goods again.
    EXPECT_EQ(shownCodes(w->grid()).size(), 3);
}

TEST_P(MasterListsTest, DeletingGoodsOnABillIsRefusedFromTheList)
{
    db().exec("INSERT INTO CKDB (BillCode) VALUES ('DB.1')");
    // Puts S00001 on a bill line so it counts as in use.
    db().exec("INSERT INTO CKDB_2 (BillCode, SH, SpCode) VALUES ('DB.1', 1, 'S00001')");
    auto w = open<TfrmZlSp>();
    w->grid()->setCurrentRow(0);
    w->btnDel()->click();
    // The delete is refused with a single message and no question is asked.
    EXPECT_EQ(m_prompts.texts(), QStringList{"该商品已经开始使用，不能删除，如不使用请修改为停用状态。"});
    w->grid()->setCurrentRow(1);
    m_prompts.m_yesNo.push_back(true);
    w->btnDel()->click();
    EXPECT_EQ(m_prompts.lastText(), "是否真的要删除当前选中的商品资料。");
    // The second row, S00002, was not on a bill and is removed after a yes.
    EXPECT_EQ(shownCodes(w->grid()), (QStringList{"S00001", "S00003"}));
}

TEST_P(MasterListsTest, RightsDisableTheRefusedButtons)
{
    // u1 holds rights to the goods menu and the add and modify buttons only.
    test::grantRights(db(), "u1", {"mmSpInfo", "btnAdd", "btnMod"});
    m_tdm->currentOperator = {"u1", "张三"};
    auto w = open<TfrmZlSp>();
    EXPECT_TRUE(w->btnAdd()->isEnabled());
    EXPECT_FALSE(w->btnDel()->isEnabled());
    // Buttons without a right are disabled, including export.
    EXPECT_FALSE(w->btnExcel()->isEnabled());
}

TEST_P(MasterListsTest, ShortCodesAreMadeForTheRowsShown)
{
    db().exec("UPDATE ZlSpInfo SET IMCode=''");
    auto w = open<TfrmZlSp>();
    // Only the food class is shown, so S00003 in the household class stays without a code.
    selectClass(w->tvClass(), m_food);
    w->btnShortCode()->click();
    EXPECT_EQ(m_prompts.lastText(), "生成拼音简码成功。");
    // The code is the name's pinyin initials in capitals.
    EXPECT_EQ(db().scalar("SELECT IMCode FROM ZlSpInfo WHERE SpCode='S00002'").toString(), "MB");
    EXPECT_EQ(db().scalar("SELECT IMCode FROM ZlSpInfo WHERE SpCode='S00003'").toString(), "");
}

TEST_P(MasterListsTest, TheCodeChangeButtonShowsOnlyWhenEditingAndClosesTheDialog)
{
    // A stock row for S00001 shows that a code change also reaches stock records.
    db().exec("INSERT INTO StockInfo (StockID, SpCode, SpCount) VALUES (1, 'S00001', 3)");
    auto w = open<TfrmZlSp>();
    w->grid()->setCurrentRow(0);
    whileModal([&] { w->btnMod()->click(); }, [&] {
        auto* dlg = qobject_cast<TfrmEditSp*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        EXPECT_EQ(dlg->windowTitle(), "修改记录");
        EXPECT_EQ(dlg->edtName()->text(), "可口可乐");
        ASSERT_TRUE(dlg->btnChangeCode()->isVisible());
        // The new code and the confirmation are queued before the button is clicked.
        m_prompts.m_inputs.push_back(QString("N0001"));
        m_prompts.m_yesNo.push_back(true);
        dlg->btnChangeCode()->click();
        // A successful code change closes the edit dialog.
        EXPECT_FALSE(dlg->isVisible());
    });
    EXPECT_EQ(m_prompts.lastText(), "编码更新成功。将关闭该窗口");
    EXPECT_EQ(db().scalar("SELECT SpCode FROM StockInfo").toString(), "N0001");
    // The list reloads and shows the goods under the new code.
    EXPECT_EQ(shownCodes(w->grid()).first(), "N0001");

    TfrmEditSp add(*m_tdm);
    // The code change button is hidden when adding a record.
    whileModal([&] { add.AddRecord(); }, [&] { EXPECT_FALSE(add.btnChangeCode()->isVisible()); });
}

TEST_P(MasterListsTest, TheDefaultWarehouseIsMarkedInTheList)
{
    db().exec("INSERT INTO ZlCKInfo (CKName) VALUES ('一号仓'), ('二号仓')");
    m_tdm->settings.write("DefaultCK", "二号仓");
    auto w = open<TfrmZlCKInfo>();
    const int column = w->model()->columnOf("IfDefault");
    EXPECT_EQ(w->model()->index(0, column).data().toString(), "否");
    // Only the row whose name matches the DefaultCK setting shows the yes mark.
    EXPECT_EQ(w->model()->index(1, column).data().toString(), "是");
}

INSTANTIATE_TEST_SUITE_P(SQLite, MasterListsTest, ::testing::Values(db::Engine::SQLite), test::engineName);

} // namespace
