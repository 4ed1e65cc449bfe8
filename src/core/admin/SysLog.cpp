#include "admin/SysLog.h"

#include "app/AppContext.h"

namespace kv::admin {

void writeSysLog(db::Database& db, const QString& userName, const QString& note)
{
    // sUserName and sNote are 50 characters wide; a long note keeps its beginning.
    db.exec(QStringLiteral("INSERT INTO SysLog(dDate, sUserName, sNote) VALUES(:dDate, :sUserName, :sNote)"),
            {{QStringLiteral("dDate"), app::Clock::now()},
             {QStringLiteral("sUserName"), userName.left(50)},
             {QStringLiteral("sNote"), note.left(50)}});
}

} // namespace kv::admin
