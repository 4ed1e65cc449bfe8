/*
 * Walks a keyboard user through the goods, unit, colour and warehouse dialogs and the goods
 * picker. The tests drive keys such as Enter, F4, Alt+S and the arrows rather than setting fields,
 * and check both what the dialogs show and what lands in the database. Nested modal windows are
 * handled by queuing a step with inNextModal before the key that opens them, while the outer
 * dialog is driven through the fixture's whileModal. Prompts are answered from inputs and yes/no
 * answers queued on m_prompts.
 */
#include "MasterWindowsFixture.h"

#include "forms/base/TfrmClassSelect.h"
#include "masterdata/DialogParts.h"
#include "masterdata/GoodsWindows.h"
#include "masterdata/TfrmGroup.h"
#include "masterdata/TfrmSelectSp.h"
#include "masterdata/WarehouseWindows.h"
#include "widgets/ClassTreeWidget.h"
#include "widgets/DataGrid.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kv;
using namespace kv::ui;

namespace {

// A new user at the keyboard: a class and a unit made from inside the goods dialog, goods
// with their pinyin codes, a default warehouse, and the goods found again by their pinyin
// initials in the picker, several marked at once.
class KeyboardEntryTest : public test::MasterWindowsTest {
protected:
    // Runs step inside the next modal window that opens.
    template <class Window>
    void inNextModal(const std::function<void(Window&)>& step)
    {
        // With no context object, the step fires on the first event-loop pass, which is inside the
        // modal loop the next key or call starts; it must therefore be queued before that key.
        QTimer::singleShot(0, [step] {
            auto* w = qobject_cast<Window*>(test::activeModal());
            // When the active modal window is not of the expected type, this fails the step and
            // returns from it.
            ASSERT_TRUE(w) << "no modal " << Window::staticMetaObject.className();
            step(*w);
            // Closing if still open lets the outer key handler return even when the step did not
            // finish the window.
            if (w->isVisible()) w->close();
        });
    }
};

TEST_P(KeyboardEntryTest, AGoodsRecordWithItsClassUnitAndPinyinCode)
{
    TfrmEditSp dlg(*m_tdm);
    whileModal([&] { dlg.AddRecord(); }, [&] {
        // A new goods record gets the first automatic code with its edit locked, and focus goes to
        // the name.
        EXPECT_EQ(dlg.edtCode()->text(), "S00001");
        EXPECT_FALSE(dlg.edtCode()->isEnabled());
        ASSERT_TRUE(dlg.edtName()->hasFocus());
        test::typeText(dlg.edtName(), "可口可乐");
        // The pinyin-code field fills from the name's initials as it is typed.
        EXPECT_EQ(dlg.edtIMCode()->text(), "KKKL");

        // F4 on the class opens the class picker: a class added there is selected and chosen
        // with Enter.
        inNextModal<TfrmClassSelect>([&](TfrmClassSelect& pick) {
            // Answers the name prompt raised by the add-child button. The step was queued before
            // F4 because that key blocks in the picker's modal loop.
            m_prompts.m_inputs.push_back(QString("饮料"));
            QTest::keyClick(pick.btnAddChild(), Qt::Key_Space);
            pick.tvClass()->setFocus();
            // Enter on the tree chooses the new, selected class and closes the picker.
            QTest::keyClick(pick.tvClass(), Qt::Key_Return);
        });
        QTest::keyClick(dlg.edtClass(), Qt::Key_F4);
        // The class edit shows the key, a closing parenthesis, then the name.
        EXPECT_TRUE(dlg.edtClass()->text().endsWith(")饮料")) << dlg.edtClass()->text().toStdString();

        // F4 on the unit opens the unit list: Alt+A adds one, Enter picks it.
        inNextModal<TfrmGroup>([&](TfrmGroup& units) {
            EXPECT_EQ(units.windowTitle(), "计量单位管理");
            m_prompts.m_inputs.push_back(QString("瓶"));
            // Alt+A adds a unit named from the queued input and leaves focus on the grid, where
            // Enter picks it.
            test::pressAlt(&units, Qt::Key_A);
            ASSERT_TRUE(units.grid()->view()->hasFocus());
            QTest::keyClick(units.grid()->view(), Qt::Key_Return);
        });
        // F4 is sent to the unit edit, so the edit gets focus first.
        dlg.edtDw()->setFocus();
        QTest::keyClick(dlg.edtDw(), Qt::Key_F4);
        EXPECT_EQ(dlg.edtDw()->text(), "瓶");

        // Letters do not reach a price.
        dlg.edtOutPrice()->setFocus();
        test::typeText(dlg.edtOutPrice(), "3a.5");
        // The letter is dropped as it is typed, leaving a valid price.
        EXPECT_EQ(dlg.edtOutPrice()->text(), "3.5");

        test::pressAlt(&dlg, Qt::Key_S);
        // Alt+S saves in new-record mode, and the dialog stays open for the next record.
        EXPECT_EQ(m_prompts.lastText(), "保存成功，可继续录入下笔记录。");
        // Ready for the next one, with the next code.
        EXPECT_EQ(dlg.edtCode()->text(), "S00002");
        EXPECT_EQ(dlg.edtName()->text(), "");
    });
    const auto row = db().firstRow("SELECT * FROM ZlSpInfo WHERE SpCode='S00001'");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->rawText("SpName"), "可口可乐");
    EXPECT_EQ(row->rawText("IMCode"), "KKKL");
    EXPECT_EQ(row->rawText("SpDw"), "瓶");
    EXPECT_EQ(row->money("SpOutPrice"), Currency::parse("3.5"));
    // SpPrice was never typed, so it is stored as an empty Currency.
    EXPECT_EQ(row->money("SpPrice"), Currency());
    // The stored ClassID points at the class made in the picker.
    EXPECT_EQ(db().scalar("SELECT ClassName FROM ZlSpClass WHERE MainID=:k", {{"k", row->integer("ClassID")}}).toString(), "饮料");
    EXPECT_EQ(db().scalar("SELECT DWName FROM ZlDW").toString(), "瓶");
}

