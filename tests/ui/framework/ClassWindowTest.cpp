/*
 * Drives the class-tree management windows and the class picker against a real database from the
 * DbTest fixture, with a scripted prompter answering their boxes. Each test queues answers (names
 * in m_inputs, Yes/No in m_yesNo, std::nullopt for a cancelled box) before clicking a button,
 * because the box is shown and answered during the click. It then reads back what was shown
 * through lastText, texts and m_messages. treeText flattens the tree into indented lines so a
 * whole tree shape is checked in one comparison, and select makes a node current by its exact
 * text.
 */
#include "DbFixture.h"
#include "ScriptedPrompter.h"

#include "forms/base/TfrmClassSelect.h"
#include "masterdata/ClassWindows.h"
#include "widgets/ClassTreeWidget.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace kv;
using namespace kv::ui;

namespace {

class ClassWindowTest : public test::DbTest {
protected:
    // The tree as text: each node's name indented by its depth.
    static QStringList treeText(QTreeWidget* tree)
    {
        QStringList out;
        // A std::function is used so the lambda can call itself through the captured reference;
        // root "所有类别" with child "文具" and grandchild "笔" gives "所有类别", "  文具", "    笔".
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
            out << QString(depth * 2, ' ') + item->text(0);
            for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
        };
        for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i), 0);
        return out;
    }
    static void select(QTreeWidget* tree, const QString& text)
    {
        // MatchRecursive searches every depth, so a name that appears twice anywhere in the tree
        // fails the assertion below. That failure only returns from this helper, and the calling
        // test carries on.
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << qPrintable(text);
        tree->setCurrentItem(found.first());
    }
    // Holds the queued answers and records every box the windows show, with its text, title and
    // kind, so the tests can assert both what was asked and what was told.
    test::ScopedScriptedPrompter m_prompter;
};

TEST_P(ClassWindowTest, AddRenameAndDeleteClassesWithTheirMessages)
{
    TfrmZlSpInfoClass w(*m_tdm);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), "商品资料分类管理");
    ClassTreeWidget* tree = w.tvClass();
    EXPECT_EQ(treeText(tree), QStringList{"所有类别"});

    // The root is current when the window opens, so adding a sibling of it is refused before any
    // name is asked for.
    w.btnAddSame()->click();
    EXPECT_EQ(m_prompter.lastText(), "当前选中的已是项级分类。。。请新增下级分类");
    m_prompter.m_inputs.push_back(QString("文具"));
    w.btnAddChild()->click();
    EXPECT_EQ(m_prompter.lastText(), "保存成功。");
    select(tree, "文具");
    m_prompter.m_inputs.push_back(QString("笔"));
    w.btnAddChild()->click();
    select(tree, "笔");
    m_prompter.m_inputs.push_back(QString("纸"));
    // With "笔" current, adding a sibling puts "纸" beside it under "文具" rather than under "笔".
    w.btnAddSame()->click();
    EXPECT_EQ(treeText(tree), QStringList({"所有类别", "  文具", "    笔", "    纸"}));

    select(tree, "笔");
    m_prompter.m_inputs.push_back(QString("钢笔"));
    w.btnMod()->click();
    EXPECT_EQ(m_prompter.lastText(), "修改成功");
    EXPECT_EQ(treeText(tree), QStringList({"所有类别", "  文具", "    钢笔", "    纸"}));

    // Deleting asks first; No leaves everything.
    select(tree, "文具");
    // Cleared so texts() below holds only what the first delete shows: the confirmation, answered
    // No, and nothing after it.
    m_prompter.clear();
    m_prompter.m_yesNo.push_back(false);
    w.btnDel()->click();
    EXPECT_EQ(m_prompter.texts(), QStringList{"是否真的要删除该类别？"});
    m_prompter.m_yesNo.push_back(true);
    w.btnDel()->click();
    // Answered Yes this time, but "文具" still has children, so deletion is refused and the tree is
    // unchanged.
    EXPECT_EQ(m_prompter.lastText(), "该类别下有子类，请删除子类再删除该类别。");

    select(tree, "钢笔");
    // The selected class's key is used as ClassID so that a product row references the class, and
    // the delete below has to refuse it.
    const int key = tree->selectedRecord()->MainKey;
    db().exec("INSERT INTO ZlSpInfo (SpCode, SpName, ClassID) VALUES ('S00001', '铅笔', :k)", {{"k", key}});
    m_prompter.m_yesNo.push_back(true);
    w.btnDel()->click();
    EXPECT_EQ(m_prompter.lastText(), "该类别已经被相关的资料表引用，请删除相关的资料。");
    // Once the referencing product is gone, the same delete succeeds and only "钢笔" disappears.
    db().exec("DELETE FROM ZlSpInfo");
    m_prompter.m_yesNo.push_back(true);
    w.btnDel()->click();
    EXPECT_EQ(m_prompter.lastText(), "删除成功。");
    EXPECT_EQ(treeText(tree), QStringList({"所有类别", "  文具", "    纸"}));
}

