#pragma once
#include <QList>
#include <QString>

namespace kv::admin {

// One entry of the main menu, in menu order. A heading sits on the menu bar (empty
// parent); an item sits one level below it. Separators carry no name.
struct MenuEntry {
    QString name;       // component name, e.g. "mmCKJH"; the module key of the rights
    QString caption;    // text shown in the menu
    QString parent;     // name of the heading; empty for a heading
    bool hidden = false;
    bool separator = false;
    QString shortcut;   // QKeySequence text, empty for none
    bool guarded = false; // has a ZlFunModule row, so MenuPop enables it by the operator's right

    bool isHeading() const { return parent.isEmpty() && !separator; }
};

// A control inside a guarded window whose right is kept per operator (ZlFunModule row
// with IfForm 0 below the row of the menu item that opens the window).
struct GuardedControl {
    QString name;       // component name, e.g. "btnSh"
    QString caption;    // caption in the rights tree
};

// One row of the ZlFunModule catalogue.
struct FunModuleRow {
    int mainKey = 0;
    int upKey = 0;
    QString enName;
    QString chName;
    int ifForm = 1;
};

// The right to read the web pages for a phone. No menu item carries it: it is a root of
// the rights tree of its own, after the menu's rows, and the web server checks it.
inline const QString kPhoneViewRight = QStringLiteral("mmPhoneView");
inline const QString kPhoneViewCaption = QStringLiteral("手机查看");
// The sales-out controls that let a sale past the customer's credit (limit or terms) and a
// price below the cost price where the settings refuse it.
inline constexpr const char* kCreditOverride = "btnOverCredit";
inline constexpr const char* kBelowCostOverride = "btnBelowCost";
// The right to work the retail counter: a root of its own after the phone right, so the
// rows of sets made before it keep their keys. Its menu item (进销管理) is enabled by it.
inline const QString kCounterRight = QStringLiteral("mmCounter");
inline const QString kCounterCaption = QStringLiteral("收银台");

// The whole main menu: ten headings and every item and separator below them, in order.
const QList<MenuEntry>& mainMenuEntries();

// The entry of a heading or item by name (ignoring case); nullptr when unknown.
const MenuEntry* findMenuEntry(const QString& name);

// The menu item whose rights a window applies when it passes rightsKey to ModuleIfTrue.
// Mostly the same name; a few windows pass a key of their own (the opening-balance
// windows pass "mmYsInit"/"mmYfInit"), which this maps onto their menu item. Ignores
// case; returns rightsKey unchanged when it names no item.
QString menuItemForRightsKey(const QString& rightsKey);

// The guarded controls of the window opened by the item (or by a window passing that
// rights key), in the order they appear in the rights tree; empty for other items.
QList<GuardedControl> guardedControls(const QString& itemName);

// The ZlFunModule catalogue made from the menu: each heading that has guarded items as a
// group row (UpKey 0), those items below it, and each item's guarded controls below the
// item with IfForm 0, then the phone right as a root. Keys count up from 1 in that order,
// so a parent's key is smaller.
QList<FunModuleRow> funModuleRows();

} // namespace kv::admin