TEST_P(KeyboardEntryTest, ARefusedCheckPutsTheFocusOnItsField)
{
    TfrmEditSp dlg(*m_tdm);
    whileModal([&] { dlg.AddRecord(); }, [&] {
        test::typeText(dlg.edtName(), "雪碧");
        test::pressAlt(&dlg, Qt::Key_S);
        // Only the name was filled, so the class check refuses the save.
        EXPECT_EQ(m_prompts.lastText(), "该商品所属分类不能为空，请检查是否添加了商品分类信息。");
        // The refused check moves focus to the field it names.
        EXPECT_TRUE(dlg.edtClass()->hasFocus());
    });
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlSpInfo").toInt(), 0);
}

TEST_P(KeyboardEntryTest, AQuestionAnsweredNoKeepsTheFocusOnItsFieldYesSaves)
{
    const int drinks = addClass("ZlSpClass", "饮料");
    TfrmEditSp dlg(*m_tdm);
    whileModal([&] { dlg.AddRecord(); }, [&] {
        test::typeText(dlg.edtName(), "雪碧");
        // The class is written directly in the key)name form instead of going through the picker.
        dlg.edtClass()->setText(QStringLiteral("%1)饮料").arg(drinks));
        // Choosing the stopped state makes saving ask for confirmation first.
        dlg.cbbState()->setCurrentText("停用");
        m_prompts.m_yesNo.push_back(false);
        test::pressAlt(&dlg, Qt::Key_S);
        EXPECT_EQ(m_prompts.lastText(), "是否真的要停用该商品资料？停用后将不能在业务单据中使用本商品资料，继续吗？");
        EXPECT_EQ(m_prompts.m_messages.last().title, "系统询问");
        // Answering no saves nothing and returns focus to the state list.
        EXPECT_TRUE(dlg.cbbState()->hasFocus());
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlSpInfo").toInt(), 0);
        m_prompts.m_yesNo.push_back(true);
        test::pressAlt(&dlg, Qt::Key_S);
        EXPECT_EQ(m_prompts.lastText(), "保存成功，可继续录入下笔记录。");
    });
    EXPECT_EQ(db().scalar("SELECT SpState FROM ZlSpInfo").toString(), "停用");
}

