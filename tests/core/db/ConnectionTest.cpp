/*
 * Tests how Tdm::DataModuleCreate opens an account set: either an embedded SQLite file under
 * data/, or a catalogue plus an account-set database on a PostgreSQL test server chosen through
 * SysSet.ini. Each test builds a Tdm rooted in a fresh temporary directory and records its
 * progress-window callbacks in m_progress. It then runs DataModuleCreate and checks either what
 * was opened (connection, company, settings, logs) or the ConnectError message and its server-mode
 * flag. Server tests create and drop their own uniquely named databases, and they skip when no
 * test server is configured.
 */
#include "ReminderCount.h"
#include "DbFixture.h"
#include "admin/ServerConfig.h"
#include "ScriptedPrompter.h"
#include "TinyHttpServer.h"
#include "session/Connection.h"
#include "session/Tdm.h"
#include "db/schema/Schema.h"
#include "db/schema/ServerSets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Parent directories are made first, so paths such as Backup/... or data/... work inside an
    // empty temporary directory; a failed open records a fatal failure that ends only this helper.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct ConnectionTest : ::testing::Test {
    QTemporaryDir m_dir;
    QStringList m_progress; // what the start-up progress window was asked to do

    // The trailing slash lets callers append relative names such as "data/x.db" directly.
    QString app() const { return m_dir.path() + "/"; }
    std::unique_ptr<Tdm> makeTdm()
    {
        auto t = std::make_unique<Tdm>(app(), app() + "cred/credentials.ini");
        t->showProgress = [this](const QString& text) { m_progress << "show " + text; };
        t->closeProgress = [this] { m_progress << "close"; };
        return t;
    }
    // The message of the ConnectError DataModuleCreate throws; empty when it succeeds.
    QString connectFailure(Tdm& t, bool expectServerMode)
    {
        // Any exception other than ConnectError propagates and fails the test; success yields an
        // empty string, so callers can compare the result with an expected message.
        try {
            t.DataModuleCreate();
        } catch (const db::ConnectError& e) {
            EXPECT_EQ(e.serverMode(), expectServerMode);
            return e.message();
        }
        return {};
    }
};

// ---- embedded account sets ----

TEST_F(ConnectionTest, MissingAccountSetFileIsReportedAndNothingIsWritten)
{
    // The file sits at the application root, outside data/, so opening must look only under data/.
    // The relative name "../默认账套" and the blank name must not reach it either.
    writeFile(app() + "默认账套.db", "outside data/");
    for (const QString& name : {QStringLiteral("默认账套"), QStringLiteral("../默认账套"), QStringLiteral("  ")}) {
        auto t = makeTdm();
        t->currentAccountSet = name;
        EXPECT_EQ(connectFailure(*t, false), "账套文件不存在，不能启动应用程序！请您与软件开发商联系 ") << name.toStdString();
        EXPECT_FALSE(t->connection);
    }
    // No SysSet.ini means every failure above happened before the first-run settings file is
    // written.
    EXPECT_FALSE(QFile::exists(app() + "SysSet.ini"));
}

// The template of new sets and the catalogue sit in data/ beside the sets but are not sets.
TEST_F(ConnectionTest, TheTemplateAndTheCatalogueAreNotAccountSets)
{
    // Each name appears in two letter cases, so the exclusion is shown not to depend on case.
    for (const char* name : {"zqSale", "ZQSALE", "MultiDB", "multidb"}) {
        writeFile(app() + "data/" + QString::fromLatin1(name) + ".db", "x");
        auto t = makeTdm();
        t->currentAccountSet = QString::fromLatin1(name);
        EXPECT_EQ(connectFailure(*t, false), "账套文件不存在，不能启动应用程序！请您与软件开发商联系 ") << name;
        EXPECT_FALSE(t->connection);
    }
}

