/*
 * These tests drive the sign-in, lock, password recovery, password change and question change
 * windows with keys and clicks. The database holds the administrator and one added operator,
 * zhang. Prompts go to a scripted prompter that records each message and hands back queued yes/no
 * answers and input strings, so dialogs are steered and checked without modal boxes. Each test
 * builds its window on the stack over the data module, shows it and makes it active. It then reads
 * the widget state, the dialog result and what the login library reports about stored passwords
 * and answers.
 */
#include "DbFixture.h"
#include "ModalHelper.h"
#include "ScriptedPrompter.h"

#include "admin/Login.h"
#include "admin/Operators.h"
#include "admin/TfrmGetPassWord.h"
#include "admin/TfrmLockSys.h"
#include "admin/TfrmLogin.h"
#include "admin/TfrmModPWD.h"
#include "admin/TfrmModWenTi.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kv;
using namespace kv::ui;

namespace {

// Fixture whose database gains the operator zhang, with password abc and recovery answer 0101,
// before each test.
class LoginWindowsTest : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Here a false result from saveOperator is the success case. ASSERT_FALSE stops the setup
        // if it reports anything.
        admin::OperatorInput in{"zhang", "张三", "abc", "abc", 1, "我的生日是多少", "0101", ""};
        ASSERT_FALSE(admin::saveOperator(db(), "admin", admin::OperatorMode::Add, in));
    }
    template <class W>
    void showAndWait(W& w)
    {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // Making the window active lets focusWidget() and the key clicks refer to this window, as
        // they would after a user opened it.
        QApplication::setActiveWindow(&w);
    }
    static void type(QWidget* w, const QString& text)
    {
        // Setting focus first means a widget that reacts to losing focus sees the same sequence a
        // user would produce.
        w->setFocus();
        QTest::keyClicks(w, text);
    }

    test::ScopedScriptedPrompter m_prompts;
};

