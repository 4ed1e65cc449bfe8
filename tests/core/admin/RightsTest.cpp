/*
 * Checks the rights editor for the operator zhang, who is added in SetUp through saveOperator and
 * so starts with every module unticked. loadRights returns the module tree parents first, with
 * each operator's stored ticks. rightsRefusal decides for each command whether the current
 * operator may act on the selected one. saveRights throws for a non-administrator and writes all
 * ticks or none.
 */
#include "admin/Operators.h"
#include "admin/Rights.h"

#include "DbFixture.h"

#include <QSet>

using namespace kv;
using namespace kv::admin;

namespace {

class RightsTest : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Stop here if the base SetUp skipped this engine or failed, so no database work runs
        // without a usable connection.
        if (IsSkipped() || HasFatalFailure()) return;
        OperatorInput in{"zhang", "张三", "", "", 1, "我的生日是多少", "0101", ""};
        ASSERT_FALSE(saveOperator(db(), "admin", OperatorMode::Add, in));
    }
    // Returns the MainKey for a module name, or 0 through toInt() when no row matches.
    int keyOf(const QString& enName, const QString& parent = {})
    {
        QString sql = "SELECT MainKey FROM ZlFunModule WHERE ModuleEnName=:sName";
        // The parent filter picks the row under the named item, for names that recur in the
        // catalogue; the unused sParent binding is harmless when the filter is absent.
        if (!parent.isEmpty()) sql += " AND UpKey=(SELECT MainKey FROM ZlFunModule WHERE ModuleEnName=:sParent)";
        return db().scalar(sql, {{"sName", enName}, {"sParent", parent}}).toInt();
    }
    // Ticks exactly the given keys for zhang.
    void grant(const QSet<int>& keys)
    {
        QList<RightTick> ticks;
        // Every row of zhang's tree is sent, so keys not listed are explicitly unticked rather
        // than left unchanged.
        for (const TNoteRecord& n : loadRights(db(), "zhang")) ticks.append({n.MainKey, keys.contains(n.MainKey)});
        saveRights(db(), "admin", "zhang", ticks);
    }
};

TEST_P(RightsTest, TreeComesParentsFirstWithTheStoredTicks)
{
    const QList<TNoteRecord> admin = loadRights(db(), "admin");
    ASSERT_FALSE(admin.isEmpty());
    QSet<int> seen;
    for (const TNoteRecord& n : admin) {
        // Parents come first: each node's UpKey is either 0 or a key already seen.
        EXPECT_TRUE(n.UpKey == 0 || seen.contains(n.UpKey)) << n.ModuleEnName.toStdString();
        EXPECT_EQ(n.IsPop, 1);
        seen.insert(n.MainKey);
    }
    // Every operator sees the same tree; a blank code yields no nodes.
    EXPECT_EQ(loadRights(db(), "zhang").size(), admin.size());
    EXPECT_TRUE(loadRights(db(), " ").isEmpty());
}

TEST_P(RightsTest, OnlyTheAdministratorChangesRightsOfOthers)
{
    // A message of nullopt means the command is allowed.
    struct Case { RightsCommand command; QString current, selected; std::optional<QString> message; };
    const QString self = "您不是系统管理员，不能更改操作员权限，请联系管理员来操作。";
    const QList<Case> cases = {
        {RightsCommand::Save, "admin", "zhang", std::nullopt},
        {RightsCommand::Save, "admin", "ADMIN", QString("当前选中的为系统管理员，不能更改权限。")},
        {RightsCommand::Save, "zhang", "admin", QString("当前选中的为系统管理员，不能更改权限。")},
        {RightsCommand::Save, "zhang", "li", QString("您不是系统管理员，不能保存其它操作员信息，请联系管理员来操作。")},
        {RightsCommand::Save, "zhang", "zhang", self},
        {RightsCommand::SelectAll, "admin", "zhang", std::nullopt},
        {RightsCommand::SelectAll, "zhang", "admin", QString("您不是系统管理员，不能更改其它操作员信息，请联系管理员来操作。")},
        {RightsCommand::SelectAll, "admin", "admin", QString("当前选中的为系统操作员，已捅有全权，不需再执行此操作。")},
        {RightsCommand::SelectAll, "zhang", "zhang", self},
        {RightsCommand::ClearAll, "admin", "admin", QString("系经内置的管理员帐号，不能修改权限。")},
        {RightsCommand::ClearAll, "zhang", "li", QString("您不是系统管理员，不能更改其它操作员信息，请联系管理员来操作。")},
        {RightsCommand::ClearAll, "zhang", "Zhang", self},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rightsRefusal(c.command, c.current, c.selected), c.message)
            << int(c.command) << ' ' << c.current.toStdString() << ' ' << c.selected.toStdString();

    // A non-administrator saving throws, and zhang's ticks all stay at 0.
    EXPECT_THROW(saveRights(db(), "zhang", "zhang", {{keyOf("mmCKJH"), true}}), std::runtime_error);
    for (const TNoteRecord& n : loadRights(db(), "zhang")) EXPECT_EQ(n.IsPop, 0);

    // btnSh is looked up under mmCKJH; the result lists the item and then its control, in tree
    // order.
    grant({keyOf("mmCKJH"), keyOf("btnSh", "mmCKJH")});
    QStringList granted;
    for (const TNoteRecord& n : loadRights(db(), "zhang"))
        if (n.IsPop) granted << n.ModuleEnName;
    EXPECT_EQ(granted, (QStringList{"mmCKJH", "btnSh"}));
}

TEST_P(RightsTest, SavingRightsIsAllOrNothing)
{
    const int failing = keyOf("mmSXCH");
    // SQLite can abort inside a trigger body with RAISE, while PostgreSQL needs a plpgsql function
    // for the trigger to call.
    if (db().isSqlite()) {
        db().exec(QString("CREATE TRIGGER t_fail BEFORE UPDATE ON ZlUserModule WHEN NEW.MainKey=%1 "
                          "BEGIN SELECT RAISE(ABORT, 'boom'); END").arg(failing));
    } else {
        db().exec("CREATE FUNCTION f_fail() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'boom'; END $$ LANGUAGE plpgsql");
        db().exec(QString("CREATE TRIGGER t_fail BEFORE UPDATE ON ZlUserModule FOR EACH ROW WHEN (NEW.MainKey=%1) "
                          "EXECUTE FUNCTION f_fail()").arg(failing));
    }
    QList<RightTick> ticks;
    for (const TNoteRecord& n : loadRights(db(), "zhang")) ticks.append({n.MainKey, true});
    // Every row is ticked, so the update of the mmSXCH row fires the trigger and the save throws
    // DbError.
    EXPECT_THROW(saveRights(db(), "admin", "zhang", ticks), db::DbError);
    // All ticks are still 0, so the updates made before the failing row were rolled back too.
    for (const TNoteRecord& n : loadRights(db(), "zhang")) EXPECT_EQ(n.IsPop, 0) << n.ModuleEnName.toStdString();
}

INSTANTIATE_ON_BOTH_ENGINES(RightsTest);

} // namespace
