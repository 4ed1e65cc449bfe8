// Statements with values on a server go past Qt's driver (one round trip where the
// driver takes two) and must give back exactly what the driver would: the same values
// of the same types, the same nulls, the same failures.

#include "DbFixture.h"
#include "db/Database.h"
#include "db/PgHandle.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <cmath>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::db;

namespace {

class ServerStatementTest : public test::EmptyDbTest {
protected:
    void SetUp() override
    {
        EmptyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (engine() != Engine::PostgreSQL) GTEST_SKIP() << "the server's own protocol";
    }

    // The rows of a statement as Qt's driver reads them, its values bound by the driver.
    QList<QSqlRecord> throughDriver(const QString& positional, const QVariantList& values, QString* failure = nullptr)
    {
        QSqlQuery q(db().handle());
        q.setForwardOnly(true);
        QList<QSqlRecord> out;
        if (!q.prepare(positional)) {
            if (failure) *failure = q.lastError().databaseText().trimmed();
            return out;
        }
        for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
        if (!q.exec()) {
            if (failure) *failure = q.lastError().databaseText().trimmed();
            return out;
        }
        while (q.next()) out << q.record();
        return out;
    }

    // What the client sent to the server, one line a message, while `work` ran.
    QStringList sentDuring(const std::function<void()>& work)
    {
        QTemporaryFile trace;
        EXPECT_TRUE(trace.open());
        FILE* f = fdopen(dup(trace.handle()), "w");
        PGconn* conn = pgHandle(db().handle());
        PQtrace(conn, f);
        PQsetTraceFlags(conn, PQTRACE_SUPPRESS_TIMESTAMPS);
        work();
        PQuntrace(conn);
        fclose(f);
        QFile read(trace.fileName());
        EXPECT_TRUE(read.open(QIODevice::ReadOnly));
        QStringList sent;
        for (const QByteArray& line : read.readAll().split('\n'))
            if (line.startsWith("F\t")) sent << QString::fromUtf8(line);
        return sent;
    }

