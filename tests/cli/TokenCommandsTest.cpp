// Machine tokens on both engines: made once by whoever manages operators, kept only as a
// hash, logging in as their operator with that operator's rights, until revoked.

#include "CliRun.h"
#include "DbFixture.h"
#include "OperatorRights.h"
#include "ScopedEnv.h"
#include "app/AppContext.h"
#include "cli/Session.h"
#include "common/PasswordHash.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// Each test runs on a database that also holds the operator clerk, with the password pw1 and the
// single right mmLog.
class TokenCommandsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Stops when the base fixture skipped or failed, so the clerk is added only to a database
        // that was set up.
        if (IsSkipped() || HasFatalFailure()) return;
        // UseState 1 marks clerk as in use; the refusal test sets it to 0 to show that a stopped
        // operator's token is refused.
        db().exec(QStringLiteral("INSERT INTO ZlUserInfo (UserCode, UserName, UserPassWord, UseState) VALUES ('clerk', '店员', :p, 1)"),
                  {{QStringLiteral("p"), hashPassword(QStringLiteral("pw1"))}});
        grantRights(db(), QStringLiteral("clerk"), {QStringLiteral("mmLog")});
    }
    CliResult run(const QStringList& args) { return runCliWith(m_tdm.get(), args); }
    // A command run with nothing but the token in the environment.
    CliResult runWith(const QString& token, const QStringList& args)
    {
        // The token is set only while this ScopedEnv lives, so each call carries just the token it
        // was given.
        ScopedEnv env("KORVELTA_TOKEN", token.toUtf8());
        return run(args);
    }
    QString newToken(const QString& code)
    {
        const CliResult r = run({"token", "create", code});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        // The first output line is the token itself.
        return r.out.section('\n', 0, 0);
    }
    int count(const QString& sql) { return db().scalar(sql).toInt(); }
    // Fixes the clock at 2026-12-13 10:00:00, the time the revocation test expects in the created
    // and last used columns.
    app::ScopedClock m_clock{QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0))};
};

TEST_P(TokenCommandsTest, ATokenLogsItsOperatorInWithThatOperatorsRightsAndIsKeptOnlyAsAHash)
{
    const QString token = newToken(QStringLiteral("clerk"));
    EXPECT_TRUE(token.startsWith("kvt_")) << token.toStdString();
    // "kvt_" followed by 64 characters, 68 in all.
    EXPECT_EQ(token.size(), 4 + 64);
    // A second token for the same operator differs from the first.
    EXPECT_NE(newToken(QStringLiteral("clerk")), token);

    // The stored form is the SHA-256 hex of the whole token, prefix included.
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZlMachineToken WHERE TokenHash = '%1'").arg(hash)), 1);
    // Sixteen characters from the token's body appear in no stored hash and in no log note, so the
    // plain token is kept nowhere.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZlMachineToken WHERE TokenHash LIKE '%%1%'").arg(token.mid(4, 16))), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SysLog WHERE sNote LIKE '%%1%'").arg(token.mid(4, 16))), 0);
    // Two tokens were made, so there are two creation notes.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SysLog WHERE sNote LIKE '生成令牌：clerk%'"), 2);

    // The clerk's rights, not the administrator's: the log yes, the settings no.
    EXPECT_EQ(runWith(token, {"log", "list"}).code, 0);
    const CliResult settings = runWith(token, {"settings", "get"});
    EXPECT_EQ(settings.err, cli::kNoRightText + QLatin1Char('\n'));
    EXPECT_EQ(runWith(token, {"token", "list"}).err, cli::kNoRightText + QLatin1Char('\n'));
    // Each token run above logs a login under the operator's name 店员, even the runs refused for
    // lack of rights.
    EXPECT_GE(count("SELECT COUNT(*) FROM SysLog WHERE sUserName = '店员' AND sNote LIKE '令牌登陆：clerk%'"), 3);
    // Only the token that was used has LastUsed set; the second one, made for the comparison
    // above, was never used.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZlMachineToken WHERE LastUsed IS NOT NULL"), 1);
}

