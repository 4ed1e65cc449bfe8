// The SQL tool and the operation log: a query cannot change anything, updates run all or
// nothing, every statement is logged, and clearing the log leaves who cleared it.

#include "DbFixture.h"

#include "admin/SqlTool.h"
#include "admin/SysLog.h"

using namespace kv;

namespace {

class SqlToolTest : public test::DbTest {
protected:
    int count(const QString& sql) { return db().scalar(sql).toInt(); }
    int warehouses() { return count("SELECT COUNT(*) FROM ZlCKInfo"); }
    int logged(const QString& like) { return count("SELECT COUNT(*) FROM SysLog WHERE sNote LIKE '" + like + "'"); }
};

TEST_P(SqlToolTest, AQueryShowsItsRowsAndCannotWrite)
{
    db().exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓'), ('分仓')");
    admin::SqlQueryResult r;
    ASSERT_TRUE(admin::runSqlQuery(db(), "  SELECT CKName AS 仓库 FROM ZlCKInfo ORDER BY ID  ", "管理员", &r).isOk());
    EXPECT_EQ(r.columns, QStringList{"仓库"});
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[1][0].toString(), "分仓");

    for (const char* write : {"DELETE FROM ZlCKInfo", "UPDATE ZlCKInfo SET CKName = 'x'", "DROP TABLE ZlCKInfo"}) {
        const RuleResult refused = admin::runSqlQuery(db(), write, "管理员", &r);
        EXPECT_TRUE(refused.refused()) << write;
        EXPECT_TRUE(refused.message.startsWith("查询失败：")) << refused.message.toStdString();
    }
    EXPECT_EQ(warehouses(), 2);
    EXPECT_EQ(admin::runSqlQuery(db(), " \n ", "管理员", &r).message, "SQL命令不能为空。");
    // Every statement run is on record, the refused ones too; and writing works again after.
    EXPECT_EQ(logged("SQL查询：%"), 4);
    db().exec("INSERT INTO ZlCKInfo (CKName) VALUES ('三号仓')");
    EXPECT_EQ(warehouses(), 3);
}

TEST_P(SqlToolTest, UpdatesAskRunTogetherAndUndoEverythingAtTheFirstError)
{
    const QString five = "INSERT INTO ZlCKInfo (CKName) VALUES ('一')\n\n"
                         "INSERT INTO ZlCKInfo (CKName) VALUES ('二')\n"
                         "INSERT INTO NoSuchTable VALUES (1)\n"
                         "   \n"
                         "INSERT INTO ZlCKInfo (CKName) VALUES ('三')\r\n"
                         "INSERT INTO ZlCKInfo (CKName) VALUES ('四')";
    EXPECT_EQ(admin::sqlUpdateStatements(five).size(), 5);
    const RuleResult asked = admin::runSqlUpdate(db(), five, {}, "管理员");
    ASSERT_TRUE(asked.asks());
    EXPECT_TRUE(asked.message.startsWith("将执行 5 条更新命令")) << asked.message.toStdString();

    const RuleResult failed = admin::runSqlUpdate(db(), five, {asked.key}, "管理员");
    ASSERT_TRUE(failed.refused());
    EXPECT_TRUE(failed.message.startsWith("更新失败：第 3 行：")) << failed.message.toStdString();
    EXPECT_EQ(failed.line, 2);
    EXPECT_EQ(warehouses(), 0);
    EXPECT_EQ(logged("SQL更新失败已撤销（第3行）%"), 1);

    const QString two = "INSERT INTO ZlCKInfo (CKName) VALUES ('一')\nUPDATE ZlCKInfo SET CKMan = '赵六'";
    ASSERT_TRUE(admin::runSqlUpdate(db(), two, {asked.key}, "管理员").isOk());
    EXPECT_EQ(db().scalar("SELECT CKMan FROM ZlCKInfo").toString(), "赵六");
    EXPECT_EQ(logged("SQL更新：%"), 2);
}

TEST_P(SqlToolTest, StatementsThatLeaveTheTransactionOrTheSetAreRefused)
{
    for (const char* line : {"COMMIT", "begin", "ROLLBACK", "ATTACH DATABASE 'x.db' AS x", "PRAGMA foreign_keys=OFF", "VACUUM",
                             "COPY ZlCKInfo TO '/tmp/x'", "SET search_path TO x"}) {
        const RuleResult r = admin::runSqlUpdate(db(), QStringLiteral("UPDATE ZlCKInfo SET CKMan = 'a'\n") + line, {"sqlUpdate"}, "管理员");
        EXPECT_TRUE(r.refused()) << line;
        EXPECT_EQ(r.line, 1) << line;
    }
    EXPECT_EQ(logged("SQL%"), 0);
}

TEST_P(SqlToolTest, ClearingTheLogLeavesOneEntrySayingWhoAndHowMany)
{
    for (int i = 0; i < 3; ++i) admin::writeSysLog(db(), "张三", QStringLiteral("第%1条").arg(i));
    EXPECT_EQ(admin::clearSysLog(db(), "管理员"), 3);
    const auto rows = db().rows("SELECT sUserName, sNote FROM SysLog");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].text("sUserName"), "管理员");
    EXPECT_EQ(rows[0].text("sNote"), "清空系统日志：删除 3 条记录");
}

INSTANTIATE_ON_BOTH_ENGINES(SqlToolTest);

} // namespace
