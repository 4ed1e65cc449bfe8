#include "db/SqliteBackup.h"

#include "db/SqliteHandle.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sqlite3.h>
#include <unistd.h>

namespace kv::db {

void backupSqliteTo(Database& db, const QString& target)
{
    if (!db.isSqlite()) throw DbError(QStringLiteral("只有单机版账套可以这样备份。"));
    sqlite3* source = sqliteHandle(db);
    if (!source) throw DbError(QStringLiteral("数据库连接已关闭"));
    if (QFileInfo::exists(target)) throw DbError(QStringLiteral("备份文件已经存在：%1").arg(target));
    const QString part = target + QStringLiteral(".part%1").arg(QRandomGenerator::global()->generate());

    sqlite3* dest = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(part).constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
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
    if (!error.isEmpty()) {
        QFile::remove(part);
        throw DbError(error);
    }
    // link() refuses an existing name, so a file that appeared meanwhile is kept.
    const QByteArray from = QFile::encodeName(part), to = QFile::encodeName(target);
    const bool moved = ::link(from.constData(), to.constData()) == 0;
    const int linkError = errno;
    QFile::remove(part);
    if (!moved)
        throw DbError(linkError == EEXIST ? QStringLiteral("备份文件已经存在：%1").arg(target)
                                          : QString::fromLocal8Bit(strerror(linkError)));
}

} // namespace kv::db
