#include "session/ModuleRights.h"

#include "app/MenuCatalog.h"
#include "common/OperatorCommon.h"

#include <algorithm>

namespace kv::admin {

QList<ModuleRight> menuRights(db::Database& db, const QString& userCode)
{
    QList<ModuleRight> out;
    const auto rows = db.rows(QStringLiteral("SELECT ModuleEnName, CanPop FROM ZlUserModule WHERE UserCode=:sCode AND IfForm=:bForm"),
                              {{QStringLiteral("sCode"), userCode.trimmed()}, {QStringLiteral("bForm"), 1}});
    for (const db::Row& r : rows) out << ModuleRight{r.text(QStringLiteral("ModuleEnName")), r.integer(QStringLiteral("CanPop")) == 1};
    // A guarded item the operator has no row for (an operator inserted by hand or from an
    // older catalogue) is denied: a right is granted, never assumed. The administrator
    // keeps every right.
    const bool administrator = isAdminCode(userCode);
    for (const MenuEntry& e : mainMenuEntries()) {
        if (!e.guarded) continue;
        const bool listed = std::any_of(out.cbegin(), out.cend(), [&](const ModuleRight& r) { return r.name.compare(e.name, Qt::CaseInsensitive) == 0; });
        if (!listed) out << ModuleRight{e.name, administrator};
    }
    return out;
}

QHash<QString, bool> menuItemStates(const QStringList& items, const QList<ModuleRight>& rights)
{
    QHash<QString, bool> out;
    for (const QString& item : items) {
        for (const ModuleRight& r : rights)
            if (item.compare(r.name, Qt::CaseInsensitive) == 0) out.insert(item, r.allowed);
    }
    return out;
}

QStringList deniedControls(db::Database& db, const QString& userCode, const QString& parentName)
{
    QStringList out;
    const auto rows = db.rows(
        QStringLiteral("SELECT ModuleEnName, CanPop FROM ZlUserModule WHERE UserCode=:sCode AND UpKey IN "
                       "(SELECT MainKey FROM ZlUserModule WHERE UserCode=:sCode AND ModuleEnName=:sParent)"),
        {{QStringLiteral("sCode"), userCode.trimmed()}, {QStringLiteral("sParent"), parentName}});
    QStringList listed;
    for (const db::Row& r : rows) {
        listed << r.text(QStringLiteral("ModuleEnName"));
        if (r.integer(QStringLiteral("CanPop")) == 0) out << r.text(QStringLiteral("ModuleEnName"));
    }
    // As for menu items: a guarded control without the operator's row is denied.
    if (!isAdminCode(userCode))
        for (const GuardedControl& c : guardedControls(parentName))
            if (!listed.contains(c.name, Qt::CaseInsensitive)) out << c.name;
    return out;
}

} // namespace kv::admin
