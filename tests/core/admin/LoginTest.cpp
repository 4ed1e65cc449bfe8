#include "admin/Login.h"
#include "admin/LoginThrottle.h"
#include "common/OperatorCommon.h"
#include "admin/Operators.h"
#include "app/IniFile.h"

#include "DbFixture.h"

using namespace kv;
using namespace kv::admin;

namespace {

class LoginTest : public test::DbTest {
protected:
    // An operator "zhang" (张三) with password "abc", question and answer, in use or not.
    void addZhang(int state = 1, const QString& password = "abc")
    {
        OperatorInput in{"zhang", "张三", password, password, state, "我的生日是多少", "0101", ""};
        ASSERT_FALSE(saveOperator(db(), "admin", OperatorMode::Add, in));
    }
    QString storedLastLogin() const
    {
        return app::IniFile::load(m_tdm->settings.iniPath()).value("SysSet", "LastLoginUser").value_or(QString());
    }
    // The program's clock as it was, whatever the test set.
    struct ClockGuard {
        ~ClockGuard() { app::Clock::set({}); }
    };
    // A server keeps locks in its own time, which a test cannot move: the lock is moved
    // back instead, as far as the program's clock moves forward.
    void passOnServer(int seconds)
    {
        if (engine() == db::Engine::SQLite || seconds == 0) return;
        db().exec("UPDATE ZlLoginFail SET LockedUntil = LockedUntil - make_interval(secs => :n) WHERE LockedUntil IS NOT NULL",
                  {{"n", seconds}});
    }
    // The refusal of a lock with `seconds` left; a server's clock runs on while the test
    // does, so there it may read a second less.
    void expectLockedFor(const std::optional<Refusal<LoginField>>& r, int seconds)
    {
        ASSERT_TRUE(r);
        if (engine() != db::Engine::SQLite && seconds > 1 && r->message == lockedOutText(seconds - 1)) return;
        EXPECT_EQ(r->message, lockedOutText(seconds));
    }
    QString stored(const QString& column)
    {
        return db().scalar("SELECT " + column + " FROM ZlUserInfo WHERE UserCode='zhang'").toString();
    }
};

TEST_P(LoginTest, FreshAccountSetAdministratorLogsInWithEmptyPassword)
{
    EXPECT_EQ(activeOperatorNames(db()), QStringList{"超级管理员"});
    ASSERT_EQ(operatorByName(db(), "超级管理员")->code, QString("admin"));
    EXPECT_FALSE(logIn(*m_tdm, "admin", "超级管理员", "  "));
    EXPECT_EQ(m_tdm->currentOperator.code, QString("admin"));
    EXPECT_EQ(m_tdm->currentOperator.name, QString("超级管理员"));
    EXPECT_EQ(storedLastLogin(), QString("admin"));
}

TEST_P(LoginTest, RefusesInOrderAndWritesNothing)
{
    addZhang();
    m_tdm->settings.write("LastLoginUser", "before");
    struct Case { QString code, name, password, message; LoginField field; };
    const QString failed = "登陆失败，用户名或密码错误，请重新输入您的密码。";
    const QList<Case> cases = {
        {" ", "", "", "请键入用户编码。", LoginField::Code},
        {"admin", " ", "", "用户名称不能为空。", LoginField::Name},
        {"nobody", "某人", "", "此用户编码不存在。", LoginField::Code},
        {"zhang", "张三", "abd", failed, LoginField::Password},
        {"zhang", "张三", "ABC", failed, LoginField::Password}, // hashes compare exactly
        {"zhang", "张三", "", failed, LoginField::Password},
    };
    for (const Case& c : cases) {
        const auto r = logIn(*m_tdm, c.code, c.name, c.password);
        ASSERT_TRUE(r) << c.code.toStdString();
        EXPECT_EQ(r->message, c.message);
        EXPECT_EQ(r->field, c.field);
    }
    EXPECT_TRUE(m_tdm->currentOperator.code.isEmpty());
    EXPECT_EQ(storedLastLogin(), QString("before"));

    EXPECT_FALSE(logIn(*m_tdm, "ZHANG", "张三", " abc "));
    EXPECT_EQ(m_tdm->currentOperator.code, QString("zhang")); // the code as stored
    EXPECT_EQ(storedLastLogin(), QString("zhang"));
}

TEST_P(LoginTest, DisabledOperatorIsNotListedAndCannotLogIn)
{
    addZhang(0);
    EXPECT_FALSE(activeOperatorNames(db()).contains("张三"));
    const auto r = logIn(*m_tdm, "zhang", "张三", "abc");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, QString("登陆失败，用户名或密码错误，请重新输入您的密码。"));
}

