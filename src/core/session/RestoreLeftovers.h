#pragma once
#include <QDir>
#include <QLockFile>
#include <QString>
#include <QStringList>

namespace kv { class Tdm; }

namespace kv::admin {

// Backup/ under the application directory.
QString backupDirOf(const Tdm& tdm);

// Held by a restore from start to end, by any program on this directory: what a restore
// writes in Backup/ is left alone while one runs. A lock whose program has died counts as
// free, however long a restore takes.
class RestoreLock {
public:
    explicit RestoreLock(const QString& backupDir) : m_lock(QDir(backupDir).filePath(QStringLiteral(".restore.lock")))
    {
        m_lock.setStaleLockTime(0);
    }
    bool take() { return m_lock.tryLock(0); }
    // Whether take() failed because another program holds the lock (not for want of rights).
    bool heldElsewhere() const { return m_lock.error() == QLockFile::LockFailedError; }

private:
    QLockFile m_lock;
};

// A restore killed halfway leaves in Backup/ the unfinished copy of the set as it was
// (<set>-恢复前-<time>.db.part<n>, with SQLite's journal) and the scratch copy it checks
// (.restore-<uuid>.db, with what SQLite kept beside it). When no restore is running they
// are removed, and an entry in the open set's SysLog says how many; returns their names.
// Run each time an embedded set is opened.
QStringList removeRestoreLeftovers(Tdm& tdm);

} // namespace kv::admin