TEST_P(TokenCommandsTest, RevokedUnknownAndMismatchedTokensAreRefused)
{
    const QString token = newToken(QStringLiteral("clerk"));
    // The table is empty before this test, so MAX(ID) is the id of the one token just made.
    const int id = count("SELECT MAX(ID) FROM ZlMachineToken");
    const QString refused = QStringLiteral("令牌无效或已吊销。\n");

    QString forged = token;
    // Changes one character inside the body, giving a token of the right shape whose hash matches
    // no row.
    forged[10] = forged[10] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    struct Case {
        QString token;
        QStringList args;
        QString err;
    };
    // A forged token, a password given as a token, and a real token whose --user names another
    // operator.
    const QList<Case> cases{
        {forged, {"log", "list"}, refused},
        {QStringLiteral("pw1"), {"log", "list"}, refused},
        {token, {"--user", "admin", "log", "list"}, QStringLiteral("令牌属于操作员 clerk，与 --user admin 不符。\n")},
    };
    for (const Case& c : cases) {
        const CliResult r = runWith(c.token, c.args);
        EXPECT_EQ(r.code, 3) << c.token.toStdString();
        EXPECT_EQ(r.err, c.err) << c.token.toStdString();
    }
    // --user matches the token's operator regardless of case.
    EXPECT_EQ(runWith(token, {"--user", "CLERK", "log", "list"}).code, 0);

    // A stopped operator's token is refused; the operator is set back in use so the steps below
    // test revocation alone.
    db().exec("UPDATE ZlUserInfo SET UseState = 0 WHERE UserCode = 'clerk'");
    EXPECT_EQ(runWith(token, {"log", "list"}).err, refused);
    db().exec("UPDATE ZlUserInfo SET UseState = 1 WHERE UserCode = 'clerk'");

    EXPECT_EQ(run({"token", "revoke", QString::number(id)}).out, QStringLiteral("令牌 %1 已吊销。\n").arg(id));
    EXPECT_EQ(runWith(token, {"log", "list"}).err, refused);
    // Revoking a token that is already revoked is reported as an error.
    EXPECT_EQ(run({"token", "revoke", QString::number(id)}).err, QStringLiteral("编号为 %1 的令牌已经吊销。\n").arg(id));
    EXPECT_TRUE(run({"token", "list"}).out.contains(QStringLiteral("%1,clerk,超级管理员,2026-12-13 10:00:00,2026-12-13 10:00:00,已吊销").arg(id)))
        << run({"token", "list"}).out.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SysLog WHERE sNote = '令牌登陆失败'"), 2);
}

// Token creation is checked against the operator's existence and state, and against the rights of
// whoever runs the command.
TEST_P(TokenCommandsTest, OnlyAnOperatorInUseGetsATokenAndOnlyFromWhoeverManagesOperators)
{
    EXPECT_EQ(run({"token", "create", "nobody"}).err, QStringLiteral("此用户编码不存在。\n"));
    db().exec("INSERT INTO ZlUserInfo (UserCode, UserName, UseState) VALUES ('gone', '离职', 0)");
    // "gone" exists but has UseState 0.
    EXPECT_EQ(run({"token", "create", "gone"}).err, QStringLiteral("该操作员已停用，不能为其生成令牌。\n"));
    const QString pw = m_dir.filePath("pw");
    QFile f(pw);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("pw1\n");
    f.close();
    // Logged in by password, clerk lacks the right to manage tokens, so the request is refused and
    // no token row is written.
    EXPECT_EQ(run({"--user", "clerk", "--password-file", pw, "token", "create", "clerk"}).err, cli::kNoRightText + QLatin1Char('\n'));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZlMachineToken"), 0);
    // A password file given on purpose wins over a token left in the environment.
    EXPECT_EQ(runWith(QStringLiteral("kvt_0"), {"--user", "clerk", "--password-file", pw, "log", "list"}).code, 0);
}

INSTANTIATE_ON_BOTH_ENGINES(TokenCommandsTest);

} // namespace
