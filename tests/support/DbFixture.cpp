/*
 * Gives each database test an empty database and a session around it. On SQLite that is a new
 * test.db in the test's temporary directory. On PostgreSQL, one database is created on the first
 * call of a test program, and before each test its public schema is dropped and made again.
 * DbTest::SetUp skips or fails early when PostgreSQL is asked for but no server is set. It then
 * builds the Tdm in the temporary directory, gives it the connection, creates the account-set
 * schema if wanted, and only then loads the settings.
 */
#include "DbFixture.h"

#include "db/PgConnInfo.h"
#include "db/schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>

namespace kv::test {

namespace {

// Empty until the first PostgreSQL test; the process id and a random number keep test programs
// sharing one server from using the same database.
QString g_pgDatabase; // created once per test program

} // namespace

std::optional<db::PgOptions> testServer() { return db::testServerFromEnvironment(); }

std::unique_ptr<db::Database> openFreshDatabase(db::Engine engine, const QString& dir)
{
    if (engine == db::Engine::SQLite)
        return db::Database::openSqlite(QDir(dir).filePath(QStringLiteral("test.db")), db::Database::OpenMode::Create);

    auto server = testServer();
    if (!server) return nullptr;
    // Only the first call creates the database; later calls reuse it and empty it through the
    // schema drop below.
    if (g_pgDatabase.isEmpty()) {
        auto admin = db::Database::openPostgres(*server);
        g_pgDatabase = QStringLiteral("kvtest_%1_%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->bounded(1000000));
        admin->exec(QStringLiteral("CREATE DATABASE %1").arg(g_pgDatabase));
    }
    db::PgOptions o = *server;
    o.database = g_pgDatabase;
    auto db = db::Database::openPostgres(o);
    db->exec(QStringLiteral("DROP SCHEMA IF EXISTS public CASCADE"));
    db->exec(QStringLiteral("CREATE SCHEMA public"));
    return db;
}

std::unique_ptr<db::Database> openSameDatabase(const db::Database& db)
{
    if (db.isSqlite()) return db::Database::openSqlite(db.location());
    // On PostgreSQL this dereferences the test server, so it expects a `db` that openFreshDatabase
    // opened, which happens only when the server is set.
    db::PgOptions o = *testServer();
    o.database = db.location();
    return db::Database::openPostgres(o);
}

void DbTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    // KORVELTA_REQUIRE_PG=1 turns the skip into a failure.
    if (engine() == db::Engine::PostgreSQL && !testServer()) {
        if (qEnvironmentVariableIntValue("KORVELTA_REQUIRE_PG") == 1) FAIL() << "KORVELTA_TEST_PG is not set";
        GTEST_SKIP() << "no PostgreSQL test server (KORVELTA_TEST_PG)";
    }
    const QString appDir = m_dir.path() + QLatin1Char('/');
    m_tdm = std::make_unique<Tdm>(appDir, appDir + QStringLiteral("cred/credentials.ini"));
    m_tdm->setConnection(openFreshDatabase(engine(), m_dir.path()));
    if (withSchema()) db::schema::createAccountSet(m_tdm->con());
    m_tdm->settings.load();
}

void DbTest::TearDown() { m_tdm.reset(); }

std::string engineName(const ::testing::TestParamInfo<db::Engine>& info)
{
    return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

} // namespace kv::test
