/*
 * Tests the Database layer on both engines: how toPositional turns named parameters into
 * positional ones, how typed values bind and read back, and how Transaction handles nesting,
 * rollback and engine errors.
 */
#include "DbFixture.h"
#include "db/Database.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::db;

namespace {

TEST(Positional, NamesBecomePlaceholdersOutsideQuotesAndCasts)
{
    // The ::text cast and the quoted ':x' and ':y''s' stay untouched. A name used twice gets two
    // placeholders and appears twice in names, so binding is by position.
    auto p = toPositional("SELECT a::text, ':x' FROM t WHERE c=:sCode AND d=:iID AND e=':y''s' AND f=:sCode");
    EXPECT_EQ(p.sql, "SELECT a::text, ':x' FROM t WHERE c=? AND d=? AND e=':y''s' AND f=?");
    EXPECT_EQ(p.names, (QStringList{"sCode", "iID", "sCode"}));
}

class DatabaseTest : public kv::test::EmptyDbTest {};

TEST_P(DatabaseTest, BindsTypesBothEnginesCompareAlike)
{
    db().exec("CREATE TABLE t (code VARCHAR(20) PRIMARY KEY, amount " + db().dialect().money() + ", ok "
              + db().dialect().boolean() + ", d " + db().dialect().dateTime() + ")");
    const QDateTime when(QDate(2015, 3, 12), QTime(10, 30, 0));
    EXPECT_EQ(db().exec("INSERT INTO t(code, amount, ok, d) VALUES(:c, :a, :ok, :d)",
                        {{"c", "O'Brien"}, {"a", QVariant::fromValue(*Currency::parse("33.3333"))}, {"ok", false}, {"d", when}}),
              1);
    // The lower bound is a QDate and the upper bound is plain text, yet both compare against the
    // stored dateTime on either engine.
    auto row = db().firstRow("SELECT * FROM t WHERE ok = FALSE AND amount < :q AND d BETWEEN :f AND :t",
                             {{"q", QVariant::fromValue(Currency::fromInt(34))},
                              {"f", QDate(2015, 3, 12)}, {"t", QStringLiteral("2015-03-12 23:59:59")}});
    ASSERT_TRUE(row);
    // Column names are looked up without regard to case: "CODE" and "Amount" find code and amount.
    EXPECT_EQ(row->text("CODE"), "O'Brien");
    EXPECT_EQ(row->money("Amount").toSqlText(), "33.3333");
    EXPECT_FALSE(row->boolean("ok"));
    EXPECT_EQ(row->dateTime("d"), when);
    // The value is bound, not spliced into the text, so the quoted OR clause matches no row.
    EXPECT_FALSE(db().firstRow("SELECT code FROM t WHERE code=:c", {{"c", "x' OR '1'='1"}}));
}

TEST_P(DatabaseTest, TransactionRollsBackUnlessCommittedAndErrorsCarryEngineText)
{
    db().exec("CREATE TABLE t (id INTEGER PRIMARY KEY, n INTEGER)");
    {
        Transaction tx(db());
        db().exec("INSERT INTO t VALUES(1, 1)");
        // Committing the inner transaction does not commit the outer one; leaving the outer scope
        // removes both rows.
        Transaction inner(db());
        db().exec("INSERT INTO t VALUES(2, 2)");
        inner.commit();
    } // no commit: both rows go
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM t").toInt(), 0);
    {
        Transaction tx(db());
        db().exec("INSERT INTO t VALUES(1, 1)");
        tx.commit();
    }
    try {
        Transaction tx(db());
        db().exec("INSERT INTO t VALUES(2, 2)");
        // The duplicate key raises at this statement or at commit; either way the transaction
        // rolls back, the first committed row stays, and the connection leaves the transaction.
        db().exec("INSERT INTO t VALUES(1, 1)");
        tx.commit();
        FAIL() << "duplicate key accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.message().toStdString();
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM t").toInt(), 1);
    EXPECT_FALSE(db().inTransaction());
    EXPECT_THROW(db().exec("SELECT * FROM missing_table"), DbError);
}

INSTANTIATE_ON_BOTH_ENGINES(DatabaseTest);

} // namespace