// The one-column list asks for a value under its own title and tells a repeated one as an
// error; renaming offers the current value; deleting asks first.
TEST_P(KeyboardEntryTest, TheColourListAddsRenamesAndDeletes)
{
    using Kind = Prompter::Kind;
    TfrmGroup colours(*m_tdm);
    colours.load(1);
    // The second input differs only by spaces and is refused as a duplicate, so names are compared
    // after trimming.
    m_prompts.m_inputs = {QString("红色"), QString(" 红色 ")};
    colours.btnAdd()->click();
    colours.btnAdd()->click();
    // The first prompt is the input request, whose title and text come from the list being edited.
    EXPECT_EQ(m_prompts.m_messages.first().title, "新增记录");
    EXPECT_EQ(m_prompts.m_messages.first().text, "新增商品颜色");
    EXPECT_EQ(m_prompts.m_messages.last().kind, Kind::Error);
    EXPECT_EQ(m_prompts.m_messages.last().title, "错误提示");
    EXPECT_EQ(m_prompts.lastText(), "已存在该名称，请重新输入。");

    m_prompts.clear();
    // Rename acts on the grid's current row, and that row's value is offered as the input's
    // default.
    colours.grid()->setCurrentRow(0);
    m_prompts.m_inputs = {QString("蓝色")};
    colours.btnMod()->click();
    EXPECT_EQ(m_prompts.m_messages.first().title, "修改记录");
    EXPECT_EQ(m_prompts.m_messages.first().text, "输入新的商品颜色");
    EXPECT_EQ(m_prompts.m_defaults.last(), "红色");
    EXPECT_EQ(db().scalar("SELECT SpColor FROM ZlSpColor").toString(), "蓝色");

    // The first delete is answered no and keeps the row; the second is answered yes and removes
    // it.
    m_prompts.m_yesNo = {false, true};
    colours.btnDel()->click();
    EXPECT_EQ(m_prompts.lastText(), "确定要删除吗？");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlSpColor").toInt(), 1);
    colours.btnDel()->click();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlSpColor").toInt(), 0);
}