TEST_P(ClassWindowTest, ContextMenuRunsTheSameOperations)
{
    TfrmZlEmployeeClass w(*m_tdm);
    w.show();
    QStringList captions;
    for (QAction* a : w.popupMenu()->actions())
        if (!a->isSeparator()) captions << a->text();
    EXPECT_EQ(captions, QStringList({"新增同级分类", "新增下级分类", "修改当前分类", "删除当前分类", "刷新分类信息"}));
    m_prompter.m_inputs.push_back(QString("销售部"));
    // Actions are found by object name; N2 adds a class, and it lands directly under the root as
    // "销售部".
    w.popupMenu()->findChild<QAction*>("N2")->trigger();
    EXPECT_EQ(treeText(w.tvClass()), QStringList({"所有类别", "  销售部"}));
    // Another user's new class appears on "刷新分类信息".
    db().exec("INSERT INTO ZlEmployeeClass (ParentID, ClassName) VALUES (0, '财务部')");
    // N5 rereads the class table, so a row inserted straight into the database is shown without
    // reopening the window.
    w.popupMenu()->findChild<QAction*>("N5")->trigger();
    EXPECT_EQ(treeText(w.tvClass()), QStringList({"所有类别", "  销售部", "  财务部"}));
    QStringList buttons;
    // Only tool buttons that are not hidden are collected, in the order findChildren returns them.
    for (QToolButton* b : w.findChildren<QToolButton*>())
        if (!b->isHidden()) buttons << b->text();
    EXPECT_EQ(buttons, QStringList({"新建同级", "新建下级", "修改", "删除", "刷新", "退出"}));
}

