// Rights the server enforces: a clerk connected with their own login, outside the
// program, can do the day's work but cannot raise their rights, touch the administrator's
// password, rewrite or erase the operation log, or change the schema.

#include "DbFixture.h"
#include "ServerScratch.h"
#include "admin/Login.h"
#include "admin/MachineTokens.h"
#include "admin/Operators.h"
#include "session/Tdm.h"
#include "common/PasswordHash.h"
#include "admin/ServerRights.h"
#include "web/ReadOnlyConnection.h"
#include "db/schema/Schema.h"
#include "db/schema/ServerSets.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>

using namespace kv;
using db::Database;
using db::DbError;

namespace {

// Drops the roles of a set after its database (ServerScratch drops the database first
// only when it goes out of scope, so this runs in the test's own cleanup order).
struct RoleCleanup {
    db::PgOptions m_server;
    QString m_set;
    QStringList m_operators;
    QStringList m_databases; // besides the set's, holding grants to its roles
    QStringList m_logins;    // other roles made by the test
    ~RoleCleanup()
    {
        try {
            auto d = Database::openPostgres(m_server);
            for (const QString& n : QStringList{m_set} + m_databases)
                d->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db::schema::quoteIdentifier(n)));
            const admin::ServerRoles r = admin::serverRolesOf(m_set);
            QStringList roles;
            for (const QString& code : m_operators) roles << r.operatorRole(code);
            roles << m_logins << r.admin << r.app << r.reader << r.owner;
            for (const QString& role : roles) d->exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(db::schema::quoteIdentifier(role)));
        } catch (const DbError&) {
        }
    }
};

QString sqlStateOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const DbError& e) {
        return e.sqlState().isEmpty() ? e.message() : e.sqlState();
    }
    return QStringLiteral("ok");
}

// A set on the test server with the clerk 0001 (password Secret1), listed in a catalogue
// of its own, with its rights provisioned (twice, as after a schema change).
QString provisionedSet(test::ServerScratch& s, RoleCleanup& cleanup)
{
    const QString set = QStringLiteral("权限_") + s.m_tag;
    cleanup.m_set = set;
    s.open("postgres")->exec("CREATE DATABASE " + db::schema::quoteIdentifier(set));
    {
        auto d = s.open(set);
        db::schema::createAccountSet(*d);
        admin::OperatorInput clerk;
        clerk.code = QStringLiteral("0001");
        clerk.name = QStringLiteral("店员");
        clerk.password = QStringLiteral("Secret1");
        clerk.confirm = clerk.password;
        clerk.question = QStringLiteral("我的家乡在那里");
        clerk.answer = QStringLiteral("江南");
        EXPECT_FALSE(admin::saveOperator(*d, QStringLiteral("admin"), admin::OperatorMode::Add, clerk).has_value());
        d->exec("INSERT INTO SysLog(dDate, sUserName, sNote) VALUES(LOCALTIMESTAMP(0), 'admin', '开账')");
    }
    const QString catalog = s.name(QStringLiteral("kvcat_"));
    cleanup.m_databases << catalog;
    db::schema::createServerCatalog(s.m_server, catalog);
    db::schema::registerAccountSet(*s.open(catalog), set, QString(), QString());
    admin::provisionServerRights(s.m_server, set, catalog);
    admin::provisionServerRights(s.m_server, set, catalog);
    admin::setOperatorLogin(*s.open(set), QStringLiteral("0001"), QStringLiteral("Secret1"));
    return set;
}

