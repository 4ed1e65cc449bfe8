#pragma once
#include "db/Database.h"

#include <QStringList>

namespace kv::test {

// Gives an operator a row in ZlUserModule for every ZlFunModule row, allowed only for the
// modules named (menu items or controls), as the rights window would leave them.
inline void grantRights(db::Database& db, const QString& userCode, const QStringList& allowed)
{
    for (const db::Row& r : db.rows("SELECT MainKey, UpKey, ModuleEnName, ModuleChName, IfForm FROM ZlFunModule")) {
        db.exec("INSERT INTO ZlUserModule (UserCode, MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, CanPop) "
                "VALUES (:u, :k, :up, :en, :ch, :f, :can)",
                {{"u", userCode}, {"k", r.integer("MainKey")}, {"up", r.integer("UpKey")}, {"en", r.text("ModuleEnName")},
                 {"ch", r.text("ModuleChName")}, {"f", r.integer("IfForm")},
                 {"can", allowed.contains(r.text("ModuleEnName"), Qt::CaseInsensitive) ? 1 : 0}});
    }
}

} // namespace kv::test