TEST_P(LoginTest, ProposesLastOperatorOnlyWhenRemembered)
{
    m_tdm->settings.write("LastLoginUser", " zhang ");
    m_tdm->settings.write("IfLogin", 0);
    EXPECT_EQ(proposedLoginCode(m_tdm->settings), QString("admin"));
    m_tdm->settings.write("IfLogin", 1);
    EXPECT_EQ(proposedLoginCode(m_tdm->settings), QString("zhang"));
}

TEST_P(LoginTest, PasswordsAndAnswersAreStoredOnlyAsHashes)
{
    addZhang();
    EXPECT_TRUE(stored("UserPassWord").startsWith("$argon2id$"));
    EXPECT_TRUE(stored("UserDaan").startsWith("$argon2id$"));
    EXPECT_EQ(stored("UserWenTi"), QString("我的生日是多少"));
}

TEST_P(LoginTest, UnlockNeedsTheExactUntrimmedPassword)
{
    addZhang();
    EXPECT_TRUE(unlockPasswordMatches(db(), "zhang", "abc"));
    EXPECT_FALSE(unlockPasswordMatches(db(), "zhang", " abc"));
    EXPECT_FALSE(unlockPasswordMatches(db(), "zhang", "ABC"));
    EXPECT_FALSE(unlockPasswordMatches(db(), "nobody", ""));
    EXPECT_TRUE(unlockPasswordMatches(db(), "admin", ""));
    EXPECT_FALSE(unlockPasswordMatches(db(), "admin", " "));
}

TEST_P(LoginTest, RecoverySetsANewPasswordOnlyForTheRightAnswer)
{
    addZhang(0); // the state plays no part
    EXPECT_EQ(storedQuestion(db(), "zhang"), QString("我的生日是多少"));
    EXPECT_TRUE(storedQuestion(db(), "nobody").isEmpty());

    struct Case { QString code, question, answer, message; RecoveryField field; };
    const QList<Case> empties = {
        {"", "q", "a", "请输入用户编码。", RecoveryField::Code},
        {"zhang", " ", "a", "请输入密码提示问题。", RecoveryField::Question},
        {"zhang", "q", "", "请输入密码提示答案。", RecoveryField::Answer},
    };
    for (const Case& c : empties) {
        const auto r = checkRecoveryInput(c.code, c.question, c.answer);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->message, c.message);
        EXPECT_EQ(r->field, c.field);
    }

    const QString before = stored("UserPassWord");
    EXPECT_FALSE(recoveryAnswerMatches(db(), "zhang", "我的生日是多少", "0102"));
    EXPECT_FALSE(recoveryAnswerMatches(db(), "zhang", "我的家乡在那里", "0101"));
    EXPECT_FALSE(resetPasswordByAnswer(db(), "zhang", "我的生日是多少", "0102", "new"));
    EXPECT_EQ(stored("UserPassWord"), before);

    EXPECT_TRUE(recoveryAnswerMatches(db(), "zhang", " 我的生日是多少 ", " 0101 "));
    EXPECT_TRUE(resetPasswordByAnswer(db(), "zhang", "我的生日是多少", "0101", " new "));
    EXPECT_TRUE(unlockPasswordMatches(db(), "zhang", "new"));
    EXPECT_FALSE(unlockPasswordMatches(db(), "zhang", "abc"));
}