TEST(ServerRights, AClerksOwnLoginCannotRaiseRightsEraseTheLogOrChangeTheSchema)
{
    KV_TEST_SERVER_OR_SKIP(s);
    RoleCleanup cleanup{s.m_server, {}, {QStringLiteral("admin"), QStringLiteral("0001"), QStringLiteral("0002")}, {}, {}};
    const QString set = provisionedSet(s, cleanup);
    const QString catalog = cleanup.m_databases.first();
    const admin::ServerRoles roles = admin::serverRolesOf(set);
    {
        // The administrator adds an operator in server mode: the login comes with it.
        auto asAdministrator = s.open(set);
        ASSERT_TRUE(admin::hasServerRights(*asAdministrator));
        admin::OperatorInput second;
        second.code = QStringLiteral("0002");
        second.name = QStringLiteral("仓管");
        second.password = QStringLiteral("Store2");
        second.confirm = second.password;
        second.question = QStringLiteral("我的家乡在那里");
        second.answer = QStringLiteral("江北");
        ASSERT_FALSE(admin::saveOperator(*asAdministrator, QStringLiteral("admin"), admin::OperatorMode::Add, second).has_value());
        EXPECT_TRUE(asAdministrator->exists("SELECT 1 FROM pg_authid WHERE rolname=:r AND rolpassword LIKE 'SCRAM-SHA-256$%'",
                                            {{"r", roles.operatorRole("0002")}}));
    }

    db::PgOptions o = s.m_server;
    o.database = set;
    o.user = roles.operatorRole(QStringLiteral("0001"));
    o.password = QStringLiteral("Secret1");
    auto clerk = Database::openPostgres(o);

    // The day's work.
    EXPECT_EQ(sqlStateOf([&] { clerk->exec("INSERT INTO ZlCKInfo(CKName) VALUES('门店')"); }), "ok");
    EXPECT_EQ(sqlStateOf([&] { clerk->exec("UPDATE ZlCKInfo SET CKMan='李四'"); }), "ok");
    EXPECT_EQ(sqlStateOf([&] { clerk->exec("INSERT INTO SysLog(dDate, sUserName, sNote) VALUES(LOCALTIMESTAMP(0), '店员', '登陆')"); }), "ok");
    EXPECT_EQ(sqlStateOf([&] { clerk->rows("SELECT * FROM ZlUserModule WHERE UserCode='0001'"); }), "ok");
    // Their own password, through the checked function, and only their own row; the
    // login's own password follows.
    auto superuser = s.open(set);
    const QString adminHash = superuser->scalar("SELECT UserPassWord FROM ZlUserInfo WHERE UserCode='admin'").toString();
    const auto loginSecret = [&] {
        return superuser->scalar("SELECT rolpassword FROM pg_authid WHERE rolname=:r", {{"r", roles.operatorRole("0001")}}).toString();
    };
    const QString before = loginSecret();
    ASSERT_TRUE(admin::connectedAsOperator(*clerk));
    EXPECT_FALSE(admin::changePassword(*clerk, "0001", "Secret1", "NewPw2", "NewPw2").has_value());
    EXPECT_TRUE(verifyPassword(superuser->scalar("SELECT UserPassWord FROM ZlUserInfo WHERE UserCode='0001'").toString(), "NewPw2"));
    EXPECT_EQ(superuser->scalar("SELECT UserPassWord FROM ZlUserInfo WHERE UserCode='admin'").toString(), adminHash);
    EXPECT_NE(loginSecret(), before);
    EXPECT_TRUE(loginSecret().startsWith("SCRAM-SHA-256$"));

    // What they cannot do, whatever tool they use.
    const int logged = clerk->scalar("SELECT COUNT(*) FROM SysLog").toInt();
    const QString denied = QStringLiteral("42501");
    const char* refused[] = {
        "UPDATE ZlUserModule SET CanPop=1 WHERE UserCode='0001'",
        "INSERT INTO ZlUserModule(UserCode, MainKey, CanPop) VALUES('0001', 9999, 1)",
        "UPDATE ZlUserInfo SET UserPassWord='x' WHERE UserCode='admin'",
        "DELETE FROM ZlFunModule",
        "UPDATE SysLog SET sNote='改写'",
        "DELETE FROM SysLog",
        "TRUNCATE SysLog",
        "INSERT INTO ZlUserRole(RoleName, UserCode) VALUES('x', 'admin')",
        "CREATE TABLE Mine(x INTEGER)",
        "ALTER TABLE ZlSpInfo ADD COLUMN x INTEGER",
        "DROP TABLE StockInfo",
        "SELECT kv_clear_syslog()",
    };
    for (const char* sql : refused) EXPECT_EQ(sqlStateOf([&] { clerk->exec(QString::fromUtf8(sql)); }), denied) << sql;
    EXPECT_EQ(sqlStateOf([&] { admin::setOperatorLogin(*clerk, QStringLiteral("0001"), QStringLiteral("x")); }), denied);
    EXPECT_EQ(sqlStateOf([&] { clerk->exec("GRANT " + db::schema::quoteIdentifier(roles.admin) + " TO CURRENT_USER"); }), denied);
    EXPECT_EQ(clerk->scalar("SELECT COUNT(*) FROM SysLog").toInt(), logged);

    // In the catalogue they read the list of sets and change nothing, not a set's password.
    db::PgOptions atCatalog = o;
    atCatalog.database = catalog;
    auto list = Database::openPostgres(atCatalog);
    EXPECT_EQ(list->scalar("SELECT COUNT(*) FROM MultiDBTable WHERE DBName=:n", {{"n", set}}).toInt(), 1);
    EXPECT_EQ(sqlStateOf([&] { list->exec("UPDATE MultiDBTable SET DBPwd='x'"); }), denied);
    EXPECT_EQ(clerk->scalar("SELECT COUNT(*) FROM ZlUserModule WHERE UserCode='0001' AND CanPop=1").toInt(), 0);
}

