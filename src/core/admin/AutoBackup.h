#pragma once
#include <QDateTime>
#include <QString>

namespace kv::app { class Settings; }
namespace kv::db { class Database; }

namespace kv::admin {

// Where the automatic backup on leaving the program goes, if anywhere.
struct AutoBackupPlan {
    enum class Kind { None, MissingDirectory, Copy };
    Kind kind = Kind::None;
    QString target; // the backup file for Copy
};

// How many automatic backups of one account set a directory keeps; older ones go.
inline constexpr int kAutoBackupsKept = 10;

// With AutoBackup 1 on an embedded (DBType 326) account set: the file
// "<set> yyyy-mm-dd hh_mm_ss.db" in AutoDir, or in the application's Backup directory when
// AutoDir is empty; MissingDirectory when AutoDir names a directory that does not exist.
// The set's name keeps the backups of several sets in one directory apart.
AutoBackupPlan planAutoBackup(const app::Settings& settings, const QString& appDir, const QString& setName,
                              const QDateTime& now);

// Copies the open set to plan.target (online backup, mode 0600, never over a file) and
// then removes the oldest automatic backups of the same set in that directory beyond
// kAutoBackupsKept. Throws db::DbError when the copy fails; nothing is removed then.
void runAutoBackup(db::Database& db, const AutoBackupPlan& plan, const QString& setName);

} // namespace kv::admin
