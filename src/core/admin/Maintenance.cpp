/*
 * Backs up, restores and compacts an account set, and only a SQLite set. On a server set, each of
 * them refuses with the serverHint text instead. A restore runs these steps in order: checks of
 * the file, a confirmation through the "restore" answer, a lock in the Backup directory, a safety
 * copy of the current set, and then the replacement. Compaction turns off SQLite's busy wait for
 * the VACUUM and sets it back afterwards. Each success writes one SysLog line under the current
 * operator's name.
 */
#include "admin/Maintenance.h"

#include "session/SysLog.h"
#include "db/SqliteBackup.h"
#include "db/schema/SqliteRestore.h"
#include "session/RestoreLeftovers.h"
#include "session/Tdm.h"
#include "db/schema/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kv::admin {

namespace {

QString who(const Tdm& tdm) { return tdm.currentOperator.name; }

// An empty field name makes these refusals belong to no single field.
RuleResult refuse(const QString& message) { return RuleResult::refuse(QString(), message); }

const QString kSetBusyText = QStringLiteral("系统维护失败。账套正在被其他程序使用，请稍后再试。");

} // namespace

// Compact leaves the switch and gets the compaction hint from the final return.
QString serverHint(Maintenance what)
{
    switch (what) {
    case Maintenance::Backup:
        return QStringLiteral("提示：网络版请联系管理员在服务器端的帐套管理程序中备份帐套信息。");
    case Maintenance::Restore:
        return QStringLiteral("提示：网络版请联系管理员在服务器端的帐套管理程序中做帐套恢复。");
    case Maintenance::Compact:
        break;
    }
    return QStringLiteral("提示：网络版请联系管理员在服务器端的帐套管理程序中做帐套优化。");
}

// The test for ".db" ignores case and looks anywhere in the name: "set.DB" is kept as it is, while
// "set" becomes "set.db".
QString backupTargetPath(const QString& chosen)
{
    return chosen.toLower().contains(QLatin1String(".db")) ? chosen : chosen + QStringLiteral(".db");
}

RuleResult backupAccountSet(Tdm& tdm, const QString& target)
{
    if (!tdm.con().isSqlite()) return refuse(serverHint(Maintenance::Backup));
    try {
        db::backupSqliteTo(tdm.con(), target);
    } catch (const db::DbError& e) {
        // The fixed hint comes first and the database's own message is appended to it.
        return refuse(QStringLiteral("数据备份失败，可能指定目录下已存在相同文件名的数据文件。") + e.message());
    }
    writeSysLog(tdm.con(), who(tdm), QStringLiteral("备份账套到 ") + QFileInfo(target).fileName());
    return RuleResult::ok();
}

// The stem is Backup/<set>-<what>-<yyyyMMdd-hhmmss>. When stem.db exists, stem-2.db, stem-3.db and
// so on are tried until a name is free.
QString freeBackupPath(const Tdm& tdm, const QString& what, const QDateTime& when)
{
    const QString stem = QDir(tdm.appDir).filePath(QStringLiteral("Backup/%1-%2-%3")
                                                       .arg(tdm.currentAccountSet.trimmed(), what, when.toString(QStringLiteral("yyyyMMdd-hhmmss"))));
    QString path = stem + QStringLiteral(".db");
    for (int i = 2; QFileInfo::exists(path); ++i) path = stem + QStringLiteral("-%1.db").arg(i);
    return path;
}

QString safetyCopyPath(const Tdm& tdm, const QDateTime& when) { return freeBackupPath(tdm, QStringLiteral("恢复前"), when); }