// The program logs an operator in on a provisioned set under that operator's own login
// role, so the server's rights hold inside the program too. An operator whose role the
// server refuses (here: the administrator's, barred from logging in) keeps the shared
// login, and the log says why.
TEST(ServerRights, TheProgramWorksUnderTheOperatorsOwnLogin)
{
    KV_TEST_SERVER_OR_SKIP(s);
    RoleCleanup cleanup{s.m_server, {}, {QStringLiteral("admin"), QStringLiteral("0001")}, {}, {}};
    const QString set = provisionedSet(s, cleanup);
    const admin::ServerRoles roles = admin::serverRolesOf(set);
    s.open(set)->exec("ALTER ROLE " + db::schema::quoteIdentifier(roles.operatorRole("admin")) + " NOLOGIN");
    struct Case {
        const char* code;
        const char* name;
        const char* password;
        QString sessionUser;
    };
    const QList<Case> cases{{"0001", "店员", "Secret1", roles.operatorRole("0001")}, {"admin", "超级管理员", "", s.m_server.user}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        QTemporaryDir dir;
        Tdm tdm(dir.path() + QLatin1Char('/'), dir.filePath("credentials.ini"));
        tdm.settings.load();
        tdm.settings.write(QStringLiteral("LinkFlag"), 1);
        tdm.settings.write(QStringLiteral("ServerIP"), s.m_server.host);
        tdm.settings.write(QStringLiteral("ServerPort"), s.m_server.port);
        tdm.settings.write(QStringLiteral("LoginNetName"), s.m_server.user);
        tdm.dbType = 929;
        tdm.setConnection(s.open(set));
        ASSERT_FALSE(admin::logIn(tdm, QString::fromUtf8(c.code), QString::fromUtf8(c.name), QString::fromUtf8(c.password)).has_value());
        EXPECT_EQ(tdm.con().scalar("SELECT session_user").toString(), c.sessionUser);
        const bool own = c.sessionUser != s.m_server.user;
        EXPECT_EQ(sqlStateOf([&] { tdm.con().exec("UPDATE ZlUserModule SET CanPop=1 WHERE UserCode='0001'"); }), own ? "42501" : "ok");
        EXPECT_EQ(tdm.con().exists("SELECT 1 FROM SysLog WHERE sNote LIKE '服务器未接受操作员的登录角色%'"), !own);
    }
}

