#include "DbFixture.h"
#include "db/Database.h"
#include "db/PgHandle.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::db;

namespace {

class DeferredWriteTest : public kv::test::EmptyDbTest {
protected:
    void SetUp() override
    {
        EmptyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const Dialect& d = db().dialect();
        db().exec("CREATE TABLE t (id INTEGER PRIMARY KEY, s VARCHAR(40), m " + d.money() + ", b " + d.boolean() + ", d "
                  + d.dateTime() + ")");
    }
    void put(int id, const QVariant& s, bool deferred = true)
    {
        const QString sql = "INSERT INTO t(id, s, m, b, d) VALUES(:id, :s, :m, :b, :d)";
        const Params p{{"id", id}, {"s", s}, {"m", QVariant::fromValue(*Currency::parse("-12.3456"))}, {"b", true},
                       {"d", QDateTime(QDate(2026, 4, 2), QTime(9, 5, 7))}};
        deferred ? db().execDeferred(sql, p) : void(db().exec(sql, p));
    }
    int count() { return db().scalar("SELECT COUNT(*) FROM t").toInt(); }
};

// A waiting write stores exactly what an ordinary one stores, is seen by the next read of
// its transaction and lands with the commit.
TEST_P(DeferredWriteTest, StoresWhatAnOrdinaryWriteStores)
{
    const QList<QVariant> texts{QStringLiteral("O'Brien \"x\" \\ ?$1 :y"), QStringLiteral("商品"), QString(), QStringLiteral("")};
    {
        Transaction tx(db());
        for (int i = 0; i < texts.size(); ++i) {
            put(2 * i, texts[i], false);
            put(2 * i + 1, texts[i]);
        }
        EXPECT_EQ(count(), 2 * texts.size());
        tx.commit();
    }
    const QList<Row> rows = db().rows("SELECT * FROM t ORDER BY id");
    ASSERT_EQ(rows.size(), 2 * texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        const Row& plain = rows[2 * i];
        const Row& waited = rows[2 * i + 1];
        SCOPED_TRACE(i);
        EXPECT_EQ(waited.value("s").isNull(), plain.value("s").isNull());
        EXPECT_EQ(waited.text("s"), plain.text("s"));
        EXPECT_EQ(waited.money("m").toSqlText(), "-12.3456");
        EXPECT_TRUE(waited.boolean("b"));
        EXPECT_EQ(waited.dateTime("d"), plain.dateTime("d"));
    }
}

// A waiting write that fails takes its whole transaction with it, wherever the failure
// surfaces (the commit, or the next statement), and the connection works on.
TEST_P(DeferredWriteTest, AFailureRollsBackTheWholeTransaction)
{
    {
        Transaction tx(db());
        put(1, "a");
        tx.commit();
    }
    for (const bool readFirst : {false, true}) {
        SCOPED_TRACE(readFirst);
        try {
            Transaction tx(db());
            put(2, "b", false);
            put(1, "duplicate");
            put(3, "c");
            if (readFirst) count();
            tx.commit();
            FAIL() << "duplicate key accepted";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.isUniqueViolation()) << e.message().toStdString();
        }
        EXPECT_FALSE(db().inTransaction());
        EXPECT_EQ(count(), 1);
    }
    Transaction tx(db());
    put(4, "d");
    tx.commit();
    EXPECT_EQ(count(), 2);
}

// Left without commit, waiting writes go with the transaction; the next one starts clean.
TEST_P(DeferredWriteTest, ARollbackDropsWaitingWrites)
{
    {
        Transaction tx(db());
        put(1, "a");
    }
    {
        Transaction tx(db());
        put(2, "b");
        tx.commit();
    }
    EXPECT_EQ(db().scalar("SELECT MIN(id) FROM t").toInt(), 2);
    EXPECT_EQ(count(), 1);
}

// Outside a transaction the write runs at once; with a read left open on the connection
// the waiting writes still land, in order.
TEST_P(DeferredWriteTest, RunsAtOnceOutsideATransactionAndBesideAnOpenRead)
{
    put(1, "a");
    EXPECT_EQ(count(), 1);
    {
        Transaction tx(db());
        put(2, "b");
        QSqlQuery open = db().cursor("SELECT id FROM t ORDER BY id");
        ASSERT_TRUE(open.next());
        put(3, "c");
        db().execDeferred("UPDATE t SET s = :s WHERE id = 3", {{"s", "c2"}});
        tx.commit();
    }
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(db().scalar("SELECT s FROM t WHERE id = 3").toString(), "c2");
}