// The administrator is proposed by name, with its code filled into a hidden field and focus on the
// password.
TEST_P(LoginWindowsTest, LoginProposesAdministratorAndEnterLogsIn)
{
    TfrmLogin login(*m_tdm);
    showAndWait(login);
    EXPECT_EQ(login.windowTitle(), QString("系统登陆"));
    EXPECT_EQ(login.cbbUserName()->currentText(), QString("超级管理员"));
    EXPECT_EQ(login.edtUserCode()->text(), QString("admin"));
    EXPECT_FALSE(login.edtUserCode()->isVisible());
    EXPECT_EQ(login.focusWidget(), login.edtPassWord());
    EXPECT_EQ(login.edtPassWord()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(login.CanLogin());

    // Return on the empty password signs the administrator in: no message is shown, the dialog is
    // accepted and the current operator becomes admin.
    QTest::keyClick(login.edtPassWord(), Qt::Key_Return);
    EXPECT_TRUE(m_prompts.m_messages.isEmpty()) << m_prompts.lastText().toStdString();
    EXPECT_TRUE(login.CanLogin());
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_EQ(m_tdm->currentOperator.code, QString("admin"));
}

TEST_P(LoginWindowsTest, ChoosingANameAndAWrongPassword)
{
    m_tdm->settings.write("LastLoginUser", "zhang");
    TfrmLogin login(*m_tdm);
    showAndWait(login);
    // IfLogin 0: always the administrator first.
    EXPECT_EQ(login.cbbUserName()->currentText(), QString("超级管理员"));

    const int index = login.cbbUserName()->findText("张三");
    ASSERT_GE(index, 0);
    login.cbbUserName()->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated(), because Qt emits it only for user choices.
    // The test emits it to run the handler that fills in the code.
    emit login.cbbUserName()->activated(index);
    EXPECT_EQ(login.edtUserCode()->text(), QString("zhang"));

    // A wrong password gives one warning. The text is selected so retyping replaces it, and the
    // window stays open.
    type(login.edtPassWord(), "abd");
    QTest::mouseClick(login.btnLogin(), Qt::LeftButton);
    ASSERT_EQ(m_prompts.m_messages.size(), 1);
    EXPECT_EQ(m_prompts.m_messages[0].title, QString("提示"));
    EXPECT_EQ(m_prompts.m_messages[0].kind, Prompter::Kind::Warning);
    EXPECT_EQ(m_prompts.m_messages[0].text, QString("登陆失败，用户名或密码错误，请重新输入您的密码。"));
    EXPECT_EQ(login.edtPassWord()->selectedText(), QString("abd"));
    EXPECT_FALSE(login.CanLogin());
    EXPECT_TRUE(login.isVisible());

    login.edtPassWord()->setText("abc");
    QTest::keyClick(login.edtPassWord(), Qt::Key_Return);
    EXPECT_TRUE(login.CanLogin());
    EXPECT_EQ(m_tdm->currentOperator.name, QString("张三"));
}

TEST_P(LoginWindowsTest, RememberedOperatorAndExit)
{
    // With IfLogin set to 1, the remembered operator is proposed. Exit rejects the dialog and no
    // one is signed in.
    m_tdm->settings.write("IfLogin", 1);
    m_tdm->settings.write("LastLoginUser", "zhang");
    TfrmLogin login(*m_tdm);
    showAndWait(login);
    EXPECT_EQ(login.cbbUserName()->currentText(), QString("张三"));
    QTest::mouseClick(login.btnExit(), Qt::LeftButton);
    EXPECT_FALSE(login.CanLogin());
    EXPECT_EQ(login.result(), QDialog::Rejected);
}

TEST_P(LoginWindowsTest, DisabledOperatorsAreNotOffered)
{
    // A disabled operator is left out of the list, so only the administrator remains.
    db().exec("UPDATE ZlUserInfo SET UseState=0 WHERE UserCode='zhang'");
    TfrmLogin login(*m_tdm);
    showAndWait(login);
    login.cbbUserName()->showPopup();
    EXPECT_EQ(login.cbbUserName()->findText("张三"), -1);
    EXPECT_EQ(login.cbbUserName()->count(), 1);
    login.cbbUserName()->hidePopup();
}

TEST_P(LoginWindowsTest, RecoveryAsksForANewPassword)
{
    TfrmGetPassWord dlg(*m_tdm);
    showAndWait(dlg);
    EXPECT_EQ(dlg.windowTitle(), QString("找回密码"));
    QTest::mouseClick(dlg.btnOK(), Qt::LeftButton);
    // Empty fields are refused one at a time, and each refusal moves focus to the field it names.
    EXPECT_EQ(m_prompts.lastText(), QString("请输入用户编码。"));
    EXPECT_EQ(dlg.focusWidget(), dlg.edtUserCode());

    // Enter moves on, and leaving the code shows the stored question.
    type(dlg.edtUserCode(), "zhang");
    QTest::keyClick(dlg.edtUserCode(), Qt::Key_Return);
    EXPECT_EQ(dlg.focusWidget(), dlg.edtWenTi());
    EXPECT_EQ(dlg.edtWenTi()->text(), QString("我的生日是多少"));

    QTest::mouseClick(dlg.btnOK(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("请输入密码提示答案。"));
    EXPECT_EQ(dlg.focusWidget(), dlg.edtDaan());

    type(dlg.edtDaan(), "0102");
    QTest::mouseClick(dlg.btnOK(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("密码找回失败，请正确填入您的信息。"));

    dlg.edtDaan()->setText("0101");
    // The two queued inputs answer the "new password" and "again" prompts. Because they differ,
    // the stored password stays abc.
    m_prompts.m_inputs = {QString("n.1"), QString("n.2")};
    QTest::mouseClick(dlg.btnOK(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("两次输入的新密码不一致，请重新输入。"));
    EXPECT_TRUE(admin::unlockPasswordMatches(db(), "zhang", "abc"));

    // " n.1 " and "n.1" count as equal and n.1 is stored, so the typed passwords are trimmed
    // before the comparison. The dialog stays open after success.
    m_prompts.m_inputs = {QString(" n.1 "), QString("n.1")};
    QTest::mouseClick(dlg.btnOK(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("恭喜您！密码已找回成功，请记住新密码。"));
    EXPECT_EQ(m_prompts.m_messages.last().title, QString("友情提示"));
    EXPECT_TRUE(admin::unlockPasswordMatches(db(), "zhang", "n.1"));
    EXPECT_TRUE(dlg.isVisible());

    // Cancelling the new password changes nothing.
    m_prompts.m_inputs = {std::nullopt};
    m_prompts.clear();
    QTest::mouseClick(dlg.btnOK(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.texts(), QStringList{"请输入新密码："});
    EXPECT_TRUE(admin::unlockPasswordMatches(db(), "zhang", "n.1"));
}

TEST_P(LoginWindowsTest, LockCannotBeClosedAround)
{
    m_tdm->currentOperator = {"zhang", "张三"};
    TfrmLockSys lock(*m_tdm);
    showAndWait(lock);
    EXPECT_EQ(lock.windowTitle(), QString("系统锁定"));

    // Both close() and Escape are refused with the same message, so the lock can only end by
    // unlocking or by exiting.
    lock.close();
    QTest::keyClick(&lock, Qt::Key_Escape);
    EXPECT_TRUE(lock.isVisible());
    EXPECT_EQ(m_prompts.texts(), QStringList(2, "请输入正确的密码解锁。"));

    // The leading space is not trimmed here, so " abc" is refused and left selected for retyping.
    type(lock.edtPassWord(), " abc");
    QTest::mouseClick(lock.btnUnLock(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("当前用户密码错误，不能解锁，请输入正确的密码！"));
    EXPECT_EQ(lock.edtPassWord()->selectedText(), QString(" abc"));
    EXPECT_TRUE(lock.isVisible());

    // Answering No to the exit question keeps the lock shown and records no exit request.
    m_prompts.m_yesNo = {false};
    QTest::mouseClick(lock.btnExit(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("退出系统吗？"));
    EXPECT_TRUE(lock.isVisible());
    EXPECT_FALSE(lock.exitRequested());

    lock.edtPassWord()->setText("abc");
    QTest::keyClick(lock.edtPassWord(), Qt::Key_Return);
    EXPECT_FALSE(lock.isVisible());
    EXPECT_EQ(lock.result(), QDialog::Accepted);
}

TEST_P(LoginWindowsTest, LeavingFromTheLock)
{
    TfrmLockSys lock(*m_tdm);
    showAndWait(lock);
    m_prompts.m_yesNo = {true};
    // Answering Yes records the exit request and hides the lock.
    QTest::mouseClick(lock.btnExit(), Qt::LeftButton);
    EXPECT_TRUE(lock.exitRequested());
    EXPECT_FALSE(lock.isVisible());
}

TEST_P(LoginWindowsTest, ChangePasswordChecksAndSaves)
{
    m_tdm->currentOperator = {"zhang", "张三"};
    TfrmModPWD dlg(*m_tdm);
    showAndWait(dlg);
    EXPECT_EQ(dlg.edtUserCode()->text(), QString("zhang"));
    EXPECT_EQ(dlg.edtUserName()->text(), QString("张三"));
    EXPECT_TRUE(dlg.edtUserCode()->isReadOnly());

    // The checks run in order: old password, then whether the two new ones match. Each failure
    // focuses or selects the field at fault.
    type(dlg.edtOldPwd(), "ABC");
    QTest::mouseClick(dlg.btnSave(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("旧密码不正确。"));
    EXPECT_EQ(dlg.focusWidget(), dlg.edtOldPwd());

    dlg.edtOldPwd()->setText("abc");
    type(dlg.edtNewPwd(), "x1");
    type(dlg.edtNewPwd2(), "x2");
    QTest::mouseClick(dlg.btnSave(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("两次输入的新密码不一致，请重新输入。"));
    EXPECT_EQ(dlg.edtNewPwd2()->selectedText(), QString("x2"));

    // Once the second new password matches, the save succeeds, the dialog closes and x1 unlocks
    // zhang.
    dlg.edtNewPwd2()->setText("x1");
    QTest::mouseClick(dlg.btnSave(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("已成功修改当前用户密码，请您记住新密码。"));
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(admin::unlockPasswordMatches(db(), "zhang", "x1"));
}

TEST_P(LoginWindowsTest, ChangeQuestionShowsTheOldOneAndSaves)
{
    m_tdm->currentOperator = {"zhang", "张三"};
    TfrmModWenTi dlg(*m_tdm);
    showAndWait(dlg);
    // The user field reads as code, then ")", then name. The old question is preselected, and the
    // new question list has 10 entries.
    EXPECT_EQ(dlg.edtUser()->text(), QString("zhang)张三"));
    EXPECT_EQ(dlg.cbbOldWenTi()->currentText(), QString("我的生日是多少"));
    EXPECT_EQ(dlg.cbbNewWenTi()->count(), 10);

    // The password is right but the old answer is not, and the combined message does not say which
    // field was wrong.
    type(dlg.edtPassWord(), "abc");
    type(dlg.edtOldDaan(), "0102");
    QTest::mouseClick(dlg.btnOK(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("密码或密码提示问题错误，请重新输入。"));
    EXPECT_TRUE(dlg.isVisible());

    dlg.edtOldDaan()->setText("0101");
    // Choosing index 3 stores the question 我的家乡在那里 together with the new answer.
    dlg.cbbNewWenTi()->setCurrentIndex(3);
    dlg.edtNewDaan()->setText("杭州");
    QTest::mouseClick(dlg.btnOK(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("新的密码提示问题修改成功，请您记住新的内容。"));
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(admin::recoveryAnswerMatches(db(), "zhang", "我的家乡在那里", "杭州"));
}

// This suite is instantiated on SQLite only.
INSTANTIATE_TEST_SUITE_P(SQLite, LoginWindowsTest, ::testing::Values(db::Engine::SQLite), test::engineName);

} // namespace
