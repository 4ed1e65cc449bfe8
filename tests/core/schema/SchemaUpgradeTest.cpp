// An account set made by the first version is brought to the current schema when it is
// opened: the same tables and indexes a new set has, or a refusal naming the values a new
// unique index would not take, with the set left as it was.

#include "DbFixture.h"
#include "db/schema/Schema.h"
#include "db/schema/SchemaUpgrade.h"
#include "db/schema/TableDef.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::db;
using namespace kv::db::schema;

namespace {

class SchemaUpgradeTest : public kv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_current = objects();
        makeFirstVersion();
    }

    QSet<QString> objects()
    {
        const QString sql = db().isSqlite()
            ? QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type IN ('table', 'index') AND name NOT LIKE 'sqlite_%'")
            : QStringLiteral("SELECT lower(tablename) FROM pg_tables WHERE schemaname = current_schema() "
                             "UNION ALL SELECT lower(indexname) FROM pg_indexes WHERE schemaname = current_schema()");
        QSet<QString> out;
        for (const Row& r : db().rows(sql)) out.insert(r.value(0).toString());
        return out;
    }

    // The schema as the first version made it: warehouse names indexed but not unique,
    // bill headers indexed by date alone, no table of failed logins nor of bill-number
    // counters.
    void makeFirstVersion()
    {
        db().exec("DROP INDEX ux_zlckinfo_ckname");
        db().exec("CREATE INDEX ix_zlckinfo_ckname ON ZlCKInfo (CKName)");
        db().exec("DROP TABLE ZlLoginFail");
        db().exec("DROP TABLE BillCodeSeq");
        for (const TableDef& t : accountSetTables()) {
            for (const IndexDef& ix : t.indexes) {
                if (ix.columns != QStringList{"dDate", "BillCode"}) continue;
                db().exec(QStringLiteral("DROP INDEX ix_%1_ddate_billcode").arg(t.name.toLower()));
                db().exec(QStringLiteral("CREATE INDEX ix_%1_ddate ON %2 (dDate)").arg(t.name.toLower(), t.name));
            }
        }
        db().exec("DELETE FROM SysVersion");
        db().exec("INSERT INTO SysVersion(SchemaVersion) VALUES(1)");
    }

    void addWarehouse(const QString& name) { db().exec("INSERT INTO ZlCKInfo(CKName) VALUES(:n)", {{"n", name}}); }

    QSet<QString> m_current;
};

TEST_P(SchemaUpgradeTest, FirstVersionGetsTheSchemaOfANewSet)
{
    addWarehouse("一号库");
    addWarehouse("二号库");
    ASSERT_NE(objects(), m_current);
    upgradeAccountSet(db());
    EXPECT_EQ(objects(), m_current);
    EXPECT_EQ(recordedSchemaVersion(db()), schemaVersion());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlCKInfo").toInt(), 2);
    // The new unique index is in force, and a second opening changes nothing.
    EXPECT_THROW(addWarehouse("一号库"), DbError);
    const int versions = db().scalar("SELECT COUNT(*) FROM SysVersion").toInt();
    upgradeAccountSet(db());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SysVersion").toInt(), versions);
}

TEST_P(SchemaUpgradeTest, DuplicatesRefuseTheUpgradeAndNameThemselves)
{
    for (const char* name : {"一号库", "二号库", "一号库", "三号库", "三号库", "三号库"}) addWarehouse(QString::fromUtf8(name));
    const QSet<QString> before = objects();
    try {
        upgradeAccountSet(db());
        FAIL() << "upgraded over duplicate warehouse names";
    } catch (const SchemaUpgradeRefused& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("“一号库”（2 条）"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("“三号库”（3 条）"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("二号库")));
    }
    EXPECT_EQ(objects(), before) << "nothing of the upgrade stays";
    EXPECT_EQ(recordedSchemaVersion(db()), 1);
    EXPECT_FALSE(db().inTransaction());

    db().exec("UPDATE ZlCKInfo SET CKName = CKName || ID WHERE CKName <> '二号库'");
    upgradeAccountSet(db());
    EXPECT_EQ(objects(), m_current);
}

INSTANTIATE_ON_BOTH_ENGINES(SchemaUpgradeTest);

} // namespace

namespace {

// A set of version 10 opened by a program with the counter: its tables are made and its
// right added, held by the administrator only, once.
TEST_P(SchemaUpgradeTest, ASetBeforeTheCounterGainsItsTablesAndRight)
{
    db().exec("DROP TABLE ZlCounterShift");
    db().exec("DROP TABLE ZlCounterSale");
    db().exec("DELETE FROM ZlUserModule WHERE ModuleEnName = 'mmCounter'");
    db().exec("DELETE FROM ZlFunModule WHERE ModuleEnName = 'mmCounter'");
    db().exec("INSERT INTO ZlUserInfo(UserCode, UserName) VALUES('0001', '收银员')");
    db().exec("DELETE FROM SysVersion");
    db().exec("INSERT INTO SysVersion(SchemaVersion) VALUES(10)");
    const int lastKey = db().scalar("SELECT MAX(MainKey) FROM ZlFunModule").toInt();
    for (int opening = 0; opening < 2; ++opening) {
        upgradeAccountSet(db());
        EXPECT_TRUE(objects().contains("zlcountershift"));
        EXPECT_TRUE(objects().contains("zlcountersale"));
        EXPECT_EQ(db().scalar("SELECT MainKey FROM ZlFunModule WHERE ModuleEnName = 'mmCounter' AND UpKey = 0").toInt(), lastKey + 1);
        const auto holders = db().rows("SELECT UserCode FROM ZlUserModule WHERE ModuleEnName = 'mmCounter' AND CanPop = 1");
        ASSERT_EQ(holders.size(), 1);
        EXPECT_EQ(holders[0].text("UserCode").toLower(), QString("admin"));
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlUserModule WHERE ModuleEnName = 'mmCounter'").toInt(),
                  db().scalar("SELECT COUNT(*) FROM ZlUserInfo").toInt());
        db().exec("DELETE FROM SysVersion");
        db().exec("INSERT INTO SysVersion(SchemaVersion) VALUES(10)");
    }
}

// A set already upgraded for customer prices gains the rights of the order report windows
// under 进销管理, the administrator's granted.
TEST_P(SchemaUpgradeTest, ASetOfVersion13GainsTheOrderReportRights)
{
    for (const char* table : {"ZlUserModule", "ZlFunModule"})
        db().exec(QStringLiteral("DELETE FROM %1 WHERE ModuleEnName IN ('mmOpenOrders', 'mmOrderFulfil')").arg(table));
    db().exec("DELETE FROM SysVersion");
    db().exec("INSERT INTO SysVersion(SchemaVersion) VALUES(13)");
    upgradeAccountSet(db());
    const auto rows = db().rows("SELECT f.ModuleEnName, h.ModuleEnName AS Heading FROM ZlFunModule f JOIN ZlFunModule h ON h.MainKey = f.UpKey "
                                "WHERE f.ModuleEnName IN ('mmOpenOrders', 'mmOrderFulfil') ORDER BY f.MainKey");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].text("ModuleEnName"), "mmOpenOrders");
    EXPECT_EQ(rows[1].text("ModuleEnName"), "mmOrderFulfil");
    EXPECT_EQ(rows[0].text("Heading"), "mmTrade");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlUserModule WHERE ModuleEnName = 'mmOpenOrders' AND CanPop = 1 AND LOWER(UserCode) = 'admin'").toInt(), 1);
}

} // namespace
