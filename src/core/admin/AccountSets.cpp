/*
 * Manages the embedded engine's account sets as SQLite files in a data directory, together with
 * their rows in the catalogue table MultiDBTable. Names pass accountSetNameRefusal before becoming
 * file paths, and accountSetPath returns an empty string for a refused name, which callers must
 * treat as missing. Creation snapshots the template into a dot-prefixed scratch file, writes the
 * catalogue row in an open transaction, renames the copy into place and removes it again if the
 * commit fails. Deletion checks the password, links or copies the file and its write-ahead log
 * into Backup/, removes the row, and only then removes the original.
 */
#include "admin/AccountSets.h"

#include "common/OperatorCommon.h"
#include "db/schema/AccountSetFiles.h"
#include "db/schema/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <unistd.h>

namespace kv::admin {

namespace {

// Counted in QChar units of the trimmed name, so 64 Chinese characters fit, but a character
// outside the Basic Multilingual Plane counts as two.
constexpr int kNameMaxChars = 64;

// toStdString yields UTF-8, so whoever shows e.what() must decode it as UTF-8, as
// saveCounterSettings does.
std::runtime_error failure(const QString& message) { return std::runtime_error(message.toStdString()); }

// A name in data/ that no account set can carry (it starts with "."), for files being
// written or removed.
QString scratchPath(const QString& dataDir, const char* suffix)
{
    // Relies on dataDir ending in '/', as dataDirOf returns it. A fresh UUID per call keeps two
    // simultaneous creations from writing the same scratch file; for example,
    // data/.<uuid>.db.part.
    return dataDir + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1String(suffix);
}

// Removes a scratch file on every path out unless released.
class ScratchFile {
public:
    explicit ScratchFile(QString path) : m_path(std::move(path)) {}
    ~ScratchFile()
    {
        if (!m_path.isEmpty()) QFile::remove(m_path);
    }
    const QString& path() const { return m_path; }
    // Called once the file has been renamed to its final name, so the destructor no longer removes
    // it; an empty path is the released state.
    void release() { m_path.clear(); }

private:
    QString m_path;
};

// A transaction-consistent copy of a closed or open SQLite file, read without writing to it.
void snapshotSqlite(const QString& source, const QString& target)
{
    // Each call registers its own connection name, so it cannot clash with the application's
    // connections or with another snapshot running at the same time.
    const QString name = QStringLiteral("kv_snapshot_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString error;
    {
        QSqlDatabase h = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        h.setDatabaseName(source);
        // The read-only open leaves the source untouched, and the 30-second busy timeout waits for
        // a writer's lock instead of failing at once.
        h.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=30000"));
        if (!h.open()) {
            error = h.lastError().text();
        } else {
            QSqlQuery q(h);
            // VACUUM INTO writes a compacted, transaction-consistent copy into a new file and
            // fails if that file already holds data, which the unique scratch name avoids.
            if (!q.prepare(QStringLiteral("VACUUM INTO ?"))) error = q.lastError().text();
            else {
                q.addBindValue(target);
                if (!q.exec()) error = q.lastError().text();
            }
        }
        h.close();
    }
    // Runs after the block so the QSqlQuery and the QSqlDatabase handle are already destroyed;
    // removing a connection still in use makes Qt warn and leaks it.
    QSqlDatabase::removeDatabase(name);
    // Throws only after the connection is removed; a partly written target is left for the
    // caller's ScratchFile to delete.
    if (!error.isEmpty()) throw failure(error.trimmed());
    // Only the owner reads a set; the copy is renamed into place next, so it must be on
    // disk before its name is.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile f(target);
    // The copy is reopened only to be fsynced, and a failed open or fsync throws.
    if (!f.open(QIODevice::ReadWrite) || ::fsync(f.handle()) != 0) throw failure(QStringLiteral("无法写入账套文件：") + f.errorString());
}

void removeSidecars(const QString& path)
{
    // Deletes SQLite's log, shared-memory index and rollback journal beside a file; a suffix with
    // no file is skipped silently, because the result of QFile::remove is ignored.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
}

} // namespace

QString dataDirOf(const QString& appDir)
{
    QString d = appDir;
    // Adds a slash only when it is missing, so "/opt/app" and "/opt/app/" both give
    // "/opt/app/data/". The result always ends in '/', and the path builders below append to it
    // directly.
    if (!d.endsWith(QLatin1Char('/'))) d += QLatin1Char('/');
    return d + QStringLiteral("data/");
}

QString accountSetPath(const QString& dataDir, const QString& name)
{
    // A refused name gives an empty path instead of throwing. For example, " Shop A " gives
    // dataDir + "Shop A.db".
    if (accountSetNameRefusal(name)) return {};
    return dataDir + name.trimmed() + QStringLiteral(".db");
}

QString catalogPath(const QString& dataDir) { return dataDir + QString::fromUtf8(db::schema::kCatalogFile); }

QString templatePath(const QString& dataDir) { return dataDir + QString::fromUtf8(db::schema::kTemplateFile); }

std::unique_ptr<db::Database> openEmbeddedCatalog(const QString& dataDir)
{
    const QString path = catalogPath(dataDir);
    // Checked before opening so that a missing catalogue gets its own message instead of a driver
    // error.
    if (!QFileInfo(path).isFile()) throw failure(QStringLiteral("账套管理文件不存在，不能启动应用程序！请您与软件开发商联系。"));
    try {
        return db::Database::openSqlite(path, db::Database::OpenMode::MustExist);
    } catch (const db::DbError& e) {
        // The DbError is rethrown as runtime_error so callers catch one type, with the driver's
        // message after the prefix.
        throw failure(QStringLiteral("连接失败：") + e.message());
    }
}

QList<AccountSetRow> listAccountSets(db::Database& catalog)
{
    QList<AccountSetRow> out;
    // The columns are aliased and then read back by those aliases. Rows are ordered by DBData,
    // with ties broken by DBName.
    const auto rows = catalog.rows(QStringLiteral("SELECT DBName AS 账套名称, DBData AS 建日时间, DBNote AS 账套说明 "
                                                  "FROM MultiDBTable ORDER BY DBData, DBName"));
    for (const db::Row& r : rows)
        out.append({r.text(QStringLiteral("账套名称")), r.text(QStringLiteral("建日时间")), r.text(QStringLiteral("账套说明"))});
    return out;
}

bool isRegisteredAccountSet(db::Database& catalog, const QString& name)
{
    // Compares the trimmed name with SQL "="; several rows with the same name still count as
    // registered.
    return catalog.scalar(QStringLiteral("SELECT COUNT(*) FROM MultiDBTable WHERE DBName = :sName"),
                          {{QStringLiteral("sName"), name.trimmed()}})
               .toInt()
        > 0;
}

std::optional<QString> accountSetNameRefusal(const QString& name)
{
    const QString n = name.trimmed();
    // Judged after trimming, exactly as accountSetPath builds the file name. '/', '\\' and '..'
    // keep the file inside data/, and a leading '.' keeps it apart from the scratch files.
    bool bad = n.isEmpty() || n.size() > kNameMaxChars || n.startsWith(QLatin1Char('.')) || n.contains(QLatin1String(".."))
        || n.contains(QLatin1Char('/')) || n.contains(QLatin1Char('\\'));
    // Control and format characters such as zero-width marks are refused; once bad is true it
    // stays true through the loop.
    for (QChar c : n) bad = bad || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    if (!bad) return std::nullopt;
    return QStringLiteral("账套名称不能包含“/”、“\\”、“..”或控制字符，不能以“.”开头，且不能超过64个字符，请重新输入。");
}

std::optional<OpenRefusal> openRefusal(bool listEmpty, const QString& name, const QString& dataDir, bool embedded)
{
    // The order of checks decides the message: an empty list comes before a missing selection, and
    // only the embedded engine checks the file. A refused name gives an empty path and is reported
    // as a missing file.
    if (listEmpty) return OpenRefusal{QStringLiteral("当前没有账套信息，不能进入系统。"), true};
    if (name.trimmed().isEmpty()) return OpenRefusal{QStringLiteral("请选择一个账套。"), false};
    if (embedded && !QFileInfo(accountSetPath(dataDir, name)).isFile())
        return OpenRefusal{QStringLiteral("当前选中的账套文件不存在。"), true};
    return std::nullopt;
}

std::optional<NewSetRefusal> newAccountSetRefusal(const QString& dataDir, const QString& name)
{
    const QString n = name.trimmed();
    if (n.isEmpty()) return NewSetRefusal{QStringLiteral("请输入账套名称！"), false};
    const QString upper = n.toUpper();
    // The template's own file name is refused with either extension and in any letter case, since
    // the trimmed name is upper-cased before the comparison.
    if (upper == QLatin1String("ZQSALE.DB") || upper == QLatin1String("ZQSALE.MDB"))
        return NewSetRefusal{QStringLiteral("系统演示账套，不能建立，请重新输入。"), true};
    if (auto refusal = accountSetNameRefusal(n)) return NewSetRefusal{*refusal, true};
    // Only the file is checked here, not the catalogue; a file that appears later still makes
    // createAccountSet's rename fail.
    if (QFileInfo::exists(accountSetPath(dataDir, n))) return NewSetRefusal{QStringLiteral("该账套文件已存在，请重新输入。"), true};
    return std::nullopt;
}

void createAccountSet(db::Database& catalog, const QString& dataDir, const QString& name, const QString& password,
                      const QString& note, const QString& defaultPassword, const QDateTime& created)
{
    const QString n = name.trimmed();
    // Checked again because accountSetPath would otherwise give an empty target, and this function
    // may be called without newAccountSetRefusal.
    if (auto refusal = accountSetNameRefusal(n)) throw failure(*refusal);
    const QString source = templatePath(dataDir);
    if (!QFileInfo(source).isFile()) throw failure(QStringLiteral("模板账套文件不存在：") + QFileInfo(source).fileName());
    const QString target = accountSetPath(dataDir, n);

    // From here on, any throw before release() removes the scratch copy in ScratchFile's
    // destructor.
    ScratchFile copy(scratchPath(dataDir, ".db.part"));
    snapshotSqlite(source, copy.path());
    // The handle returned by openSqlite is a temporary that lives only for this statement, so the
    // copy is closed again before it is renamed.
    db::schema::nameCompany(*db::Database::openSqlite(copy.path()), n);

    // A blank or whitespace-only password falls back to defaultPassword. For example, "  " gives
    // defaultPassword and " abc " gives "abc".
    const QString plain = password.trimmed().isEmpty() ? defaultPassword : password.trimmed();
    // The row is written first but committed only after the file is in place, so a failed rename
    // throws before any commit.
    db::Transaction tx(catalog);
    db::schema::registerAccountSet(catalog, n, plain, note, created);
    // rename never replaces an existing file: a set made meanwhile by someone else stays.
    QFile file(copy.path());
    if (!file.rename(target)) throw failure(QStringLiteral("无法建立账套文件：") + file.errorString());
    copy.release();
    // If the commit throws, the renamed file is removed so that no file is left without its row;
    // the exception is then rethrown unchanged.
    try {
        tx.commit();
    } catch (...) {
        QFile::remove(target);
        throw;
    }
}

bool accountSetPasswordMatches(db::Database& catalog, const QString& name, const QString& password)
{
    const auto row = catalog.firstRow(QStringLiteral("SELECT DBPwd FROM MultiDBTable WHERE DBName=:sName LIMIT 1"),
                                      {{QStringLiteral("sName"), name.trimmed()}});
    // A name with no row gives false instead of throwing; the stored DBPwd is compared by
    // secretMatches with the trimmed password.
    return row && secretMatches(row->rawText(QStringLiteral("DBPwd")), password.trimmed());
}

QString deletedSetPath(const QString& dataDir, const QString& name, const QDateTime& when)
{
    // data/../Backup is resolved to an absolute path. The stamp has one-second resolution, so two
    // deletions of the same name within one second map to the same path, which deleteAccountSet
    // then refuses.
    return QDir(dataDir + QStringLiteral("../Backup")).absoluteFilePath(
        QStringLiteral("%1-已删除-%2.db").arg(name.trimmed(), when.toString(QStringLiteral("yyyyMMdd-hhmmss"))));
}

DeleteOutcome deleteAccountSet(db::Database& catalog, const QString& dataDir, const QString& name, const QString& password,
                               const QDateTime& when, QString* keptAs)
{
    // A name with no catalogue row also ends here as WrongPassword.
    if (!accountSetPasswordMatches(catalog, name, password)) return DeleteOutcome::WrongPassword;
    const QString path = accountSetPath(dataDir, name);
    // An empty path from a refused name, or a missing file, stops here before anything is written.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return DeleteOutcome::FileNotDeleted;
    // A deleted set is moved into Backup/, never destroyed: a wrong choice in the list or a
    // guessed password costs nothing that cannot be brought back.
    const QString kept = deletedSetPath(dataDir, name, when);
    QDir().mkpath(QFileInfo(kept).absolutePath());
    // An earlier kept copy is never overwritten; the mkpath result is not checked, and a missing
    // Backup directory shows up as a failed link and copy.
    if (QFileInfo::exists(kept)) return DeleteOutcome::FileNotDeleted;
    // The write-ahead log may still hold committed pages: it travels with the file under
    // the name SQLite looks for beside the new one.
    const QByteArray from = QFile::encodeName(path), to = QFile::encodeName(kept);
    // link gives the file a second name without copying its bytes. When linking fails, for example
    // across file systems, a full copy is tried.
    if (::link(from.constData(), to.constData()) != 0 && !QFile::copy(path, kept)) return DeleteOutcome::FileNotDeleted;
    // After a hard link the mode belongs to the shared file, so the original in data/ also becomes
    // owner-only.
    QFile(kept).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (QFileInfo::exists(path + QStringLiteral("-wal")) && !QFile::copy(path + QStringLiteral("-wal"), kept + QStringLiteral("-wal"))) {
        QFile::remove(kept);
        return DeleteOutcome::FileNotDeleted;
    }
    // The row is removed in its own transaction. If that fails, the kept copies are removed and
    // the untouched original stays registered.
    try {
        db::Transaction tx(catalog);
        catalog.exec(QStringLiteral("DELETE FROM MultiDBTable WHERE DBName=:sName"), {{QStringLiteral("sName"), name.trimmed()}});
        tx.commit();
    } catch (...) {
        for (const char* suffix : {"", "-wal"}) QFile::remove(kept + QLatin1String(suffix));
        throw;
    }
    // Only now, with the row gone, is the original name removed; after a hard link the data lives
    // on under the kept name.
    QFile::remove(path);
    removeSidecars(path);
    if (keptAs) *keptAs = kept;
    return DeleteOutcome::Deleted;
}

PasswordChangeOutcome changeAccountSetPassword(db::Database& catalog, const QString& name, const QString& oldPassword,
                                               const QString& newPassword, const QString& confirm)
{
    // The confirmation is checked before the old password, so differing new entries are reported
    // even when the old password is wrong; both sides are trimmed.
    if (newPassword.trimmed() != confirm.trimmed()) return PasswordChangeOutcome::NewPasswordsDiffer;
    if (!accountSetPasswordMatches(catalog, name, oldPassword)) return PasswordChangeOutcome::WrongOldPassword;
    // Stores the hash of the trimmed new password; an empty new password is accepted and hashed as
    // it is.
    catalog.exec(QStringLiteral("UPDATE MultiDBTable SET DBPwd=:sPwd WHERE DBName=:sName"),
                 {{QStringLiteral("sPwd"), hashSecret(newPassword.trimmed())}, {QStringLiteral("sName"), name.trimmed()}});
    return PasswordChangeOutcome::Changed;
}

} // namespace kv::admin
