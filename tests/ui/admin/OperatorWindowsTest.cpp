/*
 * These tests exercise operator management. They cover the add and edit dialog's key filters and
 * ordered save checks, the operator list and rights tree, the guards that stop changes to the
 * administrator row and stop non-administrators from changing rights or deleting, and whether
 * saved rights decide which guarded main-menu items are enabled after signing in. The library
 * calls saveOperator, saveRights, loadRights, readOperator and logIn prepare or inspect the
 * database, and the windows are driven by clicks. A modal child dialog is answered by a whenModal
 * handler registered before the click that opens it.
 */
#include "DbFixture.h"
#include "ModalHelper.h"
#include "ScriptedPrompter.h"

#include "admin/Login.h"
#include "app/MenuCatalog.h"
#include "admin/Operators.h"
#include "admin/Rights.h"
#include "admin/TfrmEditUser.h"
#include "admin/TfrmUserManager.h"
#include "forms/base/TfrmBase.h"
#include "shell/TfrmMain.h"
#include "widgets/DataGrid.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace kv;
using namespace kv::ui;

namespace {

class OperatorWindowsTest : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_tdm->currentOperator = {"admin", "超级管理员"};
    }
    // A fatal assertion inside this helper only returns from the helper, so a failed add does not
    // by itself stop the calling test.
    void addZhang()
    {
        admin::OperatorInput in{"zhang", "张三", "abc", "abc", 1, "我的生日是多少", "0101", ""};
        ASSERT_FALSE(admin::saveOperator(db(), "admin", admin::OperatorMode::Add, in));
    }
    std::unique_ptr<TfrmUserManager> openManager()
    {
        auto w = std::make_unique<TfrmUserManager>(*m_tdm);
        w->resize(900, 600);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    // Selects the row whose UserCode matches. If two rows matched, the last would win. The ASSERT
    // confirms that the window reports the selection.
    static void selectCode(TfrmUserManager& w, const QString& code)
    {
        for (int r = 0; r < w.grid()->model()->rowCount(); ++r)
            if (w.grid()->model()->value(r, "UserCode").toString() == code) w.grid()->setCurrentRow(r);
        ASSERT_EQ(w.selectedCode(), code);
    }
    static void click(TfrmUserManager& w, const char* button) { QTest::mouseClick(w.button(button), Qt::LeftButton); }
    // Finds a rights node by exact caption anywhere in the tree, and returns nullptr when the
    // caption is absent.
    static QTreeWidgetItem* node(TfrmUserManager& w, const QString& caption)
    {
        const auto found = w.tvRights()->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    test::ScopedScriptedPrompter m_prompts;
};

TEST_P(OperatorWindowsTest, EditUserFiltersKeysAndChecksInOrder)
{
    TfrmEditUser dlg(*m_tdm, admin::OperatorMode::Add);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.windowTitle(), QString("新增用户"));
    EXPECT_EQ(dlg.cbbUseState()->currentText(), QString("使用"));
    EXPECT_EQ(dlg.focusWidget(), dlg.edtUserCode());

    // Characters outside the allowed set are dropped as they are typed, each with a message. In
    // this case "-" is dropped from the code and the space from the password.
    QTest::keyClicks(dlg.edtUserCode(), "li-4");
    EXPECT_EQ(dlg.edtUserCode()->text(), QString("li4"));
    EXPECT_EQ(m_prompts.texts(), QStringList{"非法的用户编号。"});
    QTest::keyClicks(dlg.edtPassWord(), "a b~");
    EXPECT_EQ(dlg.edtPassWord()->text(), QString("ab~"));
    EXPECT_EQ(m_prompts.lastText(), QString("非法的密码字符。"));
    m_prompts.clear();

    // The save checks run in order: name, recovery question, then matching passwords. Each failure
    // moves focus to the field it names.
    QTest::mouseClick(dlg.btnSave(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("用户名称不能为空。"));
    EXPECT_EQ(dlg.focusWidget(), dlg.edtUserName());
    dlg.edtUserName()->setText("李四");
    QTest::mouseClick(dlg.btnSave(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("请输入密码提示问题，用于找回密码。"));
    dlg.cbbWenTi()->hidePopup();
    dlg.cbbWenTi()->setCurrentIndex(0);
    dlg.edtDaan()->setText("某人");
    QTest::mouseClick(dlg.btnSave(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("两次输入的用户密码不一致，请重新输入。"));
    EXPECT_EQ(dlg.focusWidget(), dlg.edtPassWord2());
    // The second password has to match the filtered text ab~, not what was typed into the first
    // field.
    QTest::keyClicks(dlg.edtPassWord2(), "ab~");
    QTest::mouseClick(dlg.btnSave(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("添加用户成功，请返回用户帐户管理界面赋予该用户权限。"));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(admin::unlockPasswordMatches(db(), "li4", "ab~"));
}

TEST_P(OperatorWindowsTest, EditModeShowsNoPasswordAndKeepsIt)
{
    addZhang();
    TfrmEditUser dlg(*m_tdm, admin::OperatorMode::Edit);
    // An unknown code loads nothing and shows a message. The dialog can only be shown once a known
    // code has loaded.
    EXPECT_FALSE(dlg.loadOperator("nobody"));
    EXPECT_EQ(m_prompts.lastText(), QString("没有此用户信息。"));
    ASSERT_TRUE(dlg.loadOperator("zhang"));
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.windowTitle(), QString("修改用户"));
    EXPECT_TRUE(dlg.edtUserCode()->isReadOnly());
    EXPECT_TRUE(dlg.edtPassWord()->text().isEmpty());
    dlg.edtNote()->setText("店长");
    // Index 1 of the state combo is stored as state 0. The empty password field leaves the stored
    // password abc in place.
    dlg.cbbUseState()->setCurrentIndex(1);
    QTest::mouseClick(dlg.btnSave(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("修改用户成功，请您记住该用户的新信息。"));
    EXPECT_EQ(admin::readOperator(db(), "zhang")->state, 0);
    EXPECT_TRUE(admin::unlockPasswordMatches(db(), "zhang", "abc"));
}

TEST_P(OperatorWindowsTest, AdministratorAddsAnOperatorAndGrantsRights)
{
    auto w = openManager();
    EXPECT_EQ(w->windowTitle(), QString("操作员权限管理"));
    // The administrator row is selected first, with every right ticked.
    EXPECT_EQ(w->selectedCode(), QString("admin"));
    ASSERT_NE(node(*w, "采购入库单管理"), nullptr);
    EXPECT_EQ(node(*w, "采购入库单管理")->checkState(0), Qt::Checked);

    // The handler is registered before the click because the dialog runs modally inside the click.
    // It fills the dialog and saves it from within that run.
    test::whenModal<TfrmEditUser>([](TfrmEditUser* dlg) {
        QTest::keyClicks(dlg->edtUserCode(), "zhang");
        dlg->edtUserName()->setText("张三");
        dlg->cbbWenTi()->setCurrentIndex(2);
        dlg->edtDaan()->setText("王");
        QTest::mouseClick(dlg->btnSave(), Qt::LeftButton);
    });
    click(*w, "btnAdd");
    // The newly added operator becomes the selection, and its rights tree starts unticked.
    EXPECT_EQ(w->selectedCode(), QString("zhang"));
    ASSERT_NE(node(*w, "采购入库单管理"), nullptr);
    EXPECT_EQ(node(*w, "采购入库单管理")->checkState(0), Qt::Unchecked);

    // Ticks do not cascade: the parent alone is granted.
    node(*w, "采购入库单管理")->setCheckState(0, Qt::Checked);
    EXPECT_EQ(node(*w, "采购入库单管理")->child(0)->checkState(0), Qt::Unchecked);
    m_prompts.m_yesNo = {true};
    click(*w, "btnSave");
    // Only the last two messages are compared: the confirmation, then the success message.
    EXPECT_EQ(m_prompts.texts().mid(m_prompts.texts().size() - 2),
              (QStringList{"确定要更改用户：张三 的权限吗？", "操作员权限已分配成功，该操作员在下次登陆系统后设置方可生效。"}));
    QStringList granted;
    for (const admin::TNoteRecord& n : admin::loadRights(db(), "zhang"))
        if (n.IsPop) granted << n.ModuleEnName;
    EXPECT_EQ(granted, QStringList{"mmCKJH"});

    // Select all and clear all only tick; nothing is saved until "保存权限".
    click(*w, "btnSelectAll");
    EXPECT_EQ(node(*w, "销售出库单管理")->checkState(0), Qt::Checked);
    click(*w, "btnClearAll");
    EXPECT_EQ(node(*w, "采购入库单管理")->checkState(0), Qt::Unchecked);
    // Clearing saved nothing, and both operators have the same number of rights rows, one per
    // module whether it is granted or not.
    EXPECT_EQ(admin::loadRights(db(), "zhang").size(), admin::loadRights(db(), "admin").size());
}

TEST_P(OperatorWindowsTest, TheListShowsTheStateInWords)
{
    addZhang();
    db().exec("UPDATE ZlUserInfo SET UseState = 0 WHERE UserCode = 'zhang'");
    auto w = openManager();
    auto* grid = w->findChild<DataGrid*>("dbgUser");
    ASSERT_NE(grid, nullptr);
    grid::SqlTableModel* m = grid->model();
    const int column = m->columnOfCaption("使用状态");
    ASSERT_GE(column, 0);
    QStringList states;
    for (int r = 0; r < m->rowCount(); ++r) states << m->value(r, "UserCode").toString() + "=" + m->index(r, column).data().toString();
    states.sort();
    EXPECT_EQ(states, (QStringList{"admin=使用", "zhang=停用"}));
}

TEST_P(OperatorWindowsTest, AdministratorRowIsProtected)
{
    addZhang();
    auto w = openManager();
    selectCode(*w, "admin");
    m_prompts.clear();
    // Each button is refused on the administrator row with its own message, in click order.
    for (const char* b : {"btnSave", "btnSelectAll", "btnClearAll", "btnDel"}) click(*w, b);
    EXPECT_EQ(m_prompts.texts(), (QStringList{"当前选中的为系统管理员，不能更改权限。", "当前选中的为系统操作员，已捅有全权，不需再执行此操作。",
                                            "系经内置的管理员帐号，不能修改权限。", "系统内置的管理员帐号不能删除。"}));
}

TEST_P(OperatorWindowsTest, NonAdministratorsChangeNoRightsAndDeleteNobody)
{
    addZhang();
    // zhang may use the window and every button of it.
    const QList<admin::TNoteRecord> rows = admin::loadRights(db(), "zhang");
    QList<admin::RightTick> ticks;
    for (const admin::TNoteRecord& n : rows) ticks.append({n.MainKey, true});
    admin::saveRights(db(), "admin", "zhang", ticks);
    m_tdm->currentOperator = {"zhang", "张三"};
    auto w = openManager();
    selectCode(*w, "admin");
    m_prompts.clear();
    for (const char* b : {"btnMod", "btnSave", "btnSelectAll", "btnClearAll", "btnDel"}) click(*w, b);
    EXPECT_EQ(m_prompts.texts(),
              (QStringList{"您不是系统管理员，不能修改其它操作员信息。", "当前选中的为系统管理员，不能更改权限。",
                           "您不是系统管理员，不能更改其它操作员信息，请联系管理员来操作。",
                           "您不是系统管理员，不能更改其它操作员信息，请联系管理员来操作。",
                           "不是系统管理员，不能删除操作员，请用系统管理员登陆再操作。"}));
    // On zhang's own row, unticking a node and clicking save, select all or clear all gives the
    // same refusal three times. Every stored right stays granted.
    selectCode(*w, "zhang");
    m_prompts.clear();
    const QString self = "您不是系统管理员，不能更改操作员权限，请联系管理员来操作。";
    node(*w, "采购入库单管理")->setCheckState(0, Qt::Unchecked);
    for (const char* b : {"btnSave", "btnSelectAll", "btnClearAll"}) click(*w, b);
    EXPECT_EQ(m_prompts.texts(), QStringList(3, self));
    for (const admin::TNoteRecord& n : admin::loadRights(db(), "zhang")) EXPECT_EQ(n.IsPop, 1);
}

TEST_P(OperatorWindowsTest, ButtonsFollowTheControlRights)
{
    addZhang();
    // zhang has no rights here, so every action button is disabled and only Close stays usable.
    m_tdm->currentOperator = {"zhang", "张三"};
    auto w = openManager();
    for (const char* b : {"btnAdd", "btnMod", "btnDel", "btnSave", "btnSelectAll", "btnClearAll"})
        EXPECT_FALSE(w->button(b)->isEnabled()) << b;
    EXPECT_TRUE(w->button("btnClose")->isEnabled());
}

TEST_P(OperatorWindowsTest, DeleteAsksAndRemoves)
{
    addZhang();
    auto w = openManager();
    selectCode(*w, "zhang");
    // No keeps the operator. Yes removes it and leaves only the administrator row in the grid.
    m_prompts.m_yesNo = {false};
    click(*w, "btnDel");
    EXPECT_EQ(m_prompts.lastText(), QString("确定要从系统中删除操作员：张三 吗？"));
    EXPECT_TRUE(admin::readOperator(db(), "zhang"));
    m_prompts.m_yesNo = {true};
    click(*w, "btnDel");
    EXPECT_EQ(m_prompts.lastText(), QString("已成功删除该操作员。"));
    EXPECT_FALSE(admin::readOperator(db(), "zhang"));
    EXPECT_EQ(w->grid()->model()->rowCount(), 1);
}

// The administrator grants two menu items; the operator, once logged in, finds exactly
// those guarded items enabled and the others disabled.
TEST_P(OperatorWindowsTest, GrantedMenuItemsAreExactlyTheEnabledOnes)
{
    addZhang();
    QList<admin::RightTick> ticks;
    for (const admin::TNoteRecord& n : admin::loadRights(db(), "zhang"))
        ticks.append({n.MainKey, n.ModuleEnName == "mmCKJH" || n.ModuleEnName == "mmSpInfo"});
    admin::saveRights(db(), "admin", "zhang", ticks);

    // A false result from logIn is the success case. The main window is built after it, for the
    // signed-in operator.
    ASSERT_FALSE(admin::logIn(*m_tdm, "zhang", "张三", "abc"));
    TfrmMain main(*m_tdm);
    QStringList enabled;
    // Headings and unguarded entries are skipped. The enabled names are collected in menu order,
    // which puts mmSpInfo before mmCKJH.
    for (const admin::MenuEntry& e : admin::mainMenuEntries()) {
        if (!e.guarded || e.isHeading()) continue;
        QAction* item = main.menuItem(e.name);
        ASSERT_NE(item, nullptr) << e.name.toStdString();
        if (item->isEnabled()) enabled << e.name;
    }
    EXPECT_EQ(enabled, (QStringList{"mmSpInfo", "mmCKJH"}));
    EXPECT_TRUE(main.menuItem("mmLock")->isEnabled()); // never guarded
}

INSTANTIATE_TEST_SUITE_P(SQLite, OperatorWindowsTest, ::testing::Values(db::Engine::SQLite), test::engineName);

} // namespace
