// The SQL tool and the operation log: a query cannot change anything, updates run all or
// nothing, every statement is logged, and clearing the log leaves who cleared it.

#include "DbFixture.h"

#include "admin/SqlTool.h"
#include "session/SysLog.h"

#include <QFile>

using namespace kv;

namespace {

// A fixture run once per engine by the INSTANTIATE_ON_BOTH_ENGINES line below; its helpers read
// through db(), the same connection the tool is handed, so they see whatever state the tool left
// behind on it.
class SqlToolTest : public test::DbTest {
protected:
    // A file beside the set that a typed ATTACH could reach: one row holding "secret".
    QString otherFile()
    {
        // The file sits in the fixture's directory, so a typed ATTACH can name it by path;
        // otherValue later proves its one row still reads secret.
        const QString path = m_dir.filePath("other.db");
        auto other = db::Database::openSqlite(path, db::Database::OpenMode::Create);
        other->exec("CREATE TABLE t (v TEXT)");
        other->exec("INSERT INTO t VALUES ('secret')");
        return path;
    }
    // Opens its own connection to the file, so it reads what is on disk rather than anything
    // attached to or pending on db().
    QString otherValue() { return db::Database::openSqlite(m_dir.filePath("other.db"))->scalar("SELECT v FROM t").toString(); }
    // The program's own connection carries nothing of what was typed.
    void expectConnectionAsOpened()
    {
        if (engine() != db::Engine::SQLite) return;
        EXPECT_EQ(db().rows("PRAGMA database_list").size(), 1);
        EXPECT_EQ(db().scalar("PRAGMA writable_schema").toInt(), 0);
        EXPECT_EQ(db().scalar("PRAGMA foreign_keys").toInt(), 1);
        EXPECT_EQ(db().scalar("PRAGMA query_only").toInt(), 0);
    }
    int count(const QString& sql) { return db().scalar(sql).toInt(); }
    int warehouses() { return count("SELECT COUNT(*) FROM ZlCKInfo"); }
    // Callers pass fixed prefix patterns ending in %, so each count is of log notes written under
    // one prefix.
    int logged(const QString& like) { return count("SELECT COUNT(*) FROM SysLog WHERE sNote LIKE '" + like + "'"); }
};

TEST_P(SqlToolTest, AQueryShowsItsRowsAndCannotWrite)
{
    db().exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓'), ('分仓')");
    admin::SqlQueryResult r;
    // Spaces around the query are accepted, and the alias becomes the column name shown.
    ASSERT_TRUE(admin::runSqlQuery(db(), "  SELECT CKName AS 仓库 FROM ZlCKInfo ORDER BY ID  ", "管理员", &r).isOk());
    EXPECT_EQ(r.columns, QStringList{"仓库"});
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[1][0].toString(), "分仓");

    // Each write is refused with the query-failure prefix; the count of 2 after the loop shows
    // none of them ran.
    for (const char* write : {"DELETE FROM ZlCKInfo", "UPDATE ZlCKInfo SET CKName = 'x'", "DROP TABLE ZlCKInfo"}) {
        const RuleResult refused = admin::runSqlQuery(db(), write, "管理员", &r);
        EXPECT_TRUE(refused.refused()) << write;
        EXPECT_TRUE(refused.message.startsWith("查询失败：")) << refused.message.toStdString();
    }
    EXPECT_EQ(warehouses(), 2);
    // A command of only spaces and a newline counts as empty.
    EXPECT_EQ(admin::runSqlQuery(db(), " \n ", "管理员", &r).message, "SQL命令不能为空。");
    // Every statement run is on record, the refused ones too; and writing works again after.
    EXPECT_EQ(logged("SQL查询：%"), 4);
    // A plain write on the same connection still works, so no read-only state from the query was
    // left on it.
    db().exec("INSERT INTO ZlCKInfo (CKName) VALUES ('三号仓')");
    EXPECT_EQ(warehouses(), 3);
}

