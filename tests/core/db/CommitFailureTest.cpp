#include "DbFixture.h"

#include <gtest/gtest.h>

using namespace kv::db;

namespace {

class CommitFailureTest : public kv::test::EmptyDbTest {};

// A constraint checked only at COMMIT makes the commit fail: the work is gone and the
// connection is out of the transaction, ready for the next one.
TEST_P(CommitFailureTest, ARefusedCommitRollsBackAndEndsTheTransaction)
{
    db().exec("CREATE TABLE h (code VARCHAR(20) PRIMARY KEY)");
    db().exec("CREATE TABLE l (code VARCHAR(20) REFERENCES h(code) DEFERRABLE INITIALLY DEFERRED, n INTEGER)");
    {
        Transaction tx(db());
        db().exec("INSERT INTO l VALUES('missing', 1)");
        EXPECT_THROW(tx.commit(), DbError);
    }
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM l").toInt(), 0);
    Transaction tx(db());
    db().exec("INSERT INTO h VALUES('a')");
    db().exec("INSERT INTO l VALUES('a', 1)");
    tx.commit();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM l").toInt(), 1);
}

INSTANTIATE_ON_BOTH_ENGINES(CommitFailureTest);

} // namespace

// While another connection holds the write lock, BEGIN IMMEDIATE fails; the connection must
// come out of that unchanged, so its next unit of work is atomic again.
TEST(BeginFailureTest, ALockedBeginLeavesTheConnectionOutsideAnyTransaction)
{
    QTemporaryDir dir;
    auto db = kv::test::openFreshDatabase(Engine::SQLite, dir.path());
    db->exec("CREATE TABLE t (n INTEGER)");
    auto other = kv::test::openSameDatabase(*db);
    db->scalar("PRAGMA busy_timeout=50");
    {
        Transaction holder(*other);
        other->exec("INSERT INTO t VALUES(0)");
        EXPECT_THROW(Transaction tx(*db), DbError);
        EXPECT_FALSE(db->inTransaction());
        holder.commit();
    }
    {
        Transaction tx(*db);
        db->exec("INSERT INTO t VALUES(1)");
        // Left without commit: the row must go with it.
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(other->scalar("SELECT COUNT(*) FROM t WHERE n=1").toInt(), 0);
}
