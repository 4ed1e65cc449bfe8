/*
 * Runs on both database engines and checks how stored operator rights become menu and control
 * states. menuRights reads an operator's rights. menuItemStates turns them into enabled flags, but
 * only for guarded items, so unguarded items keep the state they were designed with.
 * deniedControls lists the controls refused below a window's item. The administrator is granted
 * everything even when no rows exist for it.
 */
#include "DbFixture.h"
#include "OperatorRights.h"

#include "session/ModuleRights.h"

using namespace kv;

namespace {

class ModuleRightsTest : public test::DbTest {};

TEST_P(ModuleRightsTest, MenuRightsEnableExactlyTheGrantedItems)
{
    test::grantRights(db(), "u1", {"mmCKJH", "mmSpInfo"});
    // The code is padded with spaces yet still finds u1's rights, so the operator code is trimmed
    // before lookup.
    const QList<admin::ModuleRight> rights = admin::menuRights(db(), " u1 ");
    ASSERT_FALSE(rights.isEmpty());
    // mmOut is an unguarded item and btnSh is a control; neither should get a key in the result.
    const QHash<QString, bool> states = admin::menuItemStates({"mmCKJH", "mmSXCH", "mmSpInfo", "mmOut", "btnSh"}, rights);
    EXPECT_TRUE(states.value("mmCKJH"));
    EXPECT_TRUE(states.value("mmSpInfo"));
    // A default of true means this only passes if an entry exists and is false, not merely if the
    // key is absent.
    EXPECT_FALSE(states.value("mmSXCH", true));
    // Unguarded items and controls have no menu right: they keep their designed state.
    EXPECT_FALSE(states.contains("mmOut"));
    EXPECT_FALSE(states.contains("btnSh"));
    // The administrator holds every right.
    for (const admin::ModuleRight& r : admin::menuRights(db(), "admin")) EXPECT_TRUE(r.allowed) << qPrintable(r.name);
}

TEST_P(ModuleRightsTest, ALaterRowOverridesAnEarlierOneIgnoringCase)
{
    // Pairs of rows differ only in case and read in order, so the last one decides: mmCKJH ends
    // false and mmSXCH ends true.
    const QList<admin::ModuleRight> rights = {{"MMCKJH", true}, {"mmckjh", false}, {"mmSXCH", false}, {"MmSxCh", true}};
    const auto states = admin::menuItemStates({"mmCKJH", "mmSXCH"}, rights);
    EXPECT_FALSE(states.value("mmCKJH"));
    EXPECT_TRUE(states.value("mmSXCH"));
}

TEST_P(ModuleRightsTest, DeniedControlsAreThoseRefusedUnderTheWindowsItem)
{
    test::grantRights(db(), "u1", {"mmCKJH", "btnAdd", "btnMod"});
    // u1 was granted btnAdd and btnMod only, so the other six controls under mmCKJH come back; the
    // list is sorted so the comparison does not depend on the order returned.
    QStringList denied = admin::deniedControls(db(), "u1", "mmCKJH");
    denied.sort();
    EXPECT_EQ(denied, QStringList({"btnDel", "btnExcel", "btnNoSh", "btnPrint", "btnSh", "btnView"}));
    EXPECT_TRUE(admin::deniedControls(db(), "admin", "mmCKJH").isEmpty());
    // An unknown item yields an empty list rather than an error.
    EXPECT_TRUE(admin::deniedControls(db(), "u1", "mmNoSuchItem").isEmpty());
}

// An operator without a row for a guarded item or control (inserted by hand, or made with
// an older catalogue) is denied it; only the administrator holds rights without rows.
TEST_P(ModuleRightsTest, AMissingRowDeniesExceptForTheAdministrator)
{
    QStringList everything;
    // Every catalogue name is granted first; the deletes below then simulate rows that are
    // missing.
    for (const db::Row& r : db().rows("SELECT ModuleEnName FROM ZlFunModule")) everything << r.text("ModuleEnName");
    test::grantRights(db(), "u1", everything);
    db().exec("DELETE FROM ZlUserModule WHERE UserCode='u1' AND ModuleEnName IN ('mmSXCH', 'btnSh')");
    // admin and u2 are left with no rows at all.
    db().exec("DELETE FROM ZlUserModule WHERE UserCode IN ('admin', 'u2')");
    struct Case { const char* user; bool sxch, ckjh, sh, add; };
    // Expected outcome: u1 loses only the two deleted rights, u2 loses everything, and admin keeps
    // everything despite having no rows.
    const Case cases[] = {{"u1", false, true, false, true}, {"u2", false, false, false, false}, {"admin", true, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        const auto states = admin::menuItemStates({"mmSXCH", "mmCKJH", "mmOut"}, admin::menuRights(db(), c.user));
        // The default of true means a missing key would wrongly read as allowed, so a false
        // expectation proves an explicit denial.
        EXPECT_EQ(states.value("mmSXCH", true), c.sxch);
        EXPECT_EQ(states.value("mmCKJH", true), c.ckjh);
        EXPECT_FALSE(states.contains("mmOut"));
        const QStringList denied = admin::deniedControls(db(), c.user, "mmCKJH");
        // Matching ignores case, so the spelling of the returned control names does not matter.
        EXPECT_EQ(!denied.contains("btnSh", Qt::CaseInsensitive), c.sh);
        EXPECT_EQ(!denied.contains("btnAdd", Qt::CaseInsensitive), c.add);
    }
}

INSTANTIATE_ON_BOTH_ENGINES(ModuleRightsTest);

} // namespace