// Whatever a transaction runs first, and however it runs, it runs inside the transaction:
// another connection sees nothing until the commit, and a rollback leaves nothing behind.
TEST_P(DeferredWriteTest, EveryWayOfRunningAStatementRunsInsideTheTransaction)
{
    struct Case {
        const char* name;
        std::function<void()> first;
        int rows; // what the transaction stores, with the row written after the first statement
    };
    const QString insert = QStringLiteral("INSERT INTO t(id, s) VALUES(10, 'first')");
    const std::vector<Case> cases{
        {"a write with values", [&] { put(10, "first", false); }, 2},
        {"a waiting write", [&] { put(10, "first"); }, 2},
        {"a write without values", [&] { db().exec(insert); }, 2},
        {"a number from a write", [&] { EXPECT_EQ(db().firstNumber("INSERT INTO t(id) VALUES(:id) RETURNING id", {{"id", 10}}), 10); }, 2},
        {"a read with values", [&] { EXPECT_TRUE(db().rows("SELECT id FROM t WHERE id > :id", {{"id", 0}}).isEmpty()); }, 1},
        {"a statement on the connection itself",
         [&] {
             db().sendWaiting();
             if (engine() == Engine::PostgreSQL) PQclear(PQexec(pgHandle(db().handle()), insert.toUtf8().constData()));
             else QSqlQuery(db().handle()).exec(insert);
         },
         2},
    };
    auto other = kv::test::openSameDatabase(db());
    const auto seen = [&] { return other->scalar("SELECT COUNT(*) FROM t").toInt(); };
    for (const Case& c : cases) {
        for (const bool commit : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (commit ? ", committed" : ", rolled back"));
            {
                Transaction tx(db());
                c.first();
                put(11, "second", false);
                EXPECT_EQ(seen(), 0);
                if (commit) tx.commit();
            }
            EXPECT_FALSE(db().inTransaction());
            EXPECT_EQ(seen(), commit ? c.rows : 0);
            db().exec("DELETE FROM t");
        }
    }
}

// A number read through the pipeline right after reads of every kind is the statement's
// own: a read the driver made row by row leaves nothing behind for it.
TEST_P(DeferredWriteTest, ANumberReadAfterOtherReadsIsItsOwn)
{
    for (int id = 1; id <= 3; ++id) put(id, "a", false);
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM t WHERE id >= :id");
    EXPECT_EQ(db().rows("SELECT id FROM t WHERE id > :id ORDER BY id", {{"id", 0}}).size(), 3);
    EXPECT_EQ(db().firstNumber(sql, {{"id", 2}}), 2);
    QSqlQuery open = db().cursor("SELECT id FROM t ORDER BY id");
    ASSERT_TRUE(open.next());
    EXPECT_EQ(db().firstNumber(sql, {{"id", 3}}), 1);
    Transaction tx(db());
    EXPECT_EQ(db().scalar("SELECT MAX(id) FROM t WHERE s = :s", {{"s", "a"}}).toInt(), 3);
    EXPECT_EQ(db().firstNumber(sql, {{"id", 1}}), 3);
    EXPECT_EQ(db().firstNumber("SELECT id FROM t WHERE id > :id", {{"id", 9}}), std::nullopt);
}

// Statements of ever new texts (values spliced in) all land, and a server keeps a bounded
// number of them prepared.
TEST_P(DeferredWriteTest, StatementsOfNewTextsStayBoundedOnTheServer)
{
    constexpr int kTexts = 600;
    for (int i = 0; i < kTexts; ++i) {
        Transaction tx(db());
        db().execDeferred(QStringLiteral("INSERT INTO t(id, s) VALUES(:id, 'text %1')").arg(i), {{"id", i}});
        tx.commit();
    }
    EXPECT_EQ(count(), kTexts);
    if (engine() == Engine::PostgreSQL) {
        EXPECT_LE(db().scalar("SELECT COUNT(*) FROM pg_prepared_statements WHERE name LIKE 'kvw%'").toInt(), 256);
    }
}

INSTANTIATE_ON_BOTH_ENGINES(DeferredWriteTest);

} // namespace
