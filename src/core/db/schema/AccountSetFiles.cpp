/*
 * Lays out an application directory: the working subfolders, then the default account set, the
 * template and the catalogue in data/, then the reports, Excel templates and manual copied from a
 * resources directory. Each SQLite file is built under a ".creating" name and renamed only when
 * complete, so a failed build leaves nothing at the final path. Anything already present is kept,
 * except manual files, which are replaced when they differ. The returned list names what was
 * created, relative to the application directory. layoutInstalledAppDir runs this with the
 * installed data directory.
 */
#include "db/schema/AccountSetFiles.h"

#include "app/InstallPaths.h"
#include "db/ExclusiveFile.h"

#include "db/schema/Schema.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace kv::db::schema {

namespace {

void removeDatabaseFiles(const QString& path)
{
    // Removes the file together with the write-ahead log, shared-memory and rollback-journal files
    // SQLite may leave beside it.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
}

// Builds the file beside its final place and renames it only when complete.
template<typename Fill>
void createDatabaseFile(const QString& path, Fill fill)
{
    // An existing file at the final path is an error, never overwritten.
    if (QFileInfo::exists(path)) throw DbError(QStringLiteral("文件已存在：%1").arg(path));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw DbError(QStringLiteral("不能建立目录：%1").arg(QFileInfo(path).absolutePath()));
    const QString temp = path + QStringLiteral(".creating");
    // Leftovers from an earlier failed attempt under the same temporary name are removed before
    // building again.
    removeDatabaseFiles(temp);
    try {
        // The business's figures are readable by their owner only; SQLite keeps the mode.
        if (!createPrivateFile(temp)) throw DbError(QStringLiteral("不能建立文件：%1").arg(temp));
        auto db = Database::openSqlite(temp, Database::OpenMode::Create);
        fill(*db);
        // Back to a single file, so the set can be copied as it is.
        db->exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        // The connection is closed before the rename, so no open handle or companion file follows
        // the renamed file.
        db->close();
    } catch (...) {
        // Whatever fails, whether creating the file, opening it or fill, the temporary file and
        // its companions are removed and the error is rethrown.
        removeDatabaseFiles(temp);
        throw;
    }
    // QFile::rename does not replace an existing target, so a file that appeared at the path after
    // the first check is kept and this build is discarded.
    if (!QFile::rename(temp, path)) {
        removeDatabaseFiles(temp);
        throw DbError(QStringLiteral("不能建立文件：%1").arg(path));
    }
}

// Copies the files of fromDir that toDir lacks; with `replace`, also those that differ
// (what the program owns, such as its manual, follows the program; templates a user may
// have edited are never replaced).
bool sameContent(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    // Files of different sizes count as different without being read. A file that cannot be opened
    // also counts as different.
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
    return fa.readAll() == fb.readAll();
}

void copyMissingFiles(const QString& fromDir, const QString& toDir, QStringList& created, const QString& label,
                      bool replace = false)
{
    // A missing or empty source directory copies nothing and is not an error.
    if (fromDir.isEmpty() || !QFileInfo(fromDir).isDir()) return;
    // Absolute, or a relative source directory would be repeated inside the target.
    const QString from = QFileInfo(fromDir).absoluteFilePath();
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // For example, the source "/res/Reports/sales/a.txt" gives "sales/a.txt", which is copied
        // to toDir/sales/a.txt and listed as "Reports/sales/a.txt".
        const QString relative = QDir(from).relativeFilePath(source);
        const QString target = QDir(toDir).filePath(relative);
        if (QFileInfo::exists(target)) {
            if (!replace || sameContent(source, target)) continue;
            // The differing target is removed first because QFile::copy does not overwrite.
            QFile::remove(target);
        }
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(source, target)) throw DbError(QStringLiteral("不能复制文件：%1").arg(source));
        created << label + QLatin1Char('/') + relative;
    }
}

} // namespace

void createSqliteAccountSet(const QString& path)
{
    createDatabaseFile(path, [](Database& db) { createAccountSet(db); });
}

void createSqliteCatalog(const QString& path, const QStringList& accountSets)
{
    createDatabaseFile(path, [&](Database& db) {
        // The catalogue and its registrations are written in one transaction.
        Transaction tx(db);
        createCatalog(db);
        for (const QString& name : accountSets) registerAccountSet(db, name, QString(), QString());
        tx.commit();
    });
}

LayoutResult layoutAppDir(const QString& appDir, const QString& resourcesDir)
{
    LayoutResult result;
    const QDir root(appDir);
    // An existing folder is left alone. Each created folder is listed with a trailing slash, for
    // example "Backup/".
    for (const char* sub : {"data", "Reports", "Excel", "Backup", "GridDB"}) {
        const QString dir = root.filePath(QString::fromLatin1(sub));
        if (QFileInfo(dir).isDir()) continue;
        if (!QDir().mkpath(dir)) throw DbError(QStringLiteral("不能建立目录：%1").arg(dir));
        result.created << QString::fromLatin1(sub) + QLatin1Char('/');
    }
    const QString data = root.filePath(QStringLiteral("data"));
    const QString defaultSet = QString::fromUtf8(kDefaultAccountSet);
    // Any file already in data/ is skipped, so running this again over an existing install keeps
    // its account sets. Created files are listed as "data/<name>".
    auto ensure = [&](const QString& file, auto create) {
        const QString path = QDir(data).filePath(file);
        if (QFileInfo::exists(path)) return;
        create(path);
        result.created << QStringLiteral("data/") + file;
    };
    ensure(defaultSet + QStringLiteral(".db"), [](const QString& p) { createSqliteAccountSet(p); });
    ensure(QString::fromLatin1(kTemplateFile), [](const QString& p) { createSqliteAccountSet(p); });
    // The new catalogue registers only the default set.
    ensure(QString::fromLatin1(kCatalogFile), [&](const QString& p) { createSqliteCatalog(p, {defaultSet}); });
    if (!resourcesDir.isEmpty()) {
        const QDir res(resourcesDir);
        copyMissingFiles(res.filePath(QStringLiteral("Reports")), root.filePath(QStringLiteral("Reports")), result.created,
                         QStringLiteral("Reports"));
        copyMissingFiles(res.filePath(QStringLiteral("Excel")), root.filePath(QStringLiteral("Excel")), result.created,
                         QStringLiteral("Excel"));
        copyMissingFiles(res.filePath(QStringLiteral("manual")), root.filePath(QStringLiteral("manual")), result.created,
                         QStringLiteral("manual"), true);
    }
    return result;
}

void layoutInstalledAppDir(const QString& appDir)
{
    const QString shipped = app::installedDataDirectory();
    // With no installed data directory, nothing is done, not even the folders.
    if (!shipped.isEmpty()) layoutAppDir(appDir, shipped);
}

} // namespace kv::db::schema
