#include "db/SqliteBackup.h"

#include "db/ExclusiveFile.h"
#include "db/SqliteHandle.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sqlite3.h>

namespace kv::db {

void backupSqliteTo(Database& db, const QString& target)
{
    if (!db.isSqlite()) throw DbError(QStringLiteral("只有单机版账套可以这样备份。"));
    sqlite3* source = sqliteHandle(db);
    if (!source) throw DbError(QStringLiteral("数据库连接已关闭"));
    if (QFileInfo::exists(target)) throw DbError(QStringLiteral("备份文件已经存在：%1").arg(target));
    const QString part = target + QStringLiteral(".part%1").arg(QRandomGenerator::global()->generate());
    // The copy holds every figure of the business: only its owner may read it, from the
    // first byte on (SQLite keeps the mode of a file it opens).
    if (!createPrivateFile(part)) throw DbError(QStringLiteral("无法建立备份文件：%1").arg(part));

    sqlite3* dest = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(part).constData(), &dest, SQLITE_OPEN_READWRITE, nullptr);
    QString error;
    if (rc == SQLITE_OK) {
        sqlite3_backup* b = sqlite3_backup_init(dest, "main", source, "main");
        if (b) {
            rc = sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
            if (rc != SQLITE_DONE) error = QString::fromUtf8(sqlite3_errstr(rc));
        } else {
            error = QString::fromUtf8(sqlite3_errmsg(dest));
        }
    } else {
        error = QString::fromUtf8(dest ? sqlite3_errmsg(dest) : sqlite3_errstr(rc));
    }
    sqlite3_close(dest);
    if (error.isEmpty() && !syncFile(part)) error = QStringLiteral("无法写入备份文件");
    if (!error.isEmpty()) {
        QFile::remove(part);
        throw DbError(error);
    }
    // Never over an existing file: a file that appeared meanwhile is kept.
    const QString published = publishExclusively(part, target);
    if (published == QLatin1String("EEXIST")) throw DbError(QStringLiteral("备份文件已经存在：%1").arg(target));
    if (!published.isEmpty()) throw DbError(published);
}

} // namespace kv::db