// The shared login of the settings, a member of <set>_app and nothing else, opens the set
// and logs operators in: a wrong password counts against the lock, the right one goes on
// under the operator's own login. Opening and logging in change no schema.
TEST(ServerRights, TheSharedLoginOfTheDataRightsLogsOperatorsIn)
{
    KV_TEST_SERVER_OR_SKIP(s);
    RoleCleanup cleanup{s.m_server, {}, {QStringLiteral("admin"), QStringLiteral("0001")}, {}, {}};
    const QString set = provisionedSet(s, cleanup);
    const QString catalog = cleanup.m_databases.first();
    const admin::ServerRoles roles = admin::serverRolesOf(set);
    const QString shared = set + QStringLiteral("_shared");
    cleanup.m_logins << shared;
    s.open(set)->exec(QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE %2")
                          .arg(db::schema::quoteIdentifier(shared), db::schema::quoteIdentifier(roles.app)));

    QTemporaryDir dir;
    QFile ini(dir.filePath("SysSet.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[SysSet]\nDBType=929\n[Servercfg]\nLinkFlag=1\nServerIP=%1\nServerPort=%2\nLoginNetName=%3\n")
                  .arg(s.m_server.host).arg(s.m_server.port).arg(shared).toUtf8());
    ini.close();
    Tdm tdm(dir.path() + QLatin1Char('/'), dir.filePath("credentials.ini"));
    tdm.catalogName = catalog;
    tdm.currentAccountSet = set;
    tdm.DataModuleCreate();
    ASSERT_EQ(tdm.con().scalar("SELECT session_user").toString(), shared);

    const auto refusal = admin::logIn(tdm, "0001", "店员", "wrong");
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->message, "登陆失败，用户名或密码错误，请重新输入您的密码。");
    EXPECT_EQ(s.open(set)->scalar("SELECT Failures FROM ZlLoginFail WHERE UserCode='0001'").toInt(), 1);
    ASSERT_FALSE(admin::logIn(tdm, "0001", "店员", "Secret1").has_value());
    EXPECT_EQ(tdm.con().scalar("SELECT session_user").toString(), roles.operatorRole("0001"));
    EXPECT_FALSE(s.open(set)->exists("SELECT 1 FROM ZlLoginFail WHERE UserCode='0001'"));
}

// The phone pages' connection: the shared login taking the set's reading role reads the
// business tables and cannot write a row, whatever statement comes to it; the hashes stay
// unread there too.
TEST(ServerRights, ThePagesConnectionOfTheSharedLoginReadsAndIsRefusedEveryWrite)
{
    KV_TEST_SERVER_OR_SKIP(s);
    RoleCleanup cleanup{s.m_server, {}, {QStringLiteral("admin"), QStringLiteral("0001")}, {}, {}};
    const QString set = provisionedSet(s, cleanup);
    const admin::ServerRoles roles = admin::serverRolesOf(set);
    const QString shared = set + QStringLiteral("_shared");
    cleanup.m_logins << shared;
    s.open(set)->exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'Shared9' IN ROLE %2")
                          .arg(db::schema::quoteIdentifier(shared), db::schema::quoteIdentifier(roles.app)));
    db::PgOptions o = s.m_server;
    o.database = set;
    o.user = shared;
    o.password = QStringLiteral("Shared9");
    auto writer = Database::openPostgres(o);
    auto reader = web::openReadOnly(*writer);
    EXPECT_EQ(reader->scalar("SELECT current_user").toString(), roles.reader);
    EXPECT_EQ(reader->scalar("SELECT COUNT(*) FROM ZlUserInfo WHERE UseState=1").toInt(), 2);
    EXPECT_EQ(sqlStateOf([&] { reader->rows("SELECT UserCode, UserName FROM ZlUserInfo"); }), "ok");
    const QString readOnly = QStringLiteral("25006"), denied = QStringLiteral("42501");
    EXPECT_EQ(sqlStateOf([&] { reader->exec("INSERT INTO ZlCKInfo(CKName) VALUES('门店')"); }), readOnly);
    EXPECT_EQ(sqlStateOf([&] { reader->exec("INSERT INTO SysLog(dDate, sUserName, sNote) VALUES(LOCALTIMESTAMP(0), 'x', 'y')"); }), readOnly);
    // Even with read-only transactions switched off again, the role itself may not write.
    reader->exec("SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE");
    EXPECT_EQ(sqlStateOf([&] { reader->exec("INSERT INTO ZlCKInfo(CKName) VALUES('门店')"); }), denied);
    EXPECT_EQ(sqlStateOf([&] { reader->exec("UPDATE ZlSpInfo SET SpName='x'"); }), denied);
    EXPECT_EQ(sqlStateOf([&] { reader->exec("DELETE FROM SysLog"); }), denied);
    EXPECT_EQ(sqlStateOf([&] { reader->rows("SELECT UserPassWord FROM ZlUserInfo"); }), denied);
    // The shared login itself still writes (the log, the failure count).
    EXPECT_EQ(sqlStateOf([&] { writer->exec("INSERT INTO SysLog(dDate, sUserName, sNote) VALUES(LOCALTIMESTAMP(0), 'x', 'y')"); }), "ok");
    EXPECT_EQ(s.open(set)->scalar("SELECT COUNT(*) FROM ZlCKInfo").toInt(), 0);
}

