#include "admin/AutoBackup.h"

#include "app/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace kv::admin {

AutoBackupPlan planAutoBackup(const app::Settings& settings, const QString& appDir, const QDateTime& now)
{
    AutoBackupPlan plan;
    if (!settings.autoBackup() || settings.dbType() != 326) return plan;
    const QString name = now.toString(QStringLiteral("yyyy-MM-dd hh_mm_ss")) + QStringLiteral(".db");
    QString dir = QDir(appDir).filePath(QStringLiteral("Backup"));
    const QString autoDir = settings.autoBackupDir().trimmed();
    if (!autoDir.isEmpty()) {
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

} // namespace kv::admin
