/*
 * Drives the record-entry base dialog through a small subclass with a name, a note and a date. The
 * subclass's overrides count saves, can be made to throw, and record the code they were asked to
 * load. The tests cover the base's three modes: new through startNewRecord or AddRecord, edit
 * through EditRecord, and view through ViewRecord. They also cover Enter navigation, validation,
 * error prefixes, automatic codes chosen by the dialog's object name and a setting, and
 * SetFormReadOnly on a plain widget tree. Every message the base shows is caught by the scripted
 * prompter and read back by the tests.
 */
#include "DbFixture.h"
#include "ScriptedPrompter.h"

#include "forms/base/TfrmBaseBaseInfoInput.h"
#include "widgets/FormHelpers.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kv;
using namespace kv::ui;

namespace {

// A record dialog with a name and a note, recording what the base asks of it.
class TestDialog : public TfrmBaseBaseInfoInput {
public:
    explicit TestDialog(Tdm& dm) : TfrmBaseBaseInfoInput(dm)
    {
        m_edtName = new QLineEdit(this);
        m_edtName->setObjectName("edtName");
        m_edtNote = new QLineEdit(this);
        m_edtDate = new QDateEdit(this);
        // The first test expects Enter to step from the code to the name and then to the note, the
        // order these fields are added in.
        addField("名称", m_edtName, 1);
        addField("备注", m_edtNote, 2);
        addField("日期", m_edtDate, 3);
    }
    QLineEdit* m_edtName;
    QLineEdit* m_edtNote;
    QDateEdit* m_edtDate;
    // Counts only writes that got past the throw, so a failed save leaves it unchanged.
    int m_saves = 0;
    // When true, every write throws db::DbError, so the tests can check the base's error text.
    bool m_failWith = false;
    // The code last passed to loadRecord; it stays empty until the base loads one.
    QString m_loaded;

protected:
    bool CheckInput() override
    {
        // A name made only of spaces trims to empty and is refused like an empty one.
        if (!m_edtName->text().trimmed().isEmpty()) return true;
        ShowWarning("名称不能为空。");
        // Focus goes back to the name so the user can correct it at once.
        m_edtName->setFocus();
        return false;
    }
    bool SaveNewRecord() override { return write(); }
    bool SaveEditedRecord() override { return write(); }
    bool loadRecord(const QString& code) override
    {
        m_loaded = code;
        // Fills the base's code edit and a fixed name, so an edit test can see the loaded state in
        // the fields.
        edtCode()->setText(code);
        m_edtName->setText("已有记录");
        return true;
    }

private:
    bool write()
    {
        // Thrown before the count goes up. The tests expect the base to catch it and show the
        // error text after a save-failure or edit-failure prefix.
        if (m_failWith) throw db::DbError("磁盘已满");
        ++m_saves;
        return true;
    }
};

class RecordDialogTest : public test::DbTest {
protected:
    // Runs checks while the dialog is shown modally by the call.
    template <typename Check>
    void whileModal(TestDialog& dlg, Check check)
    {
        // A zero-delay timer fires only once the event loop runs, which is inside the modal exec
        // started by the next EditRecord, ViewRecord or AddRecord call. Closing afterwards lets
        // that call return even if check did not close the dialog. The dialog is the timer's
        // context, so the timer is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, &dlg, [&dlg, check] {
            check();
            if (dlg.isVisible()) dlg.close();
        });
    }
    test::ScopedScriptedPrompter m_prompter;
};