// Neither an operator's own login nor the shared one reads a password or answer hash, nor
// a set's password hash in the catalogue; the server compares what the program hashed.
// A log row bears the name of the operator whose login wrote it. A password changes only
// with the old one, and never to nothing.
TEST(ServerRights, HashesStayTheOwnersAndTheLogTellsTheTruth)
{
    KV_TEST_SERVER_OR_SKIP(s);
    RoleCleanup cleanup{s.m_server, {}, {QStringLiteral("admin"), QStringLiteral("0001")}, {}, {}};
    const QString set = provisionedSet(s, cleanup);
    const QString catalog = cleanup.m_databases.first();
    const admin::ServerRoles roles = admin::serverRolesOf(set);
    db::PgOptions o = s.m_server;
    o.database = set;
    o.user = roles.operatorRole(QStringLiteral("0001"));
    auto clerk = Database::openPostgres(o);
    auto superuser = s.open(set);
    const QString denied = QStringLiteral("42501");

    const char* hidden[] = {
        "SELECT UserPassWord FROM ZlUserInfo",
        "SELECT UserDaan FROM ZlUserInfo WHERE UserCode='admin'",
        "SELECT * FROM ZlUserInfo",
        "SELECT COUNT(*) FROM ZlUserInfo WHERE UserPassWord LIKE '$argon2id$%'",
    };
    for (const char* sql : hidden) EXPECT_EQ(sqlStateOf([&] { clerk->rows(QString::fromUtf8(sql)); }), denied) << sql;
    EXPECT_EQ(sqlStateOf([&] { clerk->rows("SELECT UserCode, UserName, UseState, UserNote, UserWenTi FROM ZlUserInfo"); }), "ok");
    db::PgOptions atCatalog = o;
    atCatalog.database = catalog;
    auto list = Database::openPostgres(atCatalog);
    EXPECT_EQ(sqlStateOf([&] { list->rows("SELECT DBPwd FROM MultiDBTable"); }), denied);
    EXPECT_EQ(sqlStateOf([&] { list->rows("SELECT DBName, DBData, DBNote FROM MultiDBTable"); }), "ok");

    // What the program compares, on the clerk's own login.
    EXPECT_TRUE(admin::unlockPasswordMatches(*clerk, "0001", "Secret1"));
    EXPECT_FALSE(admin::unlockPasswordMatches(*clerk, "0001", "Secret2"));
    EXPECT_TRUE(admin::unlockPasswordMatches(*clerk, "admin", ""));
    EXPECT_FALSE(admin::unlockPasswordMatches(*clerk, "nobody", ""));
    EXPECT_TRUE(admin::recoveryAnswerMatches(*clerk, "0001", "我的家乡在那里", "江南"));
    EXPECT_FALSE(admin::recoveryAnswerMatches(*clerk, "0001", "我的家乡在那里", "江北"));

    // The log: whatever name the statement gives, the row names the clerk.
    clerk->exec("INSERT INTO SysLog(dDate, sUserName, sNote) VALUES(LOCALTIMESTAMP(0), '超级管理员', '冒名')");
    EXPECT_EQ(superuser->scalar("SELECT sUserName FROM SysLog WHERE sNote='冒名'").toString(), "店员");

    // The checked function, called by hand: the old password must be proved, the new one
    // must be a hash, the login's password a SCRAM verifier.
    const QString stored = superuser->scalar("SELECT UserPassWord FROM ZlUserInfo WHERE UserCode='0001'").toString();
    const QString verifier = superuser->scalar("SELECT rolpassword FROM pg_authid WHERE rolname=:r", {{"r", o.user}}).toString();
    struct Call { QString old, fresh, verifier; const char* state; };
    const Call calls[] = {
        {"", hashPassword("Mine3"), verifier, "28P01"},
        {hashPassword("Secret1"), hashPassword("Mine3"), verifier, "28P01"},
        {stored, "", verifier, "P0001"},
        {stored, "plain", verifier, "P0001"},
        {stored, hashPassword("Mine3"), "plain", "P0001"},
    };
    for (const Call& c : calls) {
        const auto call = [&] {
            clerk->scalar("SELECT kv_change_own_password(:o, :n, :v)", {{"o", c.old}, {"n", c.fresh}, {"v", c.verifier}});
        };
        EXPECT_EQ(sqlStateOf(call), c.state) << c.old.toStdString() << " " << c.fresh.toStdString();
    }
    EXPECT_EQ(superuser->scalar("SELECT UserPassWord FROM ZlUserInfo WHERE UserCode='0001'").toString(), stored);
    // The program's own change: the old password first, an empty new one allowed.
    ASSERT_TRUE(admin::changePassword(*clerk, "0001", "Secret2", "", ""));
    EXPECT_FALSE(admin::changePassword(*clerk, "0001", "Secret1", "", "").has_value());
    const QString emptied = superuser->scalar("SELECT UserPassWord FROM ZlUserInfo WHERE UserCode='0001'").toString();
    EXPECT_TRUE(emptied.startsWith("$argon2id$"));
    EXPECT_TRUE(verifyPassword(emptied, ""));
    EXPECT_TRUE(admin::unlockPasswordMatches(*clerk, "0001", ""));
}

