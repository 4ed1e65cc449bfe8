// The administration commands on both engines: settings, the log, compaction and
// initialisation through the windows' rules, rights and log entries.

#include "CliRun.h"
#include "DbFixture.h"
#include "OperatorRights.h"
#include "app/AppContext.h"
#include "cli/Session.h"
#include "common/PasswordHash.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// Runs once per engine. Commands run in process against the fixture's m_tdm, so their effects can
// be checked through db() and m_tdm->settings.
class AdminCommandsTest : public DbTest {
protected:
    CliResult run(const QStringList& args) { return runCliWith(m_tdm.get(), args); }
    // Fails the test unless the command exits with 0, showing the command and its standard error,
    // and returns standard output for further checks.
    QString ok(const QStringList& args)
    {
        const CliResult r = run(args);
        EXPECT_EQ(r.code, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        return r.out;
    }
    int count(const QString& sql) { return db().scalar(sql).toInt(); }
    app::ScopedClock m_clock{QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0))};
};

TEST_P(AdminCommandsTest, SettingsAreReadAndWrittenByTheirRules)
{
    // Settings print as key,value lines, so one setting is checked by its whole line.
    EXPECT_TRUE(ok({"settings", "get"}).contains("NoOutStock,0\n"));
    EXPECT_EQ(ok({"settings", "set", "NoOutStock", "1"}), "保存成功\n");
    EXPECT_TRUE(m_tdm->settings.askOutOfStock());
    // FontSize 99, the PWD key, an unknown key and a CountSet pattern must each be refused with
    // code 3.
    const QList<QStringList> refused{{"settings", "set", "FontSize", "99"}, {"settings", "set", "PWD", "x"},
                                     {"settings", "set", "Nonsense", "1"}, {"settings", "set", "CountSet", "#.##"}};
    for (const QStringList& args : refused) EXPECT_EQ(run(args).code, 3) << args.join(' ').toStdString();
    // The accepted write is logged exactly once, with its key and value in the note.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SysLog WHERE sNote = '修改设置 NoOutStock=1'"), 1);
}

TEST_P(AdminCommandsTest, SettingsRefuseValuesThatBreakTheFileOrNameNobody)
{
    // An employee and a warehouse that the name checks below can find; 李四 and 分仓 are in neither
    // table.
    db().exec("INSERT INTO ZlEmployee (EmpCode, EmpName) VALUES ('E1', '张三')");
    db().exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓')");
    const QString control = QStringLiteral("设置值不能包含换行、制表符等控制字符。\n");
    struct Case {
        QString key, value, err;
    };
    // The first three values hide a line separator, paragraph separator or next-line character
    // before text shaped like another ini key or section, and are refused as control characters.
    // The last two name a person or warehouse that does not exist.
    const QList<Case> refused{
        {"AutoDir", QStringLiteral("/备份\u2028DBType=929"), control},
        {"IME", QStringLiteral("拼音\u2029[Servercfg]"), control},
        {"AutoDir", QStringLiteral("/备份\u0085DBType=929"), control},
        {"DefaultEmp", QStringLiteral("李四"), QStringLiteral("没有名为“李四”的职员，不能设为默认经手人。\n")},
        {"DefaultCK", QStringLiteral("分仓"), QStringLiteral("没有名为“分仓”的仓库，不能设为默认仓库。\n")},
    };
    // A snapshot of every setting, compared after the refusals to show that none of them changed
    // anything.
    const QString before = ok({"settings", "get"});
    for (const Case& c : refused) {
        const CliResult r = run({"settings", "set", c.key, c.value});
        EXPECT_EQ(r.code, 3) << c.key.toStdString();
        EXPECT_EQ(r.err, c.err) << c.key.toStdString();
    }
    EXPECT_EQ(ok({"settings", "get"}), before);

    EXPECT_EQ(ok({"settings", "set", "DefaultEmp", "张三"}), "保存成功\n");
    EXPECT_EQ(ok({"settings", "set", "DefaultCK", "总仓"}), "保存成功\n");
    EXPECT_EQ(m_tdm->settings.defaultEmployee(), "张三");
    // An empty value clears the default handler instead of being refused as an unknown name.
    EXPECT_EQ(ok({"settings", "set", "DefaultEmp", ""}), "保存成功\n");
    EXPECT_EQ(m_tdm->settings.defaultEmployee(), "");
}

TEST_P(AdminCommandsTest, TheLogIsClearedOnlyWhenConfirmedAndSaysWhoDidIt)
{
    ok({"settings", "set", "NoOutStock", "1"});
    // Without --yes the clear is refused.
    EXPECT_EQ(run({"log", "clear"}).code, 3);
    // Every command logs its login too: the log holds whatever came before the clear.
    const int before = count("SELECT COUNT(*) FROM SysLog") + 1; // and the clearing command's own login
    // The reported count is every row that existed when the clearing command started, its own
    // login included.
    EXPECT_EQ(ok({"--yes", "log", "clear"}), QStringLiteral("日志已清空：删除 %1 条记录。\n").arg(before));
    // What remains is the one entry the clear wrote about itself, whose note the next check
    // matches.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SysLog"), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SysLog WHERE sNote LIKE :n", {{"n", QStringLiteral("清空系统日志：删除 %1 条记录%").arg(before)}})
                  .toInt(),
              1);
}