// The boxes of the class commands: the name asked for under its title (renaming offers the
// current name), refusals and success in plain boxes, a database error with its prefix.
TEST_P(ClassWindowTest, TheCommandsAskAndTellInTheirBoxes)
{
    using Kind = Prompter::Kind;
    TfrmZlSpInfoClass w(*m_tdm);
    w.show();
    ClassTreeWidget* tree = w.tvClass();

    w.btnAddSame()->click();
    // Only one message is recorded: the refusal, with no input box shown before it.
    ASSERT_EQ(m_prompter.m_messages.size(), 1); // refused before anything is asked
    EXPECT_EQ(m_prompter.m_messages[0].kind, Kind::Message);
    EXPECT_EQ(m_prompter.m_messages[0].title, "友情提示");

    m_prompter.clear();
    m_prompter.m_inputs.push_back(QString("文具"));
    w.btnAddChild()->click();
    ASSERT_EQ(m_prompter.m_messages.size(), 2);
    EXPECT_EQ(m_prompter.m_messages[0].title, "增加分类");
    EXPECT_EQ(m_prompter.m_messages[0].text, "请输入该级别下不同名称的分类：");
    EXPECT_EQ(m_prompter.m_defaults.last(), "");
    EXPECT_EQ(m_prompter.m_messages[1].kind, Kind::Message);
    EXPECT_EQ(m_prompter.m_messages[1].title, "友情提示");
    EXPECT_EQ(m_prompter.m_messages[1].text, "保存成功。");

    // A cancelled box does nothing and tells nothing.
    m_prompter.clear();
    select(tree, "文具");
    // std::nullopt answers the rename box as cancelled, so only the input box itself is recorded.
    m_prompter.m_inputs.push_back(std::nullopt);
    w.btnMod()->click();
    ASSERT_EQ(m_prompter.m_messages.size(), 1);
    EXPECT_EQ(m_prompter.m_messages[0].title, "分类修改");
    EXPECT_EQ(m_prompter.m_messages[0].text, "请输入分类名称：");
    EXPECT_EQ(m_prompter.m_defaults.last(), "文具");

    // Another user removed the class: the error is told and the tree shows what is stored.
    db().exec("DELETE FROM ZlSpClass");
    m_prompter.clear();
    m_prompter.m_inputs.push_back(QString("钢笔"));
    w.btnMod()->click();
    // The rename targets a row deleted behind the window's back; the last box is an error box, and
    // the tree is reloaded from what is stored, leaving only the root.
    ASSERT_FALSE(m_prompter.m_messages.isEmpty());
    EXPECT_EQ(m_prompter.m_messages.last().kind, Kind::Error);
    EXPECT_EQ(m_prompter.m_messages.last().title, "错误提示");
    EXPECT_EQ(m_prompter.lastText(), "保存失败：该分类已不存在，请刷新后再试。");
    EXPECT_EQ(treeText(tree), QStringList{"所有类别"});
}

TEST_P(ClassWindowTest, ClassPickerRefusesTheRootAndReturnsIdAndName)
{
    db().exec("INSERT INTO ZlCustomClass (ParentID, ClassName) VALUES (0, '批发客户')");
    TfrmClassSelect pick(*m_tdm);
    pick.load("ZlCustomClass");
    pick.show();
    // Nothing was chosen yet and the root is current, so OK refuses it and GetClass stays empty.
    pick.btnOk()->click();
    EXPECT_EQ(m_prompter.lastText(), "顶级分类不能选择。");
    EXPECT_TRUE(pick.GetClass().isEmpty());
    pick.tvClass()->clearSelection();
    pick.btnOk()->click();
    EXPECT_EQ(m_prompter.lastText(), "请选择。");
    EXPECT_EQ(m_prompter.m_messages.last().title, "友情提示");

    select(pick.tvClass(), "批发客户");
    pick.tvClass()->setFocus();
    // Return on a chosen node accepts it: GetClass returns the key and name as "1)批发客户", and the
    // picker hides.
    QTest::keyClick(pick.tvClass(), Qt::Key_Return);
    EXPECT_EQ(pick.GetClass(), "1)批发客户");
    EXPECT_FALSE(pick.isVisible());

    // The picker can add a class on the spot; closing clears the choice.
    TfrmClassSelect again(*m_tdm);
    // The timer is queued before ShowMe, so its lambda runs once ShowMe is running the event loop:
    // it adds "零售客户" beside "批发客户" and closes the picker. GetClass is then empty because closing
    // clears the choice.
    QTimer::singleShot(0, &again, [&] {
        m_prompter.m_inputs.push_back(QString("零售客户"));
        again.btnAddChild()->click();
        EXPECT_EQ(treeText(again.tvClass()), QStringList({"所有类别", "  批发客户", "  零售客户"}));
        again.btnClose()->click();
    });
    again.ShowMe("ZlCustomClass");
    EXPECT_TRUE(again.GetClass().isEmpty());
}

// Instantiated for SQLite only; engineName names each instance after its engine.
INSTANTIATE_TEST_SUITE_P(SQLite, ClassWindowTest, ::testing::Values(db::Engine::SQLite), test::engineName);

} // namespace
