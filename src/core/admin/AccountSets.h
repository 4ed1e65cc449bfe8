#pragma once
#include "db/Database.h"

#include <QDateTime>
#include <QList>
#include <memory>
#include <optional>

namespace kv::admin {

// The account sets of the embedded engine are files in the data folder of the application
// directory: data/<name>.db, listed in the catalogue data/MultiDB.db; new sets start as a
// copy of the template data/zqSale.db. On the server they are databases listed in the
// catalogue database, which only the server's administration tool changes.
QString dataDirOf(const QString& appDir);                          // appDir + "data/"
QString accountSetPath(const QString& dataDir, const QString& name); // data/<trimmed name>.db
QString catalogPath(const QString& dataDir);
QString templatePath(const QString& dataDir);

// Opens the embedded catalogue; throws std::runtime_error with the message to show.
std::unique_ptr<db::Database> openEmbeddedCatalog(const QString& dataDir);

struct AccountSetRow {
    QString name;    // 账套名称
    QString created; // 建日时间
    QString note;    // 账套说明
};
QList<AccountSetRow> listAccountSets(db::Database& catalog);
// The catalogue lists a set of exactly this (trimmed) name.
bool isRegisteredAccountSet(db::Database& catalog, const QString& name);

// An account-set name becomes a file name and a database name: nullopt when it may, the
// message to show when it may not (separators, "..", a leading ".", control characters,
// more than 64 characters).
std::optional<QString> accountSetNameRefusal(const QString& name);

// "登陆当前账套": nullopt when the set can be opened; embedded says whether its file is checked.
struct OpenRefusal {
    QString message;
    bool error = false; // shown with ShowError rather than ShowWarning
};
std::optional<OpenRefusal> openRefusal(bool listEmpty, const QString& name, const QString& dataDir, bool embedded);

// The checks of "确定(&Y)" in the new-set dialog before anything is written (empty name,
// the template's own name, a name that cannot be a file, an existing file).
struct NewSetRefusal {
    QString message;
    bool selectName = false; // select the name's text; otherwise focus the empty field
};
std::optional<NewSetRefusal> newAccountSetRefusal(const QString& dataDir, const QString& name);

// Creates data/<name>.db as a consistent copy of the template and its catalogue row in
// one step: the copy is written under a temporary name and renamed into place only when
// complete, and a failing row removes it again. DBPwd is the hash of the trimmed password,
// or of defaultPassword when it is empty. Throws std::runtime_error (DbError for the
// catalogue) with the reason; nothing is left behind then.
void createAccountSet(db::Database& catalog, const QString& dataDir, const QString& name, const QString& password,
                      const QString& note, const QString& defaultPassword, const QDateTime& created);

// The set's password (trimmed) matches the stored hash.
bool accountSetPasswordMatches(db::Database& catalog, const QString& name, const QString& password);

enum class DeleteOutcome { Deleted, WrongPassword, FileNotDeleted };
// Where a set deleted at `when` is kept: Backup/<name>-已删除-<yyyyMMdd-hhmmss>.db beside data/.
QString deletedSetPath(const QString& dataDir, const QString& name, const QDateTime& when);
// Checks the password, then takes the set out of the catalogue and moves its file (and
// write-ahead log) into Backup/ (deletedSetPath, mode 0600): the file leaves data/ only once
// the row is gone, and nothing is destroyed. Database errors throw; keptAs receives the path.
DeleteOutcome deleteAccountSet(db::Database& catalog, const QString& dataDir, const QString& name, const QString& password,
                               const QDateTime& when, QString* keptAs = nullptr);

enum class PasswordChangeOutcome { Changed, NewPasswordsDiffer, WrongOldPassword };
PasswordChangeOutcome changeAccountSetPassword(db::Database& catalog, const QString& name, const QString& oldPassword,
                                               const QString& newPassword, const QString& confirm);

} // namespace kv::admin