    // A round trip ends where the client waits: after a Sync, or a simple Query.
    static int roundTrips(const QStringList& sent)
    {
        int n = 0;
        for (const QString& m : sent) {
            const QString kind = m.section(QLatin1Char('\t'), 2, 2);
            if (kind == QLatin1String("Sync") || kind == QLatin1String("Query")) ++n;
        }
        return n;
    }
};

TEST_P(ServerStatementTest, ValuesAndNullsOfEveryTypeAreTheDriversOwn)
{
    db().exec("CREATE TABLE v (id INTEGER, i2 SMALLINT, i4 INTEGER, i8 BIGINT, n NUMERIC(18,4), f8 DOUBLE PRECISION, "
              "f4 REAL, b BOOLEAN, s VARCHAR(40), t TEXT, ts TIMESTAMP, tz TIMESTAMPTZ, d DATE, tm TIME, by BYTEA)");
    db().exec("INSERT INTO v VALUES "
              "(1, -3, 2147483647, -9000000000, -12.3456, 0.1, 2.5, TRUE, 'O''Brien', '商品', '2026-04-02 09:05:07', "
              "'2026-04-02 09:05:07.25+08', '2026-04-02', '23:59:58', '\\x00ff41'),"
              "(2, 0, 0, 9000000000, 0, 'NaN', '-Infinity', FALSE, '', '', '1999-12-31 23:59:59.5', "
              "'2026-01-01 00:00:00-05', '0001-01-01', '00:00:00', ''),"
              "(3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
    const QList<Row> past = db().rows("SELECT * FROM v WHERE id >= :lo ORDER BY id", {{"lo", 1}});
    const QList<QSqlRecord> driver = throughDriver("SELECT * FROM v WHERE id >= ? ORDER BY id", {1});
    ASSERT_EQ(past.size(), 3);
    ASSERT_EQ(driver.size(), 3);
    for (int r = 0; r < 3; ++r) {
        ASSERT_EQ(past[r].count(), driver[r].count());
        for (int c = 0; c < driver[r].count(); ++c) {
            SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(r).arg(driver[r].fieldName(c)).toStdString());
            const QVariant mine = past[r].value(c);
            const QVariant theirs = driver[r].value(c);
            EXPECT_EQ(past[r].name(c), driver[r].fieldName(c));
            EXPECT_EQ(mine.metaType(), theirs.metaType());
            EXPECT_EQ(mine.isNull(), theirs.isNull());
            if (theirs.metaType().id() == QMetaType::Double && std::isnan(theirs.toDouble()))
                EXPECT_TRUE(std::isnan(mine.toDouble()));
            else
                EXPECT_EQ(mine, theirs) << mine.toString().toStdString() << " / " << theirs.toString().toStdString();
        }
    }
    // The readers that take the first row only see the same.
    EXPECT_EQ(db().scalar("SELECT n FROM v WHERE id = :id", {{"id", 1}}), driver[0].value("n"));
    EXPECT_EQ(db().firstRow("SELECT ts FROM v WHERE id = :id", {{"id", 2}})->dateTime("ts"), driver[1].value("ts").toDateTime());
    EXPECT_FALSE(db().scalar("SELECT n FROM v WHERE id = :id", {{"id", 9}}).isValid());
    EXPECT_EQ(db().firstNumber("SELECT i8 FROM v WHERE id = :id", {{"id", 1}}), std::optional<qint64>(-9000000000));
}

// Reads of the driver's own (no values) and reads past it take turns on one connection;
// each gets all its rows, whichever ran before.
TEST_P(ServerStatementTest, ReadsTakingTurnsWithTheDriverGetEveryRow)
{
    db().exec("CREATE TABLE t (id INTEGER)");
    for (int i = 1; i <= 3; ++i) db().exec("INSERT INTO t VALUES (:id)", {{"id", i}});
    const QString sql = "SELECT id FROM t WHERE id >= :lo ORDER BY id";
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        EXPECT_EQ(db().rows("SELECT id FROM t ORDER BY id").size(), 3);
        EXPECT_EQ(db().rows(sql, {{"lo", 1}}).size(), 3);
        EXPECT_EQ(db().scalar("SELECT MAX(id) FROM t").toInt(), 3);
        EXPECT_EQ(db().firstRow(sql, {{"lo", 2}})->integer("id"), 2);
        EXPECT_EQ(db().exec("UPDATE t SET id = id WHERE id >= :lo", {{"lo", 2}}), 2);
    }
}

// A statement the server refuses is reported in the driver's words, and the connection
// (and the statement, once the table is there) works on.
TEST_P(ServerStatementTest, AFailureIsReportedAsTheDriverReportsIt)
{
    QString driverFailure;
    throughDriver("SELECT x FROM missing WHERE x = ?", {1}, &driverFailure);
    ASSERT_FALSE(driverFailure.isEmpty());
    try {
        db().rows("SELECT x FROM missing WHERE x = :x", {{"x", 1}});
        FAIL() << "read of a missing table";
    } catch (const DbError& e) {
        // The server's words and the state as the driver put them; the place shown in the
        // statement no longer has the driver's "PREPARE ... AS" before it.
        EXPECT_EQ(e.message().section('\n', 0, 0).toStdString(), driverFailure.section('\n', 0, 0).toStdString());
        EXPECT_TRUE(e.message().endsWith("\n(42P01)")) << e.message().toStdString();
        EXPECT_EQ(e.sqlState(), "42P01");
    }
    db().exec("CREATE TABLE missing (x INTEGER)");
    db().exec("INSERT INTO missing VALUES (:x)", {{"x", 1}});
    EXPECT_EQ(db().rows("SELECT x FROM missing WHERE x = :x", {{"x", 1}}).size(), 1);
}

