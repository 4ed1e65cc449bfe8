#include "session/SysLog.h"

#include "app/AppContext.h"

namespace kv::admin {

void writeSysLog(db::Database& db, const QString& userName, const QString& note)
{
    // sUserName and sNote are 50 characters wide; a long note keeps its beginning.
    // Nothing reads the count: on a server the row travels with the next statement or the COMMIT.
    db.execDeferred(QStringLiteral("INSERT INTO SysLog(dDate, sUserName, sNote) VALUES(:dDate, :sUserName, :sNote)"),
            {{QStringLiteral("dDate"), app::Clock::now()},
             {QStringLiteral("sUserName"), userName.left(50)},
             {QStringLiteral("sNote"), note.left(50)}});
}

int clearSysLog(db::Database& db, const QString& userName)
{
    db::Transaction t(db);
    const int removed = db.exec(QStringLiteral("DELETE FROM SysLog"));
    // An emptied log would hide who emptied it.
    writeSysLog(db, userName, QStringLiteral("清空系统日志：删除 %1 条记录").arg(removed));
    t.commit();
    return removed;
}

} // namespace kv::admin