// Guessing is slowed down for everyone who shares the account set: after five failures in
// a row, each further failure locks the operator out for a doubling time, even for the
// right password; recovery answers count alike; a success starts the count afresh. Every
// try is in the log with the operator's code.
TEST_P(LoginTest, FailuresLockTheOperatorOutForADoublingTime)
{
    addZhang();
    QDateTime now(QDate(2026, 3, 12), QTime(9, 0, 0));
    app::Clock::set([&now] { return now; });
    const ClockGuard restore;
    const QString failed = "登陆失败，用户名或密码错误，请重新输入您的密码。";
    struct Step { int after; const char* password; int lockedFor; };
    const Step steps[] = {
        {0, "x", 0}, {1, "x", 0}, {1, "x", 0}, {1, "x", 0}, {1, "x", 0},
        {1, "abc", 29},   // locked 30 s from the fifth failure
        {30, "x", 0},     // lock over: the sixth failure locks for 60 s
        {59, "abc", 1},
        {1, "abc", -1},   // right password once unlocked
        {0, "x", 0},      // counted afresh: four more are free
    };
    for (const Step& st : steps) {
        now = now.addSecs(st.after);
        passOnServer(st.after);
        const auto r = logIn(*m_tdm, "zhang", "张三", st.password);
        SCOPED_TRACE(now.toString().toStdString() + " " + st.password);
        if (st.lockedFor > 0) expectLockedFor(r, st.lockedFor);
        else EXPECT_EQ(r ? r->message : QString(), st.lockedFor < 0 ? QString() : failed);
    }
    // Recovery answers draw on the same count.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(recoveryAnswerMatches(db(), "zhang", "我的生日是多少", "9999"));
    EXPECT_FALSE(recoveryAnswerMatches(db(), "zhang", "我的生日是多少", "0101"));
    expectLockedFor(logIn(*m_tdm, "zhang", "张三", "abc"), 30);

    const auto logged = [&](const QString& note) {
        return db().scalar("SELECT COUNT(*) FROM SysLog WHERE sNote=:n", {{"n", note}}).toInt();
    };
    EXPECT_EQ(logged("登陆失败：zhang"), 7);
    EXPECT_EQ(logged("登陆：zhang"), 1);
    EXPECT_EQ(logged("找回密码失败：zhang"), 4);
}

