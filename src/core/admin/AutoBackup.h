#pragma once
#include <QDateTime>
#include <QString>

namespace kv::app { class Settings; }

namespace kv::admin {

// Where the automatic backup on leaving the program goes, if anywhere.
struct AutoBackupPlan {
    enum class Kind { None, MissingDirectory, Copy };
    Kind kind = Kind::None;
    QString target; // the backup file for Copy
};

// With AutoBackup 1 on an embedded (DBType 326) account set: the file
// "yyyy-mm-dd hh_mm_ss.db" in AutoDir, or in the application's Backup directory when
// AutoDir is empty; MissingDirectory when AutoDir names a directory that does not exist.
AutoBackupPlan planAutoBackup(const app::Settings& settings, const QString& appDir, const QDateTime& now);

} // namespace kv::admin