// Five statements in all: the blank and whitespace-only lines are skipped, and the \r\n ending is
// accepted; the count check below confirms 5.
TEST_P(SqlToolTest, UpdatesAskRunTogetherAndUndoEverythingAtTheFirstError)
{
    const QString five = "INSERT INTO ZlCKInfo (CKName) VALUES ('一')\n\n"
                         "INSERT INTO ZlCKInfo (CKName) VALUES ('二')\n"
                         "INSERT INTO NoSuchTable VALUES (1)\n"
                         "   \n"
                         "INSERT INTO ZlCKInfo (CKName) VALUES ('三')\r\n"
                         "INSERT INTO ZlCKInfo (CKName) VALUES ('四')";
    EXPECT_EQ(admin::sqlUpdateStatements(five).size(), 5);
    // A first call with no confirmed keys only asks; passing asked.key back is what lets the run
    // go ahead.
    const RuleResult asked = admin::runSqlUpdate(db(), five, {}, "管理员");
    ASSERT_TRUE(asked.asks());
    EXPECT_TRUE(asked.message.startsWith("将执行 5 条更新命令")) << asked.message.toStdString();

    // The third statement fails. The message counts from 1 ("第 3 行"), while line holds the
    // zero-based index 2. The two inserts before it are undone, leaving 0 warehouses and one undo
    // entry in the log.
    const RuleResult failed = admin::runSqlUpdate(db(), five, {asked.key}, "管理员");
    ASSERT_TRUE(failed.refused());
    EXPECT_TRUE(failed.message.startsWith("更新失败：第 3 行：")) << failed.message.toStdString();
    EXPECT_EQ(failed.line, 2);
    EXPECT_EQ(warehouses(), 0);
    EXPECT_EQ(logged("SQL更新失败已撤销（第3行）%"), 1);

    // A closing ";" and a comment after the statement are still one statement.
    const QString two = "INSERT INTO ZlCKInfo (CKName) VALUES ('一');\nUPDATE ZlCKInfo SET CKMan = '赵六'; -- 经手人";
    // The same confirmation key is reused. A trailing ";" and a "--" comment do not make an extra
    // statement.
    ASSERT_TRUE(admin::runSqlUpdate(db(), two, {asked.key}, "管理员").isOk());
    EXPECT_EQ(db().scalar("SELECT CKMan FROM ZlCKInfo").toString(), "赵六");
    // The failed run was logged under a different prefix, so both entries here come from this
    // two-statement run.
    EXPECT_EQ(logged("SQL更新：%"), 2);
}

TEST_P(SqlToolTest, StatementsThatLeaveTheTransactionOrTheSetAreRefused)
{
    for (const char* line : {"COMMIT", "begin", "ROLLBACK", "ATTACH DATABASE 'x.db' AS x", "PRAGMA foreign_keys=OFF", "VACUUM",
                             "COPY ZlCKInfo TO '/tmp/x'", "SET search_path TO x", "/**/COMMIT", ";/* a */ end", "PREPARE TRANSACTION 'x'",
                             "START TRANSACTION", "ABORT"}) {
        const RuleResult r = admin::runSqlUpdate(db(), QStringLiteral("UPDATE ZlCKInfo SET CKMan = 'a'\n") + line, {"sqlUpdate"}, "管理员");
        EXPECT_TRUE(r.refused()) << line;
        EXPECT_EQ(r.line, 1) << line;
    }
    EXPECT_EQ(logged("SQL%"), 0);
}

