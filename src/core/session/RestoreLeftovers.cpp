#include "session/RestoreLeftovers.h"

#include "session/SysLog.h"
#include "session/Tdm.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace kv::admin {

namespace {

// The names a restore gives what it writes before it is done, and SQLite's files beside them.
bool isRestoreLeftover(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\.restore-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.db"
        "|.+-恢复前-[0-9]{8}-[0-9]{6}(-[0-9]+)?\\.db\\.part[0-9]+)(-journal|-wal|-shm)?$"));
    return pattern.match(name).hasMatch();
}

} // namespace

QString backupDirOf(const Tdm& tdm) { return QDir(tdm.appDir).filePath(QStringLiteral("Backup")); }

QStringList removeRestoreLeftovers(Tdm& tdm)
{
    const QDir dir(backupDirOf(tdm));
    if (!dir.exists()) return {};
    // Taking the lock writes and syncs a file; every opening of a set comes here, and almost
    // always there is nothing to remove, so look first.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    if (std::none_of(names.cbegin(), names.cend(), isRestoreLeftover)) return {};
    RestoreLock lock(dir.path());
    if (!lock.take()) return {};
    QStringList removed;
    for (const QString& name : names)
        if (isRestoreLeftover(name) && QFile::remove(dir.filePath(name))) removed << name;
    if (!removed.isEmpty()) {
        try {
            writeSysLog(tdm.con(), tdm.currentOperator.name, QStringLiteral("删除中断的恢复留下的临时文件 %1 个").arg(removed.size()));
        } catch (const db::DbError&) {
            // A set that cannot be written to now is told nothing; the files are gone all the same.
        }
    }
    return removed;
}

} // namespace kv::admin