// A kept statement whose table changed shape is prepared again: the change made here, and
// one made by another connection (which fails the kept statement once, as it did through
// the driver).
TEST_P(ServerStatementTest, AKeptStatementFollowsTheTableItReads)
{
    db().exec("CREATE TABLE t (id INTEGER, a TEXT)");
    db().exec("INSERT INTO t VALUES (:id, :a)", {{"id", 1}, {"a", "x"}});
    const QString sql = "SELECT * FROM t WHERE id = :id";
    EXPECT_EQ(db().firstRow(sql, {{"id", 1}})->count(), 2);
    db().exec("ALTER TABLE t ADD COLUMN b TEXT");
    EXPECT_EQ(db().firstRow(sql, {{"id", 1}})->count(), 3);

    auto other = test::openSameDatabase(db());
    other->exec("ALTER TABLE t ADD COLUMN c TEXT");
    try {
        db().firstRow(sql, {{"id", 1}});
    } catch (const DbError&) {
        // The plan kept for the old shape: refused once.
    }
    EXPECT_EQ(db().firstRow(sql, {{"id", 1}})->count(), 4);
}

// Each statement with values costs one round trip, the first time too; the values travel
// as parameters, never inside the statement's text.
TEST_P(ServerStatementTest, AStatementWithValuesIsOneRoundTrip)
{
    db().exec("CREATE TABLE t (id INTEGER, a TEXT)");
    const QString secret = QStringLiteral("O'Brien ' OR 1=1 --");
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"a write, first", [&] { db().exec("INSERT INTO t VALUES (:id, :a)", {{"id", 1}, {"a", secret}}); }},
        {"the write again", [&] { db().exec("INSERT INTO t VALUES (:id, :a)", {{"id", 2}, {"a", secret}}); }},
        {"a read, first", [&] { EXPECT_EQ(db().rows("SELECT a FROM t WHERE a = :a", {{"a", secret}}).size(), 2); }},
        {"the read again", [&] { EXPECT_EQ(db().scalar("SELECT a FROM t WHERE a = :a", {{"a", secret}}).toString(), secret); }},
        {"a number", [&] { EXPECT_EQ(db().firstNumber("SELECT COUNT(*) FROM t WHERE id > :id", {{"id", 0}}), 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList sent = sentDuring(c.run);
        EXPECT_EQ(roundTrips(sent), 1) << sent.join(QLatin1Char('\n')).toStdString();
        for (const QString& m : sent)
            if (m.contains(QStringLiteral("OR 1=1"))) EXPECT_EQ(m.section(QLatin1Char('\t'), 2, 2), "Bind") << m.toStdString();
    }
}

// The session's settings come with the connection, from the start and after a reconnect.
TEST_P(ServerStatementTest, SessionSettingsComeWithEveryOpening)
{
    PgOptions o = *db().pgOptions();
    o.statementTimeoutMs = 4321;
    auto own = Database::openPostgres(o);
    const auto settings = [&] {
        return own->scalar("SELECT current_setting('statement_timeout') || ' ' || current_setting('client_min_messages') || ' ' "
                           "|| current_setting('jit')")
            .toString();
    };
    EXPECT_EQ(settings(), "4321ms warning off");
    const int pid = own->scalar("SELECT pg_backend_pid()").toInt();
    // Ended, and waited for until it is gone.
    ASSERT_TRUE(db().scalar("SELECT pg_terminate_backend(:pid, 10000)", {{"pid", pid}}).toBool());
    EXPECT_EQ(settings(), "4321ms warning off");
    EXPECT_EQ(own->reconnectCount(), 1);

    o.statementTimeoutMs = -1;
    EXPECT_NE(Database::openPostgres(o)->scalar("SELECT current_setting('statement_timeout')").toString(), "4321ms");
}

INSTANTIATE_ON_BOTH_ENGINES(ServerStatementTest);

} // namespace