TEST_F(ConnectionTest, AFileThatIsNoDatabaseGivesTheEngineMessage)
{
    // 4096 bytes of 'x' carry no valid SQLite header, so the engine refuses the file; the message
    // is the fixed prefix followed by the engine's own text, which is why it must be longer than
    // the prefix.
    writeFile(app() + "data/默认账套.db", QByteArray(4096, 'x'));
    auto t = makeTdm();
    const QString msg = connectFailure(*t, false);
    const QString prefix = "连接系统数据库发生错误，不能启动应用程序，请您重新启动！\n";
    EXPECT_TRUE(msg.startsWith(prefix)) << msg.toStdString();
    EXPECT_GT(msg.size(), prefix.size());
    EXPECT_FALSE(t->connection);
}

TEST_F(ConnectionTest, OpensTheAccountSetFileLoadsSettingsCompanyAndCounters)
{
    QDir().mkpath(app() + "data");
    {
        // The scope closes this database before the Tdm opens the same file.
        auto db = db::Database::openSqlite(app() + "data/总店.db", db::Database::OpenMode::Create);
        db::schema::createAccountSet(*db);
        db->exec("INSERT INTO ZlCompany(CompanyName, CompanyAddr, CompanyEMail) VALUES(' 好运商行 ', '北京 ', 'a@b.cn')");
        // One bill with IsSH FALSE is expected to show up in both reminder counts checked below.
        db->exec("INSERT INTO SXCH(BillCode, IsSH, BillMoney) VALUES('SX.20150312-00001', FALSE, 10)");
    }
    auto t = makeTdm();
    // The surrounding spaces are trimmed before lookup, since data/总店.db is what opens; the
    // company fields inserted with padding come back trimmed too.
    t->currentAccountSet = " 总店 ";
    t->DataModuleCreate();
    ASSERT_TRUE(t->connection);
    EXPECT_TRUE(t->con().isSqlite());
    // The embedded case sets dbType to 326, unlike the 929 that the server tests write into
    // SysSet.ini.
    EXPECT_EQ(t->dbType, 326);
    EXPECT_EQ(t->company.name, "好运商行");
    EXPECT_EQ(t->company.addr, "北京");
    EXPECT_EQ(t->company.email, "a@b.cn");
    EXPECT_TRUE(QFile::exists(app() + "SysSet.ini")); // the first-run file
    EXPECT_EQ(t->settings.countFormat(), "0.");
    // Opening counts no reminders: the panel that shows them does.
    EXPECT_TRUE(t->sysTips.isEmpty());
    bills::GetSysTip(*t);
    EXPECT_EQ(test::reminderCount(*t, "待审核销售单"), 1);
    EXPECT_EQ(test::reminderCount(*t, "待结算销售单"), 1);
    // An embedded open drives no progress window.
    EXPECT_TRUE(m_progress.isEmpty());
}