RuleResult restoreAccountSet(Tdm& tdm, const QString& source, const Answers& answers, QString* keptAs)
{
    db::Database& db = tdm.con();
    if (!db.isSqlite()) return refuse(serverHint(Maintenance::Restore));
    // The file checks come before the question, so a missing or unusable file is refused without
    // asking.
    if (!QFileInfo(source).isFile()) return refuse(QStringLiteral("源文件不存在。"));
    if (const auto refusal = db::accountSetFileRefusal(source)) return refuse(*refusal);
    // The first call returns a question. The caller calls again with "restore" among the answers
    // to go on.
    if (!answers.contains(QStringLiteral("restore")))
        return RuleResult::ask(QStringLiteral("restore"),
                               QStringLiteral("将用备份文件“%1”替换当前账套“%2”的全部数据，替换前的账套会另存到 Backup 目录中。"
                                              "恢复后需要重新登陆。是否继续？")
                                   .arg(QDir::toNativeSeparators(source), tdm.currentAccountSet));
    const QString backupDir = backupDirOf(tdm);
    QDir().mkpath(backupDir);
    RestoreLock lock(backupDir);
    // If the lock cannot be taken, the message tells another restore apart from a Backup directory
    // that cannot be written.
    if (!lock.take())
        return refuse(lock.heldElsewhere() ? QStringLiteral("数据恢复失败：另一个恢复正在进行，请稍后再试。")
                                           : QStringLiteral("数据恢复失败：无法在 Backup 目录中写入。"));
    // What the set held before is kept first, so a wrong file chosen loses nothing.
    const QString kept = safetyCopyPath(tdm, app::Clock::now());
    try {
        db::backupSqliteTo(db, kept);
    } catch (const db::DbError& e) {
        return refuse(QStringLiteral("数据恢复失败，无法先保存当前账套：") + e.message());
    }
    // The administrator code is compared ignoring case. Every other operator makes the last
    // argument true.
    const bool administrator = tdm.currentOperator.code.compare(QLatin1String(db::schema::kAdminCode), Qt::CaseInsensitive) == 0;
    try {
        db::restoreSqliteFrom(db, source, backupDir, !administrator);
    } catch (const db::DbError& e) {
        // When the restore throws, the safety copy made for it is deleted.
        QFile::remove(kept);
        return refuse(QStringLiteral("数据恢复失败，可能数据文件已经被占用，请稍后再试。") + e.message());
    }
    writeSysLog(db, who(tdm), QStringLiteral("从 %1 恢复账套").arg(QFileInfo(source).fileName()));
    if (keptAs) *keptAs = kept;
    return RuleResult::ok();
}

RuleResult compactAccountSet(Tdm& tdm)
{
    db::Database& db = tdm.con();
    if (!db.isSqlite()) return refuse(serverHint(Maintenance::Compact));
    // SQLite cannot VACUUM inside an open transaction, so that case gets the busy answer.
    if (db.inTransaction()) return refuse(kSetBusyText);
    // Another program writing to the set is told at once: compaction takes the write lock
    // once, without the wait an ordinary statement allows, and changes nothing without it.
    db.exec(QStringLiteral("PRAGMA busy_timeout=0"));
    QString error;
    bool busy = false;
    try {
        db.exec(QStringLiteral("VACUUM"));
        // With a reader still on the log, the fold is left for later rather than waited for.
        db.rows(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } catch (const db::DbError& e) {
        error = e.message();
        // Only the low byte of the SQLite result code is kept: an extended code such as 517
        // (BUSY_SNAPSHOT) becomes 5. A state that is not a number gives 0, which is not busy.
        const int code = e.sqlState().toInt() & 0xff;
        busy = code == 5 || code == 6; // SQLITE_BUSY, SQLITE_LOCKED
    }
    // The busy wait is set back to 30000 ms after both success and failure, before any return.
    db.exec(QStringLiteral("PRAGMA busy_timeout=30000"));
    if (busy) return refuse(kSetBusyText);
    if (!error.isEmpty()) return refuse(QStringLiteral("系统维护失败。") + error);
    writeSysLog(db, who(tdm), QStringLiteral("压缩整理账套"));
    return RuleResult::ok();
}

} // namespace kv::admin
