/*
 * Checks the main menu catalogue and the rights rows built from it. The first test walks
 * mainMenuEntries() once. It checks that separators have no name but do have a parent, that names
 * are unique ignoring case, and it tallies headings and items. The second test checks that each
 * window's rights key leads to a guarded menu item with guarded controls. The third checks that
 * funModuleRows() can be built in one pass: every parent key is seen before its children, and the
 * counter right comes last, after the phone-view right.
 */
#include "app/MenuCatalog.h"

#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

using namespace kv::admin;

TEST(MenuCatalog, HoldsTenHeadingsAndEveryItemOnce)
{
    QStringList headings;
    QSet<QString> names;
    int items = 0;
    for (const MenuEntry& e : mainMenuEntries()) {
        if (e.separator) {
            EXPECT_TRUE(e.name.isEmpty());
            EXPECT_FALSE(e.parent.isEmpty());
            continue;
        }
        // Names are lowered before the check, so "MMCKJH" and "mmCKJH" would count as a duplicate;
        // the streamed name shows which entry repeats.
        EXPECT_FALSE(names.contains(e.name.toLower())) << e.name.toStdString();
        names.insert(e.name.toLower());
        // Separators have already been skipped above, so every remaining entry is either a heading
        // or an item.
        if (e.isHeading()) headings << e.caption;
        else ++items;
    }
    EXPECT_EQ(headings, (QStringList{"系统管理", "基础资料", "进销管理", "仓库管理", "财务管理", "明细报表",
                                     "统计报表", "系统帮助", "问题反馈"}));
    EXPECT_EQ(items, 99);
    // ASSERT rather than EXPECT, because the lines below dereference the result; the mixed
    // spellings show that findMenuEntry ignores case.
    ASSERT_NE(findMenuEntry("MMCKJH"), nullptr);
    EXPECT_EQ(findMenuEntry("mmCKJH")->caption, QString("采购入库单管理"));
    EXPECT_EQ(findMenuEntry("N21")->parent, QString("mmWarehouse"));
    EXPECT_TRUE(findMenuEntry("mmLog")->hidden);
    EXPECT_TRUE(findMenuEntry("N19")->hidden);
    EXPECT_FALSE(findMenuEntry("mmOut")->guarded);
}

TEST(MenuCatalog, RightsKeysOfWindowsReachTheirMenuItems)
{
    // Some windows use a rights key that differs from their item's name, e.g. mmYsInit is served
    // by mmYsMoney, and mmCKInfo differs from mmCkInfo only in case.
    EXPECT_EQ(menuItemForRightsKey("mmYsInit"), QString("mmYsMoney"));
    EXPECT_EQ(menuItemForRightsKey("mmYfInit"), QString("mmYfMoney"));
    EXPECT_EQ(menuItemForRightsKey("mmCKInfo"), QString("mmCkInfo"));
    for (const char* key : {"mmSpInfo", "mmCustom", "mmEmp", "mmCKInfo", "mmFeeClass", "mmBank", "mmBankView",
                            "mmViewStock", "mmCKJH", "mmCKTH", "mmSXCH", "mmSXTH", "mmRKDJ", "mmCKDJ", "mmKCPD",
                            "mmCKDB", "mmSXSK", "mmCKFK", "mmSRDJ", "mmZCDJ", "mmYsInit", "mmYfInit", "mmYs",
                            "mmYf", "mmOperMan"}) {
        EXPECT_FALSE(guardedControls(key).isEmpty()) << key;
        const MenuEntry* item = findMenuEntry(menuItemForRightsKey(key));
        ASSERT_NE(item, nullptr) << key;
        EXPECT_TRUE(item->guarded) << key;
    }
    // A detail window key has no guarded controls of its own.
    EXPECT_TRUE(guardedControls("mmCKJHDetail").isEmpty());
}

TEST(MenuCatalog, FunModuleRowsKeepParentsBeforeChildren)
{
    const QList<FunModuleRow> rows = funModuleRows();
    QHash<int, FunModuleRow> byKey;
    int guardedItems = 0;
    for (const MenuEntry& e : mainMenuEntries()) guardedItems += e.guarded ? 1 : 0;
    int itemRows = 0;
    for (const FunModuleRow& r : rows) {
        EXPECT_FALSE(byKey.contains(r.mainKey));
        // Since upKey is always below mainKey and rows arrive in this order, a parent must already
        // be in byKey when its child is read.
        EXPECT_LT(r.upKey, r.mainKey);
        if (r.upKey != 0) {
            ASSERT_TRUE(byKey.contains(r.upKey)) << r.enName.toStdString();
        }
        // ifForm 0 marks a control row, whose parent must be a form row that itself has a parent,
        // so it is an item and not a heading.
        if (r.ifForm == 0) {
            EXPECT_EQ(byKey[r.upKey].ifForm, 1);
            EXPECT_NE(byKey[r.upKey].upKey, 0); // controls hang below an item, not a heading
        } else if (r.upKey != 0 || r.enName == kCounterRight) {
            // The counter's item is a root of its own, after the phone right.
            ++itemRows;
        }
        byKey.insert(r.mainKey, r);
    }
    // Item rows are form rows with a parent, plus the root-level counter row; together they must
    // match the guarded entries one for one.
    EXPECT_EQ(itemRows, guardedItems);
    EXPECT_EQ(rows.last().enName, kCounterRight);
    EXPECT_EQ(rows[rows.size() - 2].enName, kPhoneViewRight);
}