TEST_P(SqlToolTest, AQueryReachesNothingButTheSetsRowsWhateverItSays)
{
    db().exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓'), ('分仓')");
    const QString other = otherFile();
    const QString copy = m_dir.filePath("copy.db");
    // Both engines must refuse every entry, including those written in the other engine's dialect.
    const QStringList queries{
        "SELECT 1; COMMIT; DELETE FROM ZlCKInfo; SELECT 1",
        "SELECT 1;\nDELETE FROM ZlCKInfo",
        "WITH gone AS (DELETE FROM ZlCKInfo RETURNING *) SELECT * FROM gone",
        "ATTACH DATABASE '" + other + "' AS cat",
        "/**/ATTACH DATABASE '" + other + "' AS cat",
        "EXPLAIN PRAGMA writable_schema=ON",
        "PRAGMA foreign_keys=OFF",
        "VACUUM INTO '" + copy + "'",
        "/* x */ VACUUM INTO '" + copy + "'",
        "COPY ZlCKInfo TO STDOUT",
        "CREATE TEMP TABLE t (v TEXT)",
        "SELECT load_extension('x')",
    };
    admin::SqlQueryResult r;
    for (const QString& q : queries) {
        const RuleResult refused = admin::runSqlQuery(db(), q, "管理员", &r);
        EXPECT_TRUE(refused.refused()) << q.toStdString();
        EXPECT_TRUE(refused.message.startsWith("查询失败：")) << refused.message.toStdString();
    }
    EXPECT_EQ(warehouses(), 2);
    // A VACUUM INTO that ran would have left this file behind.
    EXPECT_FALSE(QFile::exists(copy));
    expectConnectionAsOpened();
    // Nothing attached by a query is there for the update that follows.
    EXPECT_TRUE(admin::runSqlUpdate(db(), "UPDATE cat.t SET v = ''", {"sqlUpdate"}, "管理员").refused());
    EXPECT_EQ(otherValue(), "secret");
    // A leading block comment, a trailing ";" and a "--" comment still make one allowed query.
    ASSERT_TRUE(admin::runSqlQuery(db(), "/* 仓库 */ SELECT COUNT(*) AS n FROM ZlCKInfo; -- 数量", "管理员", &r).isOk());
    EXPECT_EQ(r.rows.value(0).value(0).toInt(), 2);
}

TEST_P(SqlToolTest, AnUpdateThatTriesToLeaveItsTransactionOrTheSetIsUndoneWhole)
{
    db().exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓'), ('分仓')");
    const QString other = otherFile();
    // Each update ends with a failing statement, so a COMMIT that had escaped the transaction
    // would leave the DELETE in place. A count of 2 proves the whole update was undone. The nested
    // comment is read differently by the two engines.
    const QString failing = "\nINSERT INTO NoSuchTable VALUES (1)";
    const QStringList updates{
        "DELETE FROM ZlCKInfo\n/**/COMMIT" + failing,
        "DELETE FROM ZlCKInfo; COMMIT" + failing,
        "DELETE FROM ZlCKInfo\n;COMMIT" + failing,
        "DELETE FROM ZlCKInfo\n/* /* */ SELECT */ COMMIT" + failing,
        "DELETE FROM ZlCKInfo\nSELECT 1; COMMIT" + failing,
        "DELETE FROM ZlCKInfo\nWITH x AS (SELECT 1) SELECT * FROM x; END" + failing,
        "EXPLAIN PRAGMA writable_schema=ON\nUPDATE sqlite_master SET sql = 'broken' WHERE name = 'ZlCKInfo'",
        "/**/ATTACH DATABASE '" + other + "' AS cat\nUPDATE cat.t SET v = ''",
        "EXPLAIN ATTACH DATABASE '" + other + "' AS cat\nUPDATE cat.t SET v = ''",
    };
    for (const QString& u : updates) {
        const RuleResult r = admin::runSqlUpdate(db(), u, {"sqlUpdate"}, "管理员");
        EXPECT_TRUE(r.refused()) << u.toStdString();
        EXPECT_EQ(warehouses(), 2) << u.toStdString();
    }
    EXPECT_EQ(otherValue(), "secret");
    expectConnectionAsOpened();
    // A second connection confirms the two rows are on disk, not only visible inside an open
    // transaction on db().
    EXPECT_EQ(test::openSameDatabase(db())->scalar("SELECT COUNT(*) FROM ZlCKInfo").toInt(), 2);
    EXPECT_EQ(logged("SQL更新：%"), 0);
}

TEST_P(SqlToolTest, ClearingTheLogLeavesOneEntrySayingWhoAndHowMany)
{
    // Three entries are written and clearSysLog reports 3 deleted. The one row left names who
    // cleared the log and how many rows went.
    for (int i = 0; i < 3; ++i) admin::writeSysLog(db(), "张三", QStringLiteral("第%1条").arg(i));
    EXPECT_EQ(admin::clearSysLog(db(), "管理员"), 3);
    const auto rows = db().rows("SELECT sUserName, sNote FROM SysLog");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].text("sUserName"), "管理员");
    EXPECT_EQ(rows[0].text("sNote"), "清空系统日志：删除 3 条记录");
}

INSTANTIATE_ON_BOTH_ENGINES(SqlToolTest);

} // namespace
