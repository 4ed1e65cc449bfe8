/*
 * Tests account-set files and the admin tool. layoutAppDir must create only the missing folders,
 * databases and resource copies, without overwriting a set or an edited template, and must accept
 * a relative resource path. createSqliteAccountSet must refuse an existing file and leave nothing
 * behind when it fails. The korvelta-admin tool beside the test binary is run as a child process
 * and judged by its exit code and combined output. The PostgreSQL tests run only with a test
 * server, give databases a pid-and-random suffix and drop them through ServerCleanup whatever the
 * outcome.
 */
#include "DbFixture.h"
#include "ScopedEnv.h"
#include "common/PasswordHash.h"
#include "db/schema/AccountSetFiles.h"
#include "db/schema/Schema.h"
#include "db/schema/ServerSets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace kv;
using namespace kv::db;
using namespace kv::db::schema;

namespace {

void writeFile(const QString& path, const QByteArray& content)
{
    // Parent folders are made first, so callers can name nested paths.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // ASSERT in a void helper returns from the helper only; the calling test keeps running but is
    // already marked failed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file reads as an empty array, so a comparison against expected
    // content fails instead of erroring.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The account set opens, holds the schema, the administrator and its rights.
void expectAccountSet(const QString& path)
{
    auto db = Database::openSqlite(path);
    // The set must be at the current schema version.
    EXPECT_EQ(db->scalar("SELECT SchemaVersion FROM SysVersion").toInt(), schemaVersion());
    auto admin = db->firstRow("SELECT UserPassWord FROM ZlUserInfo WHERE UserCode='admin'");
    ASSERT_TRUE(admin);
    // A new set's administrator has an empty password, checked against the stored hash.
    EXPECT_TRUE(verifyPassword(admin->text("UserPassWord"), ""));
    EXPECT_GT(db->scalar("SELECT COUNT(*) FROM ZlUserModule WHERE CanPop=1").toInt(), 100);
}

TEST(AccountSetFiles, LayoutMakesOnlyWhatIsMissing)
{
    QTemporaryDir app, res;
    // The resource files are placeholders whose content need not be a real template or workbook.
    writeFile(res.filePath("Reports/采购入库单.kvr"), "template");
    writeFile(res.filePath("Excel/商品资料.xlsx"), "workbook");

    // The first layout into an empty folder reports three folders with a trailing slash, the two
    // account sets, the catalogue and a copy of each resource file, all relative to the
    // application folder.
    const LayoutResult first = layoutAppDir(app.path(), res.path());
    for (const char* made : {"data/", "Backup/", "GridDB/", "data/默认账套.db", "data/zqSale.db", "data/MultiDB.db",
                             "Reports/采购入库单.kvr", "Excel/商品资料.xlsx"})
        EXPECT_TRUE(first.created.contains(QString::fromUtf8(made))) << made;
    expectAccountSet(app.filePath("data/默认账套.db"));
    expectAccountSet(app.filePath("data/zqSale.db"));
    {
        auto catalog = Database::openSqlite(app.filePath("data/MultiDB.db"));
        auto row = catalog->firstRow("SELECT * FROM MultiDBTable");
        ASSERT_TRUE(row);
        EXPECT_EQ(row->text("DBName"), QString("默认账套"));
        // The catalogue registers the default set with a hash of defaultAccountSetPassword().
        EXPECT_TRUE(verifyPassword(row->text("DBPwd"), defaultAccountSetPassword()));
    }

    // Work done in the set, an edited template and a deleted folder: only the folder comes back.
    {
        auto set = Database::openSqlite(app.filePath("data/默认账套.db"));
        // This row later shows whether the set was recreated.
        set->exec("INSERT INTO ZlSpClass(ParentID, ClassName) VALUES(0, '文具')");
    }
    writeFile(app.filePath("Reports/采购入库单.kvr"), "edited");
    QDir(app.filePath("GridDB")).removeRecursively();
    const LayoutResult second = layoutAppDir(app.path(), res.path());
    // Only the removed folder is reported; the existing databases and the edited template are left
    // as they are.
    EXPECT_EQ(second.created, QStringList{"GridDB/"});
    EXPECT_EQ(readFile(app.filePath("Reports/采购入库单.kvr")), "edited");
    auto set = Database::openSqlite(app.filePath("data/默认账套.db"));
    EXPECT_EQ(set->scalar("SELECT COUNT(*) FROM ZlSpClass").toInt(), 1);
}

// A resource directory named relative to the working directory lands where an absolute
// one does, not nested under its own name.
TEST(AccountSetFiles, LayoutTakesARelativeResourceDirectory)
{
    QTemporaryDir app, work;
    writeFile(work.filePath("resources/Reports/条码.kvr"), "template");
    const QString before = QDir::currentPath();
    // The working directory is switched so that "resources" resolves under work, and it is
    // restored before the checks.
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    const LayoutResult r = layoutAppDir(app.path(), "resources");
    QDir::setCurrent(before);
    // The copied file is reported relative to the application folder, not as resources/Reports/….
    EXPECT_TRUE(r.created.contains(QString::fromUtf8("Reports/条码.kvr"))) << r.created.join(' ').toStdString();
    EXPECT_EQ(readFile(app.filePath("Reports/条码.kvr")), "template");
}

TEST(AccountSetFiles, CreationRefusesAnExistingFileAndLeavesNoHalfMadeFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.db");
    writeFile(path, "not a database");
    // An existing file, even one that is not a database, makes creation throw DbError and stays
    // byte for byte as it was.
    EXPECT_THROW(createSqliteAccountSet(path), DbError);
    EXPECT_EQ(readFile(path), "not a database");
    // A file in the way of the temporary file makes creation fail; nothing is left.
    const QString other = dir.filePath("b.db");
    // A directory at the path plus .creating stands where the temporary file would go.
    QDir().mkpath(other + ".creating");
    EXPECT_ANY_THROW(createSqliteAccountSet(other));
    EXPECT_FALSE(QFileInfo::exists(other));
}

QString adminTool()
{
    // The tool is looked for at ../tools/korvelta-admin relative to the test binary's folder.
    return QDir(QCoreApplication::applicationDirPath()).filePath("../tools/korvelta-admin");
}

int runTool(const QStringList& args, QString* output = nullptr)
{
    QProcess p;
    p.start(adminTool(), args);
    // A process that does not start, or does not finish within 60 seconds, gives -1.
    if (!p.waitForFinished(60000)) return -1;
    // Standard output and standard error are joined, output first, so a message on either can be
    // searched.
    if (output) *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode();
}

TEST(AdminTool, CreatesSetsAndCataloguesFromTheCommandLine)
{
    if (!QFileInfo::exists(adminTool())) GTEST_SKIP() << "korvelta-admin not built";
    QTemporaryDir dir;
    QString text;
    // The exit codes checked below are 0 for success, 1 when a command fails, and 2 for an unknown
    // command or missing arguments.
    EXPECT_EQ(runTool({"create-set", "--help"}, &text), 0);
    EXPECT_TRUE(text.contains("create-set"));
    EXPECT_EQ(runTool({"create-set", dir.filePath("店铺.db")}, &text), 0) << text.toStdString();
    expectAccountSet(dir.filePath("店铺.db"));
    // Creating over the set just made fails with exit code 1 and a message containing 失败.
    EXPECT_EQ(runTool({"create-set", dir.filePath("店铺.db")}, &text), 1);
    EXPECT_TRUE(text.contains("失败")) << text.toStdString();
    EXPECT_EQ(runTool({"create-catalog", dir.filePath("MultiDB.db")}), 0);
    // A new catalogue has no registered sets.
    EXPECT_EQ(Database::openSqlite(dir.filePath("MultiDB.db"))->scalar("SELECT COUNT(*) FROM MultiDBTable").toInt(), 0);
    EXPECT_EQ(runTool({"layout", dir.filePath("app")}), 0);
    expectAccountSet(dir.filePath("app/data/默认账套.db"));
    EXPECT_EQ(runTool({"no-such-command"}), 2);
    EXPECT_EQ(runTool({"create-set"}), 2);
    EXPECT_EQ(runTool({"pg-create-set", "x", "--password", "secret"}), 2); // never a password option
}

// Drops the databases a test made on the server, whatever happens in it.
struct ServerCleanup {
    PgOptions m_server;
    QStringList m_names;
    // The destructor runs when the test scope ends, including after a failed ASSERT. WITH (FORCE)
    // ends other connections to the database, and DbError is swallowed so that an unreachable
    // server never throws out of the destructor.
    ~ServerCleanup()
    {
        try {
            auto db = Database::openPostgres(m_server);
            // Each name goes through quoteIdentifier before it is placed in the statement.
            for (const QString& n : m_names) db->exec("DROP DATABASE IF EXISTS " + quoteIdentifier(n) + " WITH (FORCE)");
        } catch (const DbError&) {
        }
    }
};

TEST(ServerSets, CreateTheCatalogueAndRegisteredSets)
{
    auto server = kv::test::testServer();
    if (!server) {
        // KORVELTA_REQUIRE_PG=1 turns a missing test server into a failure instead of a skip.
        if (qEnvironmentVariableIntValue("KORVELTA_REQUIRE_PG") == 1) FAIL() << "KORVELTA_TEST_PG is not set";
        GTEST_SKIP() << "no PostgreSQL test server";
    }
    // The process id plus a random number below 100000 keeps names apart when test programs share
    // the server.
    const QString tag = QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->bounded(100000));
    const QString catalog = "kvtest_catalog_" + tag;
    const QString set = "测试账套_" + tag;
    // Declared before the first server call, so both databases are dropped however the test ends.
    ServerCleanup cleanup{*server, {catalog, set}};

    // Creating a set needs its catalogue, so before createServerCatalog the call throws.
    EXPECT_THROW(createServerAccountSet(*server, set, "", catalog), DbError); // no catalogue yet
    createServerCatalog(*server, catalog);
    EXPECT_THROW(createServerCatalog(*server, catalog), DbError);
    // A name holding a quote and a semicolon is refused with DbError.
    EXPECT_THROW(createServerAccountSet(*server, "x\"; DROP DATABASE postgres; --", "", catalog), DbError);
    // The third argument is the note, which comes back as DBNote below.
    createServerAccountSet(*server, set, "分店", catalog);
    EXPECT_THROW(createServerAccountSet(*server, set, "", catalog), DbError);

    PgOptions o = *server;
    o.database = catalog;
    auto cat = Database::openPostgres(o);
    auto row = cat->firstRow("SELECT * FROM MultiDBTable WHERE DBName=:sName", {{"sName", set}});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text("DBNote"), QString("分店"));
    EXPECT_TRUE(verifyPassword(row->text("DBPwd"), defaultAccountSetPassword()));
    o.database = set;
    auto db = Database::openPostgres(o);
    EXPECT_EQ(db->scalar("SELECT SchemaVersion FROM SysVersion").toInt(), schemaVersion());
    EXPECT_EQ(db->scalar("SELECT UserName FROM ZlUserInfo WHERE UserCode='admin'").toString(), QString("超级管理员"));
    // A new server set's company name is the set's name.
    EXPECT_EQ(db->scalar("SELECT CompanyName FROM ZlCompany").toString(), set);
}