// A restore killed halfway left its unfinished copies beside the backups: the next start
// removes them and says so in the set's log.
TEST_F(ConnectionTest, OpeningASetRemovesWhatAKilledRestoreLeft)
{
    QDir().mkpath(app() + "data");
    db::schema::createAccountSet(*db::Database::openSqlite(app() + "data/总店.db", db::Database::OpenMode::Create));
    // Two partial copies and a hidden dot-file; the listing below includes QDir::Hidden so the
    // dot-file must be gone too, and the log note carries the count removed, 3 here.
    const QStringList leftovers{"总店-恢复前-20261213-090000.db.part42", "总店-恢复前-20261213-090000.db.part42-journal",
                                ".restore-0f8fad5b-d9cb-469f-a165-70867728950e.db"};
    for (const QString& name : leftovers) writeFile(app() + "Backup/" + name, "x");
    auto t = makeTdm();
    t->currentAccountSet = "总店";
    t->DataModuleCreate();
    EXPECT_EQ(QDir(app() + "Backup").entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(t->con().scalar("SELECT COUNT(*) FROM SysLog WHERE sNote = '删除中断的恢复留下的临时文件 3 个'").toInt(), 1);
}

// ---- server account sets ----

// A catalogue and an account-set database of their own on the test server, so that
// test programs running side by side never meet.
struct ServerConnectionTest : ConnectionTest {
    // testServer() gives nullopt when no server is configured, which SetUp turns into a skip.
    std::optional<db::PgOptions> m_server = test::testServer();
    QString m_catalog;
    QString m_accountSet;

    void SetUp() override
    {
        if (!m_server) {
            // With the environment flag set to 1, a missing server is a failure instead of a skip.
            if (qEnvironmentVariableIntValue("KORVELTA_REQUIRE_PG") == 1) FAIL() << "KORVELTA_TEST_PG is not set";
            GTEST_SKIP() << "no PostgreSQL test server (KORVELTA_TEST_PG)";
        }
        // The process id plus a random number below 1000000 keeps names apart across test programs
        // run side by side.
        const QString tag = QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->bounded(1000000));
        m_catalog = "kvcat_" + tag;
        m_accountSet = "测试账套_" + tag;
        db::schema::createServerCatalog(*m_server, m_catalog);
        // Passing the catalogue means its MultiDBTable lists the set, as
        // OpensCatalogueAndAccountSetOnTheServer checks.
        db::schema::createServerAccountSet(*m_server, m_accountSet, {}, m_catalog);
        db::PgOptions o = *m_server;
        o.database = m_accountSet;
        auto db = db::Database::openPostgres(o);
        // A company name of its own lets the tests tell this set's data from any other.
        db->exec("UPDATE ZlCompany SET CompanyName='服务器商行'");
    }
    void TearDown() override
    {
        if (!m_server) return;
        auto admin = db::Database::openPostgres(*m_server);
        // Names are empty if SetUp stopped before assigning them; FORCE ends sessions still open
        // on the databases so the drop goes through.
        for (const QString& name : {m_catalog, m_accountSet})
            if (!name.isEmpty()) admin->exec("DROP DATABASE IF EXISTS \"" + name + "\" WITH (FORCE)");
    }

    std::unique_ptr<Tdm> makeServerTdm(const QString& servercfg)
    {
        // SysSet.ini must exist before makeTdm so the new Tdm reads server mode (DBType 929); the
        // servercfg text is spliced into the [Servercfg] section together with the login user.
        writeFile(app() + "SysSet.ini", ("[SysSet]\nDBType=929\n[Servercfg]\n" + servercfg + "LoginNetName=" + m_server->user + "\n").toUtf8());
        auto t = makeTdm();
        // The password and its binding from admin::passwordBinding are written only when the
        // server has a password.
        if (!m_server->password.isEmpty()) {
            t->settings.write("PWD", m_server->password);
            t->settings.write("PWDServer", admin::passwordBinding(t->settings));
        }
        t->catalogName = m_catalog;
        t->currentAccountSet = m_accountSet;
        return t;
    }
    QString local(int port) const
    {
        // LinkFlag=1 names the server address and port directly; the internet-mode test uses
        // LinkFlag=2 with a lookup URL instead.
        return QStringLiteral("LinkFlag=1\nServerIP=%1\nServerPort=%2\n").arg(m_server->host).arg(port);
    }
};