TEST_P(RecordDialogTest, EnterMovesToTheNextFieldAndSavesNothing)
{
    TestDialog dlg(*m_tdm);
    dlg.startNewRecord();
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.edtCode()->setFocus();
    QTest::keyClicks(dlg.edtCode(), "A01");
    // Return in the code edit must move focus rather than save: no save and no message follow, and
    // the dialog stays open.
    QTest::keyClick(dlg.edtCode(), Qt::Key_Return);
    EXPECT_TRUE(dlg.m_edtName->hasFocus());
    // The keypad Enter is treated the same as Return.
    QTest::keyClick(dlg.m_edtName, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(dlg.m_edtNote->hasFocus());
    EXPECT_EQ(dlg.m_saves, 0);
    EXPECT_TRUE(m_prompter.m_messages.isEmpty());
    EXPECT_TRUE(dlg.isVisible());
}

TEST_P(RecordDialogTest, SavingANewRecordClearsTheFieldsForTheNext)
{
    TestDialog dlg(*m_tdm);
    dlg.startNewRecord();
    dlg.show();
    // In new-record mode the add button is disabled and the title reads as a new record.
    EXPECT_FALSE(dlg.btnAdd()->isEnabled());
    EXPECT_EQ(dlg.windowTitle(), "新增记录");
    // Validation first: nothing reaches the database.
    QTest::mouseClick(dlg.btnSave(), Qt::LeftButton);
    EXPECT_EQ(dlg.m_saves, 0);
    EXPECT_EQ(m_prompter.lastText(), "名称不能为空。");
    dlg.edtCode()->setText("A01");
    dlg.m_edtName->setText("铅笔");
    // A date other than today shows that a successful save resets the date to app::Clock::today(),
    // not to its last value.
    dlg.m_edtDate->setDate(QDate(2001, 1, 1));
    QTest::mouseClick(dlg.btnSave(), Qt::LeftButton);
    EXPECT_EQ(dlg.m_saves, 1);
    // Two messages: the empty-name warning from the first click and the success notice from the
    // second.
    ASSERT_EQ(m_prompter.m_messages.size(), 2);
    EXPECT_EQ(m_prompter.m_messages[1].title, "友情提示");
    EXPECT_EQ(m_prompter.m_messages[1].text, "保存成功，可继续录入下笔记录。");
    EXPECT_EQ(dlg.edtCode()->text(), "");
    EXPECT_EQ(dlg.m_edtName->text(), "");
    EXPECT_EQ(dlg.m_edtDate->date(), app::Clock::today());
    EXPECT_TRUE(dlg.isVisible());
}

TEST_P(RecordDialogTest, AFailedWriteKeepsTheInputAndShowsThePrefix)
{
    TestDialog dlg(*m_tdm);
    dlg.startNewRecord();
    dlg.m_edtName->setText("铅笔");
    dlg.m_failWith = true;
    // The dialog was never shown; save() still runs in the mode startNewRecord set.
    dlg.save();
    ASSERT_EQ(m_prompter.m_messages.size(), 1);
    EXPECT_EQ(m_prompter.m_messages[0].kind, Prompter::Kind::Error);
    EXPECT_EQ(m_prompter.m_messages[0].title, "错误提示");
    EXPECT_EQ(m_prompter.m_messages[0].text, "保存失败，错误信息：磁盘已满");
    EXPECT_EQ(dlg.m_edtName->text(), "铅笔");

    m_prompter.clear();
    // m_failWith is still set, so this save, made in edit mode, fails with the edit-failure prefix
    // instead.
    whileModal(dlg, [&] { dlg.save(); });
    dlg.EditRecord("A01");
    EXPECT_EQ(m_prompter.lastText(), "修改失败，错误信息：磁盘已满");
}

TEST_P(RecordDialogTest, EditDialogLocksTheCodeAndClosesAfterOneSave)
{
    TestDialog dlg(*m_tdm);
    bool closedBySave = false;
    // Queued before EditRecord so it runs inside that call's modal loop, after loadRecord has
    // filled the fields.
    QTimer::singleShot(0, &dlg, [&] {
        EXPECT_EQ(dlg.windowTitle(), "修改记录");
        EXPECT_FALSE(dlg.edtCode()->isEnabled());
        EXPECT_FALSE(dlg.btnAdd()->isEnabled());
        EXPECT_EQ(dlg.m_edtName->text(), "已有记录");
        QTest::mouseClick(dlg.btnSave(), Qt::LeftButton);
        // Read right after the click: a successful edit save is expected to hide the dialog
        // itself.
        closedBySave = !dlg.isVisible();
        if (dlg.isVisible()) dlg.close();
    });
    dlg.EditRecord("A01");
    EXPECT_EQ(dlg.m_loaded, "A01");
    EXPECT_TRUE(closedBySave);
    EXPECT_EQ(dlg.m_saves, 1);
    EXPECT_EQ(m_prompter.lastText(), "保存成功，即将关闭该窗口。");
}

TEST_P(RecordDialogTest, ViewDialogIsReadOnlyButCanClose)
{
    TestDialog dlg(*m_tdm);
    whileModal(dlg, [&] {
        EXPECT_EQ(dlg.windowTitle(), "查看记录");
        EXPECT_FALSE(dlg.btnSave()->isEnabled());
        EXPECT_FALSE(dlg.m_edtName->isEnabled());
        EXPECT_TRUE(dlg.btnClose()->isEnabled());
        // save() in view mode is refused with a message and never reaches write().
        dlg.save();
        QTest::mouseClick(dlg.btnClose(), Qt::LeftButton);
        EXPECT_FALSE(dlg.isVisible());
    });
    dlg.ViewRecord("A01");
    EXPECT_EQ(m_prompter.lastText(), "保存失败，不是新增或修改状态。");
    EXPECT_EQ(dlg.m_saves, 0);
}

TEST_P(RecordDialogTest, AutomaticCodesFollowTheDialogAndItsSetting)
{
    // With S00007 already stored, the next automatic goods code is one higher, S00008.
    db().exec("INSERT INTO ZlSpInfo (SpCode, SpName) VALUES ('S00007', '铅笔')");
    struct Case { const char* dialog; const char* setting; int value; const char* code; };
    // The object name decides which code is made. The goods and partner dialogs make one when
    // their setting is 1. The employee dialog makes none when its setting is 0, and the bank
    // dialog makes none even with AutoSpCode on.
    const Case cases[] = {{"frmEditSp", "AutoSpCode", 1, "S00008"},
                          {"frmEditCustom", "AutoCusCode", 1, "K00001"},
                          {"frmEditEmployee", "AutoEmpCode", 0, ""},
                          {"frmEditBank", "AutoSpCode", 1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // Settings persist across iterations, so each case writes its own before the dialog is
        // built.
        m_tdm->settings.write(c.setting, c.value);
        TestDialog dlg(*m_tdm);
        dlg.setObjectName(c.dialog);
        QString code;
        bool codeEnabled = true;
        whileModal(dlg, [&] {
            code = dlg.edtCode()->text();
            codeEnabled = dlg.edtCode()->isEnabled();
        });
        dlg.AddRecord();
        EXPECT_EQ(code, c.code);
        // The code edit is expected to be disabled exactly when a code was filled in, and editable
        // when it is empty.
        EXPECT_EQ(codeEnabled, QString(c.code).isEmpty());
    }
}

TEST_P(RecordDialogTest, ReadOnlyKeepsOnlyCloseAndPrint)
{
    QWidget form;
    auto* panel = new QWidget(&form);
    auto* edit = new QLineEdit(panel);
    auto* print = new QPushButton("打印", panel);
    print->setObjectName("BtnPrint");
    auto* close = new QPushButton("关闭", &form);
    close->setObjectName("btnClose");
    auto* save = new QPushButton("保存", &form);
    // Only buttons named BtnPrint and btnClose stay enabled, even one inside a nested panel; other
    // buttons and editors are disabled.
    SetFormReadOnly(&form);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(print->isEnabled());
    EXPECT_TRUE(close->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(SQLite, RecordDialogTest, ::testing::Values(db::Engine::SQLite), test::engineName);

} // namespace
