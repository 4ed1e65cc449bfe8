#pragma once
#include "common/RuleResult.h"

#include <QDateTime>
#include <QString>

namespace kv { class Tdm; }

namespace kv::admin {

// Backup, restore and compaction of the current account set. They work on the embedded
// engine's file through SQLite's own interfaces while the connection stays open; a server
// set is looked after on the server, and each says so with the hint below.
enum class Maintenance { Backup, Restore, Compact };
QString serverHint(Maintenance what);

// The chosen backup file with ".db" appended when its lower-case name holds no ".db".
QString backupTargetPath(const QString& chosen);

// "备份当前账套数据": an online copy of the open set into target (never over an existing
// file, mode 0600), logged to SysLog. Refused on a server set (the hint) and when the copy
// fails ("数据备份失败，…" and the reason); a failed copy leaves no file behind.
RuleResult backupAccountSet(Tdm& tdm, const QString& target);

// Where the set as it was before a restore is kept: Backup/<set>-恢复前-<yyyyMMdd-hhmmss>.db.
QString safetyCopyPath(const Tdm& tdm, const QDateTime& when);
// Backup/<set>-<what>-<yyyyMMdd-hhmmss>.db, or with "-2", "-3" … before ".db" when taken.
QString freeBackupPath(const Tdm& tdm, const QString& what, const QDateTime& when);

// "恢复旧的账套数据". Refused on a server set, for a missing file and for a file that is not
// exactly an account set of this program; then asks (key "restore") naming the set and the
// file. On Yes: the open set is copied to safetyCopyPath, the file replaces the set's
// contents through the online backup in one step (the operators and rights of the set are
// kept unless the administrator restores), and the restore is logged in the restored set.
// The caller must then close every window and return to the login: what it shows and
// holds belongs to the set that is gone. keptAs receives the safety copy.
RuleResult restoreAccountSet(Tdm& tdm, const QString& source, const Answers& answers, QString* keptAs = nullptr);

// "压缩整理当前账套": VACUUM on the open set, which rewrites it in one transaction, then the
// write-ahead log is folded back into the file. Refused on a server set; refused at once,
// without waiting, with "系统维护失败。账套正在被其他程序使用，请稍后再试。" while another
// program writes to the set, and with "系统维护失败。" and the reason on any other failure;
// the set is as it was then. Logged to SysLog.
RuleResult compactAccountSet(Tdm& tdm);

} // namespace kv::admin
