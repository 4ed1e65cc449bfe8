#pragma once
#include "db/Database.h"

#include <QHash>
#include <QList>
#include <QString>

namespace kv::admin {

// One right of an operator: the guarded item or control and whether it is allowed.
struct ModuleRight {
    QString name;
    bool allowed = false;
};

// The operator's rights to main-menu items (IfForm 1), in the order read, then a denying
// right for every guarded item without a row of the operator's (allowing for the
// administrator).
QList<ModuleRight> menuRights(db::Database& db, const QString& userCode);

// What MenuPop does to the given menu items: for every item (in menu order) and every right
// (in the order read) with the same name ignoring case, the item is enabled when the right
// allows it; a later right overrides an earlier one. Items without a right are absent from
// the result and keep their designed state. Keys are the items as given.
QHash<QString, bool> menuItemStates(const QStringList& items, const QList<ModuleRight>& rights);

// The controls of the window opened by parentName that the operator may not use
// (ModuleIfTrue): the names of the rights with CanPop 0 below that item, and the item's
// guarded controls without a row of the operator's (none for the administrator).
QStringList deniedControls(db::Database& db, const QString& userCode, const QString& parentName);

} // namespace kv::admin