// A lock holds the same time whatever the clock of the computer that earned it or of the
// one that tries next: on a server it is the server's time; a file has only the local clock,
// and a lock that would outlast the longest lock from now is taken for a wrong clock's.
TEST_P(LoginTest, TheComputersClockNeitherEndsNorStretchesALock)
{
    addZhang();
    const QDateTime right = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    const ClockGuard restore;
    struct Case { const char* what; qint64 failingAhead; qint64 tryingAhead; bool lockedOnFile; };
    const qint64 hour = 3600, tenYears = 10 * 365 * 24 * hour;
    const Case cases[] = {
        {"both clocks right", 0, 0, true},
        {"trying an hour ahead", 0, hour, false},
        {"trying an hour behind", 0, -hour, false},
        {"failing ten years ahead", tenYears, 0, false},
        {"failing ten years behind", -tenYears, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearLoginFailures(db(), "zhang");
        app::Clock::set([&] { return right.addSecs(c.failingAhead); });
        for (int i = 0; i < kFreeAttempts; ++i) ASSERT_TRUE(logIn(*m_tdm, "zhang", "张三", "x"));
        app::Clock::set([&] { return right.addSecs(c.tryingAhead); });
        const bool locked = engine() == db::Engine::SQLite ? c.lockedOnFile : true;
        const int seconds = lockedSeconds(db(), "zhang");
        EXPECT_LE(seconds, 30);
        if (!locked) {
            EXPECT_EQ(seconds, 0);
            EXPECT_FALSE(logIn(*m_tdm, "zhang", "张三", "abc"));
        } else {
            expectLockedFor(logIn(*m_tdm, "zhang", "张三", "abc"), 30);
        }
    }
}

TEST_P(LoginTest, RecoveryWithoutAStoredQuestionCannotSucceed)
{
    // The shipped administrator has neither question nor answer.
    EXPECT_FALSE(recoveryAnswerMatches(db(), "admin", "", ""));
    EXPECT_FALSE(resetPasswordByAnswer(db(), "admin", "我的生日是多少", "x", "new"));
    EXPECT_TRUE(unlockPasswordMatches(db(), "admin", ""));
}

TEST_P(LoginTest, ChangePasswordChecksInOrder)
{
    addZhang();
    struct Case { QString code, oldPassword, newPassword, confirm, message; PasswordField field; };
    const QList<Case> cases = {
        {" ", "abc", "x", "x", "当前用户不能为空。", PasswordField::CurrentUser},
        {"zhang", "ABC", "x", "x", "旧密码不正确。", PasswordField::OldPassword},
        {"zhang", "abc", "x", "y", "两次输入的新密码不一致，请重新输入。", PasswordField::Confirm},
    };
    for (const Case& c : cases) {
        const auto r = changePassword(db(), c.code, c.oldPassword, c.newPassword, c.confirm);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->message, c.message);
        EXPECT_EQ(r->field, c.field);
    }
    EXPECT_TRUE(unlockPasswordMatches(db(), "zhang", "abc"));

    EXPECT_FALSE(changePassword(db(), "zhang", " abc ", " n.1 ", "n.1"));
    EXPECT_TRUE(unlockPasswordMatches(db(), "zhang", "n.1"));
    // An empty new password is allowed.
    EXPECT_FALSE(changePassword(db(), "zhang", "n.1", "", ""));
    EXPECT_TRUE(unlockPasswordMatches(db(), "zhang", ""));
}

TEST_P(LoginTest, ChangeQuestionNeedsPasswordQuestionAndAnswer)
{
    addZhang();
    EXPECT_EQ(operatorLabel({"zhang", "张三"}), QString("zhang)张三"));
    EXPECT_EQ(codeOfLabel("zhang)张三"), QString("zhang"));

    const QString wrong = "密码或密码提示问题错误，请重新输入。";
    EXPECT_EQ(changeQuestion(db(), "", "abc", "我的生日是多少", "0101", "q", "a")->message,
              QString("当前的操作员为空，不能操作，请关闭该窗口或退出软件重新登陆再重试。"));
    EXPECT_EQ(changeQuestion(db(), "zhang", "abd", "我的生日是多少", "0101", "q", "a")->message, wrong);
    EXPECT_EQ(changeQuestion(db(), "zhang", "abc", "我的家乡在那里", "0101", "q", "a")->message, wrong);
    EXPECT_EQ(changeQuestion(db(), "zhang", "abc", "我的生日是多少", "0102", "q", "a")->message, wrong);

    EXPECT_FALSE(changeQuestion(db(), "zhang", "abc", " 我的生日是多少 ", "0101", " 我的家乡在那里 ", " 北京 "));
    EXPECT_EQ(storedQuestion(db(), "zhang"), QString("我的家乡在那里"));
    EXPECT_TRUE(recoveryAnswerMatches(db(), "zhang", "我的家乡在那里", "北京"));

    // The shipped administrator has no question yet and can still set one.
    EXPECT_FALSE(changeQuestion(db(), "admin", "", "", "", "我最爱的人是谁", "某人"));
    EXPECT_TRUE(recoveryAnswerMatches(db(), "admin", "我最爱的人是谁", "某人"));
    // New question and answer may be empty.
    EXPECT_FALSE(changeQuestion(db(), "admin", "", "我最爱的人是谁", "某人", "", ""));
    EXPECT_FALSE(changeQuestion(db(), "admin", "", "", "", "q", "a"));
}

INSTANTIATE_ON_BOTH_ENGINES(LoginTest);

} // namespace