TEST_P(KeyboardEntryTest, AWarehouseSetAsDefault)
{
    TfrmEditCKInfo dlg(*m_tdm);
    whileModal([&] { dlg.AddRecord(); }, [&] {
        ASSERT_TRUE(dlg.edtCode()->hasFocus());
        // The warehouse name is typed into edtCode and stored as CKName.
        test::typeText(dlg.edtCode(), "一号仓库");
        QTest::keyClick(dlg.edtCode(), Qt::Key_Return);
        test::typeText(dlg.edtMan(), "张三");
        QTest::keyClick(dlg.edtMan(), Qt::Key_Return);
        test::typeText(dlg.edtLinkMan(), "李四");
        // Four more Enters step past the remaining fields to the default checkbox.
        for (int i = 0; i < 4; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(dlg.chkDefault()->hasFocus());
        QTest::keyClick(dlg.chkDefault(), Qt::Key_Space);
        test::pressAlt(&dlg, Qt::Key_S);
        EXPECT_EQ(m_prompts.lastText(), "保存成功，可继续录入下笔记录。");
        // After a save the checkbox is cleared for the next warehouse.
        EXPECT_FALSE(dlg.chkDefault()->isChecked());
    });
    // The settings keep the default by name, while GetDefaultCK returns it in the key)name form
    // with the new row's ID.
    EXPECT_EQ(m_tdm->settings.defaultWarehouse(), "一号仓库");
    const int id = db().scalar("SELECT ID FROM ZlCKInfo").toInt();
    EXPECT_EQ(m_tdm->GetDefaultCK(), QString("%1)一号仓库").arg(id));
}

// The settings file cannot be replaced: the warehouse is stored all the same, the dialog
// says that only the default was not written, and goes on as after a save.
TEST_P(KeyboardEntryTest, ADefaultThatCannotBeWrittenStillSavesTheWarehouse)
{
    // A directory in place of the ini file makes writing the settings fail.
    ASSERT_TRUE(QFile::remove(m_tdm->settings.iniPath()));
    ASSERT_TRUE(QDir().mkpath(m_tdm->settings.iniPath()));
    TfrmEditCKInfo dlg(*m_tdm);
    whileModal([&] { dlg.AddRecord(); }, [&] {
        test::typeText(dlg.edtCode(), "一号仓库");
        QTest::keyClick(dlg.edtCode(), Qt::Key_Return);
        test::typeText(dlg.edtMan(), "张三");
        QTest::keyClick(dlg.edtMan(), Qt::Key_Return);
        test::typeText(dlg.edtLinkMan(), "李四");
        dlg.chkDefault()->setChecked(true);
        test::pressAlt(&dlg, Qt::Key_S);
        const QStringList texts = m_prompts.texts();
        ASSERT_GE(texts.size(), 2);
        // The save still goes ahead: the message before last reports the settings error, and the
        // usual save notice comes last.
        EXPECT_TRUE(texts[texts.size() - 2].startsWith("已保存，但设置未能写入：")) << texts.join('|').toStdString();
        EXPECT_EQ(texts.last(), "保存成功，可继续录入下笔记录。");
    });
    // Exactly one warehouse row is stored despite the failed settings write.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlCKInfo WHERE CKName='一号仓库'").toInt(), 1);
}

TEST_P(KeyboardEntryTest, GoodsFoundByPinyinInitialsAndSeveralMarked)
{
    const int drinks = addClass("ZlSpClass", "饮料");
    addGoods("S00001", "可口可乐", drinks);
    addGoods("S00002", "雪碧", drinks);
    addGoods("S00003", "可乐糖", drinks);
    addGoods("S00004", "康康奶茶", drinks);
    // This item is stopped, so the picker leaves it out and shows four rows instead of five.
    addGoods("S00005", "可可粉", drinks, "停用");

    std::optional<SelectedGoods> chosen;
    // Queued before select because select blocks in the picker's modal loop.
    inNextModal<TfrmSelectSp>([&](TfrmSelectSp& sp) {
        EXPECT_EQ(sp.model()->rowCount(), 4);
        ASSERT_TRUE(sp.edtSearch()->hasFocus());
        test::typeText(sp.edtSearch(), "kk");
        QTest::keyClick(sp.edtSearch(), Qt::Key_Return);
        ASSERT_EQ(sp.model()->rowCount(), 2); // 可口可乐 and 康康奶茶; 可可粉 is not in use
        // Down in the search box moves focus to the grid's first row.
        QTest::keyClick(sp.edtSearch(), Qt::Key_Down);
        ASSERT_TRUE(sp.grid()->view()->hasFocus());
        // Shift+Down extends the selection to the second row, so two rows are marked.
        QTest::keyClick(sp.grid()->view(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(sp.grid()->view(), Qt::Key_Return);
    });
    chosen = TfrmSelectSp::select(*m_tdm, nullptr, {"SX", masterdata::kNoWarehouse, std::nullopt});
    ASSERT_TRUE(chosen);
    // code is the current row, the last one moved to, while rows holds every marked row in grid
    // order.
    EXPECT_EQ(chosen->code, "S00004");
    ASSERT_EQ(chosen->rows.size(), 2);
    EXPECT_EQ(chosen->rows[0].text("SpCode"), "S00001");
    EXPECT_EQ(chosen->rows[1].text("SpName"), "康康奶茶");
}

INSTANTIATE_TEST_SUITE_P(SQLite, KeyboardEntryTest, ::testing::Values(db::Engine::SQLite), test::engineName);

} // namespace
