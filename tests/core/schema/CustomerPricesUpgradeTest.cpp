// A set made before customer prices gains the new columns (with their defaults on the rows
// it has), the agreed-price table and the rights to sell past the credit or below cost:
// the administrator holds them, other operators wait until they are ticked.

#include "DbFixture.h"
#include "session/ModuleRights.h"
#include "session/SaleRights.h"
#include "db/Row.h"
#include "db/schema/Schema.h"
#include "db/schema/SchemaUpgrade.h"
#include "db/schema/SqliteRestore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::db::schema;

namespace {

class CustomerPricesUpgradeTest : public kv::test::DbTest {};

TEST_P(CustomerPricesUpgradeTest, OlderSetGainsColumnsTableAndRights)
{
    auto& d = db();
    d.exec("INSERT INTO ZlUserInfo (UserCode, UserName, UseState) VALUES ('clerk', '营业员', 1)");
    d.exec("INSERT INTO ZlUserModule (UserCode, MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, CanPop) "
           "SELECT 'clerk', MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, 1 FROM ZlFunModule");
    // The set as it was: none of it.
    for (const char* sql : {"ALTER TABLE ZlCustom DROP COLUMN PriceLevel", "ALTER TABLE ZlCustom DROP COLUMN CreditLimit",
                            "ALTER TABLE ZlCustom DROP COLUMN CreditDays", "ALTER TABLE ZlSpInfo DROP COLUMN SpPrice1",
                            "ALTER TABLE ZlSpInfo DROP COLUMN SpPrice2", "ALTER TABLE ZlSpInfo DROP COLUMN SpPrice3",
                            "ALTER TABLE SXCH_2 DROP COLUMN PriceFrom", "DROP TABLE ZlAgreedPrice",
                            "DELETE FROM ZlUserModule WHERE ModuleEnName IN ('btnOverCredit', 'btnBelowCost')",
                            "DELETE FROM ZlFunModule WHERE ModuleEnName IN ('btnOverCredit', 'btnBelowCost')",
                            "DELETE FROM SysVersion", "INSERT INTO SysVersion(SchemaVersion) VALUES(5)"})
        d.exec(QString::fromLatin1(sql));
    d.exec("INSERT INTO ZlCustom (CusCode, CusName, CusPrice) VALUES ('K00001', '甲', 0.9)");
    ASSERT_TRUE(admin::deniedControls(d, "clerk", "mmSXCH").contains("btnOverCredit"));

    upgradeAccountSet(d);
    EXPECT_EQ(recordedSchemaVersion(d), schemaVersion());
    const auto k = d.firstRow("SELECT PriceLevel, CreditLimit, CreditDays FROM ZlCustom WHERE CusCode = 'K00001'");
    ASSERT_TRUE(k);
    EXPECT_EQ(k->money("CreditLimit"), Currency());
    EXPECT_EQ(k->money("PriceLevel"), Currency());
    d.exec("INSERT INTO ZlAgreedPrice (CusCode, SpCode, SpDw, AgreedPrice) VALUES ('K00001', 'S1', '盒', 2)");
    d.exec("INSERT INTO SXCH (BillCode) VALUES ('X')");
    d.exec("INSERT INTO SXCH_2 (BillCode, SH, SpCode, PriceFrom) VALUES ('X', 1, 'S1', '协议价')");
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM ZlFunModule WHERE ModuleEnName = 'btnOverCredit'").toInt(), 1);
    // Keys stay unique and the new row sits below the sales-out item.
    EXPECT_EQ(d.scalar("SELECT COUNT(DISTINCT MainKey) FROM ZlFunModule").toInt(), d.scalar("SELECT COUNT(*) FROM ZlFunModule").toInt());
    EXPECT_EQ(d.scalar("SELECT f.UpKey FROM ZlFunModule f WHERE f.ModuleEnName = 'btnOverCredit'").toInt(),
              d.scalar("SELECT MainKey FROM ZlFunModule WHERE ModuleEnName = 'mmSXCH'").toInt());
    EXPECT_TRUE(admin::mayUseControl(d, "admin", "mmSXCH", "btnOverCredit"));
    EXPECT_EQ(d.scalar("SELECT CanPop FROM ZlUserModule WHERE UserCode = 'admin' AND ModuleEnName = 'btnOverCredit'").toInt(), 1);
    EXPECT_EQ(d.scalar("SELECT CanPop FROM ZlUserModule WHERE UserCode = 'clerk' AND ModuleEnName = 'btnBelowCost'").toInt(), 0);
    EXPECT_FALSE(admin::mayUseControl(d, "clerk", "mmSXCH", "btnOverCredit"));
    // A second opening adds nothing.
    const int rows = d.scalar("SELECT COUNT(*) FROM ZlUserModule").toInt();
    d.exec("DELETE FROM SysVersion");
    d.exec("INSERT INTO SysVersion(SchemaVersion) VALUES(5)");
    upgradeAccountSet(d);
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM ZlUserModule").toInt(), rows);
}

INSTANTIATE_ON_BOTH_ENGINES(CustomerPricesUpgradeTest);

// The upgrade adds columns with ALTER TABLE, which SQLite writes after the key clauses of the
// stored statement: a copy of such a set, and a copy made before the upgrade, are still
// this program's own files and restore; a column nobody defined still does not.
TEST(UpgradedSetCopies, RestoreAsTheProgramsOwnFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.db");
    {
        auto d = db::Database::openSqlite(path, db::Database::OpenMode::Create);
        createAccountSet(*d);
        for (const char* sql : {"ALTER TABLE ZlCustom DROP COLUMN PriceLevel", "ALTER TABLE ZlCustom DROP COLUMN CreditLimit",
                                "ALTER TABLE ZlCustom DROP COLUMN CreditDays", "ALTER TABLE ZlSpInfo DROP COLUMN SpPrice1",
                                "ALTER TABLE ZlSpInfo DROP COLUMN SpPrice2", "ALTER TABLE ZlSpInfo DROP COLUMN SpPrice3",
                                "DELETE FROM SysVersion", "INSERT INTO SysVersion(SchemaVersion) VALUES(5)"})
            d->exec(QString::fromLatin1(sql));
    }
    EXPECT_EQ(db::accountSetFileRefusal(path), std::nullopt);
    {
        auto d = db::Database::openSqlite(path);
        upgradeAccountSet(*d);
        // Not the statement a new set stores: the added columns sit elsewhere in its text.
        auto fresh = db::Database::openSqlite(":memory:", db::Database::OpenMode::Create);
        createAccountSet(*fresh);
        const QString sql = "SELECT sql FROM sqlite_master WHERE name = 'ZlSpInfo'";
        EXPECT_NE(d->scalar(sql).toString(), fresh->scalar(sql).toString());
    }
    EXPECT_EQ(db::accountSetFileRefusal(path), std::nullopt);
    {
        auto d = db::Database::openSqlite(path);
        d->exec("ALTER TABLE ZlSpInfo ADD COLUMN Extra TEXT");
    }
    EXPECT_NE(db::accountSetFileRefusal(path), std::nullopt);
}

} // namespace
