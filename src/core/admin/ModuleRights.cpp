/*
 * Reads an operator's module rights from ZlUserModule for menus and windows. menuRights gives the
 * form rows, each allowed only when CanPop is 1. menuItemStates matches menu item names against
 * those rows. deniedControls lists the refused children of one parent window.
 */
#include "admin/ModuleRights.h"

namespace kv::admin {

QList<ModuleRight> menuRights(db::Database& db, const QString& userCode)
{
    QList<ModuleRight> out;
    const auto rows = db.rows(QStringLiteral("SELECT ModuleEnName, CanPop FROM ZlUserModule WHERE UserCode=:sCode AND IfForm=:bForm"),
                              {{QStringLiteral("sCode"), userCode.trimmed()}, {QStringLiteral("bForm"), 1}});
    for (const db::Row& r : rows) out << ModuleRight{r.text(QStringLiteral("ModuleEnName")), r.integer(QStringLiteral("CanPop")) == 1};
    return out;
}

QHash<QString, bool> menuItemStates(const QStringList& items, const QList<ModuleRight>& rights)
{
    QHash<QString, bool> out;
    for (const QString& item : items) {
        // Names match without regard to case; when two rights share a name the later one wins, and
        // an item with no matching right gets no entry at all.
        for (const ModuleRight& r : rights)
            if (item.compare(r.name, Qt::CaseInsensitive) == 0) out.insert(item, r.allowed);
    }
    return out;
}

QStringList deniedControls(db::Database& db, const QString& userCode, const QString& parentName)
{
    QStringList out;
    // The subquery finds this operator's MainKey for the parent; the rows hanging under it are its
    // controls, and only those with CanPop 0 are returned.
    const auto rows = db.rows(
        QStringLiteral("SELECT ModuleEnName, CanPop FROM ZlUserModule WHERE UserCode=:sCode AND UpKey IN "
                       "(SELECT MainKey FROM ZlUserModule WHERE UserCode=:sCode AND ModuleEnName=:sParent)"),
        {{QStringLiteral("sCode"), userCode.trimmed()}, {QStringLiteral("sParent"), parentName}});
    for (const db::Row& r : rows)
        if (r.integer(QStringLiteral("CanPop")) == 0) out << r.text(QStringLiteral("ModuleEnName"));
    return out;
}

} // namespace kv::admin
