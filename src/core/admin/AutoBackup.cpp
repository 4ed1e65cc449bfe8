/*
 * Decides where the automatic backup goes, then makes the copy and prunes older copies.
 * planAutoBackup only builds a path from the settings, the set name and the time, while
 * runAutoBackup copies the open database there and keeps at most kAutoBackupsKept backups of that
 * set. The caller handles the None and MissingDirectory kinds; runAutoBackup reads only
 * plan.target.
 */
#include "admin/AutoBackup.h"

#include "app/Settings.h"
#include "db/SqliteBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kv::admin {

namespace {

// Fixed-width fields, largest unit first, so that file names sort in time order; the pattern in
// runAutoBackup must match this format.
const QString kStampFormat = QStringLiteral("yyyy-MM-dd hh_mm_ss");

} // namespace

AutoBackupPlan planAutoBackup(const app::Settings& settings, const QString& appDir, const QString& setName,
                              const QDateTime& now)
{
    AutoBackupPlan plan;
    // Gives Kind::None with an empty target when backup is off or dbType is not 326.
    if (!settings.autoBackup() || settings.dbType() != 326) return plan;
    const QString name = setName.trimmed() + QLatin1Char(' ') + now.toString(kStampFormat) + QStringLiteral(".db");
    QString dir = QDir(appDir).filePath(QStringLiteral("Backup"));
    const QString autoDir = settings.autoBackupDir().trimmed();
    if (!autoDir.isEmpty()) {
        // A configured directory that is missing is reported, not created; only the default Backup
        // directory gets created by runAutoBackup's mkpath.
        if (!QFileInfo(autoDir).isDir()) {
            plan.kind = AutoBackupPlan::Kind::MissingDirectory;
            return plan;
        }
        dir = autoDir;
    }
    plan.kind = AutoBackupPlan::Kind::Copy;
    plan.target = QDir(dir).filePath(name);
    return plan;
}

void runAutoBackup(db::Database& db, const AutoBackupPlan& plan, const QString& setName)
{
    const QDir dir = QFileInfo(plan.target).absoluteDir();
    QDir().mkpath(dir.absolutePath());
    db::backupSqliteTo(db, plan.target);
    // Only files this backup names itself: "<set> yyyy-mm-dd hh_mm_ss.db". The stamp sorts
    // by time, so the name order is the age order.
    const QRegularExpression own(QStringLiteral("^") + QRegularExpression::escape(setName.trimmed())
                                 + QStringLiteral(" \\d{4}-\\d{2}-\\d{2} \\d{2}_\\d{2}_\\d{2}\\.db$"));
    QStringList mine;
    for (const QString& f : dir.entryList(QDir::Files, QDir::Name))
        if (own.match(f).hasMatch()) mine << f;
    while (mine.size() > kAutoBackupsKept) QFile::remove(dir.filePath(mine.takeFirst()));
}

} // namespace kv::admin