// SSLMode of the settings is libpq's sslmode: prefer by default, and a shop that asks for
// verify-full is refused by a server without TLS instead of talking in clear.
TEST_F(ServerConnectionTest, TheSettingsChooseTheEncryption)
{
    // opens says whether DataModuleCreate must succeed; message is a fragment the ConnectError
    // text must contain when it fails. The last case puts a second keyword into the value and is
    // refused as invalid before connecting.
    struct Case { const char* line; bool opens; const char* message; };
    const Case cases[] = {
        {"", true, ""},
        {"SSLMode=prefer\n", true, ""},
        {"SSLMode=disable\n", true, ""},
        {"SSLMode=require\n", false, "获取账套列表失败"},
        {"SSLMode=verify-full\n", false, "获取账套列表失败"},
        {"SSLMode=prefer host=elsewhere\n", false, "sslmode 不合法"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto t = makeServerTdm(local(m_server->port) + QString::fromUtf8(c.line));
        try {
            t->DataModuleCreate();
            EXPECT_TRUE(c.opens);
        } catch (const db::ConnectError& e) {
            EXPECT_FALSE(c.opens) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
    }
}

TEST_F(ServerConnectionTest, OpensCatalogueAndAccountSetOnTheServer)
{
    auto t = makeServerTdm(local(m_server->port));
    t->DataModuleCreate();
    EXPECT_EQ(t->dbType, 929);
    ASSERT_TRUE(t->catalogConnection);
    EXPECT_EQ(t->catalogConnection->location(), m_catalog);
    EXPECT_EQ(t->catalogConnection->scalar("SELECT COUNT(*) FROM MultiDBTable WHERE DBName=:n", {{"n", m_accountSet}}).toInt(), 1);
    EXPECT_EQ(t->con().location(), m_accountSet);
    EXPECT_FALSE(t->con().isSqlite());
    EXPECT_EQ(t->company.name, "服务器商行");
    // Each of the two steps, catalogue then account set, shows its own progress text and closes
    // it.
    EXPECT_EQ(m_progress, (QStringList{"show 正在获取账套列表...", "close", "show 正在连接到指定账套...", "close"}));
}

TEST_F(ServerConnectionTest, FailuresNameTheStepAndCloseTheProgressWindow)
{
    int closedPort = 0;
    {
        // The server is destroyed at the end of the scope, freeing its port so a connection there
        // fails.
        test::TinyHttpServer gone; // a port nobody listens on afterwards
        closedPort = gone.hostAndPort().section(':', 1).toInt();
    }
    {
        auto t = makeServerTdm(local(closedPort));
        const QString msg = connectFailure(*t, true);
        const QString prefix = "获取账套列表失败，请正确配置服务器信息。";
        ASSERT_TRUE(msg.startsWith(prefix)) << msg.toStdString();
        EXPECT_GT(msg.size(), prefix.size());
        // The catalogue-step message continues straight after its prefix, while the account-set
        // prefix below ends in a newline.
        EXPECT_NE(msg[prefix.size()], '\n');
        EXPECT_FALSE(t->catalogConnection);
        EXPECT_EQ(m_progress, (QStringList{"show 正在获取账套列表...", "close"}));
    }
    m_progress.clear();
    {
        auto t = makeServerTdm(local(m_server->port));
        t->currentAccountSet = m_accountSet + "_无";
        const QString msg = connectFailure(*t, true);
        const QString prefix = "连接到指定账套失败，请正确配置服务器信息。\n";
        ASSERT_TRUE(msg.startsWith(prefix)) << msg.toStdString();
        EXPECT_GT(msg.size(), prefix.size());
        EXPECT_FALSE(t->connection);
        // Both steps showed and closed the window, four entries, and the last close happens even
        // though the second step failed.
        EXPECT_EQ(m_progress.size(), 4);
        EXPECT_EQ(m_progress.last(), "close");
    }
}

TEST_F(ServerConnectionTest, InternetModeAsksTheLookupServiceForEachConnection)
{
    test::TinyHttpServer lookup;
    const QString internet = QStringLiteral("LinkFlag=2\nWanUser=shop\nWEBURL=%1\nServerPort=%2\n").arg(lookup.hostAndPort()).arg(m_server->port);
    lookup.setReply({200, "127.0.0.1", false});
    {
        auto t = makeServerTdm(internet);
        t->DataModuleCreate();
        EXPECT_EQ(t->con().location(), m_accountSet);
        EXPECT_EQ(lookup.requests().size(), 2);
    }
    lookup.setReply({200, "用户已停用", false});
    // The scripted prompter captures any dialog; none may appear, because the service's reason is
    // carried only inside the thrown message.
    test::ScopedScriptedPrompter prompter;
    auto t = makeServerTdm(internet);
    // The service's reason is the failure's own text, in one message.
    const QString msg = connectFailure(*t, true);
    EXPECT_TRUE(prompter.m_messages.isEmpty());
    EXPECT_EQ(msg, QStringLiteral("获取账套列表失败，请正确配置服务器信息。您的Lumora帐户已停用")) << msg.toStdString();
}

} // namespace