TEST_P(AdminCommandsTest, InitialisationAndCompactionFollowTheirRules)
{
    db().exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓')");
    db().exec("INSERT INTO StockInfo (StockID, SpCode, SpCount) VALUES (1, 'S1', 5)");
    // Without --yes the initialisation is refused before any check of the tables.
    EXPECT_EQ(run({"init", "--tables", "ZlCkInfo"}).code, 3) << "asks first";
    // ZlCkInfo alone is refused while StockInfo still has a row, and the message names the stock
    // table. Clearing both together passes.
    const CliResult inUse = run({"--yes", "init", "--tables", "ZlCkInfo"});
    EXPECT_EQ(inUse.code, 3);
    EXPECT_TRUE(inUse.err.contains("库存表")) << inUse.err.toStdString();
    // ZlUserInfo is refused even with --yes.
    EXPECT_EQ(run({"--yes", "init", "--tables", "ZlUserInfo"}).code, 3);
    EXPECT_TRUE(ok({"--yes", "init", "--tables", "ZlCkInfo,StockInfo"}).contains("已清除 ZlCkInfo"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZlCKInfo") + count("SELECT COUNT(*) FROM StockInfo"), 0);

    const CliResult compacted = run({"sets", "compact"});
    // Compaction succeeds only on SQLite; the server engine refuses with code 3 and a message
    // pointing to the server side.
    if (engine() == db::Engine::SQLite) {
        EXPECT_EQ(compacted.out, "系统维护成功。\n");
    } else {
        EXPECT_EQ(compacted.code, 3);
        EXPECT_EQ(compacted.err, "提示：网络版请联系管理员在服务器端的帐套管理程序中做帐套优化。\n");
    }
}

TEST_P(AdminCommandsTest, CompactionRefusesAtOnceWhileAnotherProgramWrites)
{
    if (engine() != db::Engine::SQLite) GTEST_SKIP() << "a server set is compacted on the server";
    db().exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓')");
    // A session made here from an empty Login lets runCli run in this process while the other
    // connection's transaction is still open.
    cli::Session session(nullptr, m_tdm.get(), cli::Login{});
    auto other = openSameDatabase(db());
    {
        // The second connection writes inside a transaction that is not yet committed, so the
        // database is busy while compaction is tried.
        db::Transaction writing(*other);
        other->exec("INSERT INTO ZlCKInfo (CKName) VALUES ('未提交')");
        CliResult r;
        QTextStream out(&r.out), err(&r.err);
        cli::CliIo io{out, err, {}, nullptr, &session, {}};
        r.code = cli::runCli({"korvelta-cli", "sets", "compact"}, io);
        // Flushed so that r.err holds the whole message before it is compared.
        err.flush();
        EXPECT_EQ(r.code, 3);
        EXPECT_EQ(r.err, "系统维护失败。账套正在被其他程序使用，请稍后再试。\n");
        // Committed only after the check, so the refusal came at once instead of waiting.
        // Afterwards both warehouse rows exist.
        writing.commit();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZlCKInfo"), 2);
    // A refused compaction writes no log entry, and once the writer is gone the same command
    // succeeds.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SysLog WHERE sNote = '压缩整理账套'"), 0);
    EXPECT_EQ(ok({"sets", "compact"}), "系统维护成功。\n");
}

TEST_P(AdminCommandsTest, EachCommandNeedsItsMenuRight)
{
    // A clerk with only the mmLog right, logging in with a password read from a file.
    db().exec(QStringLiteral("INSERT INTO ZlUserInfo (UserCode, UserName, UserPassWord, UseState) VALUES ('clerk', '店员', :p, 1)"),
              {{QStringLiteral("p"), hashPassword(QStringLiteral("pw1"))}});
    grantRights(db(), QStringLiteral("clerk"), {QStringLiteral("mmLog")});
    const QString pw = m_dir.filePath("pw");
    QFile f(pw);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("pw1\n");
    f.close();
    const QStringList as{"--user", "clerk", "--password-file", pw, "--yes"};
    // Every administration command is refused with the no-right text even with --yes, while log
    // list, allowed by mmLog, exits with 0.
    for (const QStringList& args : QList<QStringList>{{"settings", "get"}, {"settings", "set", "NoOutStock", "1"}, {"sets", "compact"},
                                                      {"init", "--tables", "StockInfo"}}) {
        const CliResult r = run(as + args);
        EXPECT_EQ(r.err, cli::kNoRightText + QLatin1Char('\n')) << args.join(' ').toStdString();
    }
    EXPECT_EQ(run(as + QStringList{"log", "list"}).code, 0);
}

INSTANTIATE_ON_BOTH_ENGINES(AdminCommandsTest);

} // namespace