// A machine token stands in for an operator's password only where the server knows no
// login role of that operator's (a set without them: the command line's suite): the clerk
// and the administrator of a provisioned set have roles of their own, and are refused.
TEST(ServerRights, ATokenDoesNotStandInForAnOperatorsOwnLogin)
{
    KV_TEST_SERVER_OR_SKIP(s);
    RoleCleanup cleanup{s.m_server, {}, {QStringLiteral("admin"), QStringLiteral("0001")}, {}, {}};
    const QString set = provisionedSet(s, cleanup);
    for (const char* code : {"0001", "admin"}) {
        SCOPED_TRACE(code);
        QTemporaryDir dir;
        Tdm tdm(dir.path() + QLatin1Char('/'), dir.filePath("credentials.ini"));
        tdm.settings.load();
        tdm.dbType = 929;
        tdm.setConnection(s.open(set));
        QString token;
        ASSERT_FALSE(admin::createMachineToken(tdm.con(), QString::fromLatin1(code), QStringLiteral("超级管理员"), &token));
        const auto refusal = admin::TokenLogin(tdm, token);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_TRUE(refusal->message.contains(QStringLiteral("令牌不能代替"))) << refusal->message.toStdString();
        EXPECT_TRUE(tdm.currentOperator.code.isEmpty());
    }
}

} // namespace