// The administrator moves a file to the server and back with the tool: the server's
// connection comes from the options and libpq's environment, the catalogue is MutilDB.
TEST(AdminTool, MigratesASetToTheServerAndBack)
{
    auto server = kv::test::testServer();
    if (!server) {
        if (qEnvironmentVariableIntValue("KORVELTA_REQUIRE_PG") == 1) FAIL() << "KORVELTA_TEST_PG is not set";
        GTEST_SKIP() << "no PostgreSQL test server";
    }
    if (!QFileInfo::exists(adminTool())) GTEST_SKIP() << "korvelta-admin not built";
    const QString name = QStringLiteral("工具迁移_%1_%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->bounded(100000));
    ServerCleanup cleanup{*server, {name}};
    auto maintenance = Database::openPostgres(*server);
    // The tool registers into the shared catalogue kServerCatalog, so that catalogue is created
    // when absent. ServerCleanup never drops it.
    if (!maintenance->exists("SELECT 1 FROM pg_database WHERE datname=:n", {{"n", QString::fromLatin1(kServerCatalog)}})) {
        try {
            createServerCatalog(*server);
        } catch (const DbError&) {
            // Another test program made it meanwhile.
        }
    }
    QTemporaryDir dir;
    const QString file = dir.filePath("店铺.db");
    createSqliteAccountSet(file);
    // PGUSER, and PGPASSWORD only when the server has a password, are set in this process's
    // environment, which the tool's process inherits. They are held in ScopedEnv objects for the
    // rest of the test.
    const test::ScopedEnv pgUser("PGUSER", server->user.toUtf8());
    std::optional<test::ScopedEnv> pgPassword;
    if (!server->password.isEmpty()) pgPassword.emplace("PGPASSWORD", server->password.toUtf8());
    const QStringList at{"--host", server->host, "--port", QString::number(server->port)};
    QString text;
    // Without a direction option, migrate fails with 1 and names --to-pg in its message.
    EXPECT_EQ(runTool(QStringList{"migrate", file} + at, &text), 1);
    EXPECT_TRUE(text.contains("--to-pg")) << text.toStdString();
    EXPECT_EQ(runTool(QStringList{"migrate", file, "--to-pg", "--name", name} + at, &text), 0) << text.toStdString();
    EXPECT_TRUE(text.contains("已核对")) << text.toStdString();
    // A second migration to the same name fails because the set already exists.
    EXPECT_EQ(runTool(QStringList{"migrate", file, "--to-pg", "--name", name} + at, &text), 1);
    EXPECT_TRUE(text.contains("账套已存在")) << text.toStdString();
    // The way back takes the server set's name as its source and writes a new SQLite file, which
    // must hold a full account set.
    EXPECT_EQ(runTool(QStringList{"migrate", name, "--to-sqlite", dir.filePath("回来.db")} + at, &text), 0) << text.toStdString();
    expectAccountSet(dir.filePath("回来.db"));
    // An --sslmode value carrying a semicolon and another connection key is refused with exit code
    // 1.
    EXPECT_EQ(runTool(QStringList{"migrate", file, "--to-pg", "--sslmode", "prefer;host=x"} + at, &text), 1);
    PgOptions o = *server;
    o.database = QString::fromLatin1(kServerCatalog);
    // The shared catalogue outlives the test, so the row registering the migrated set is removed
    // here. ServerCleanup drops only the set's database.
    Database::openPostgres(o)->exec("DELETE FROM MultiDBTable WHERE DBName=:n", {{"n", name}});
}

} // namespace
