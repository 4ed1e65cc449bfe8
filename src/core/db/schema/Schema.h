#pragma once
#include "db/Database.h"

#include <QDateTime>

namespace kv::db::schema {

// Creates every table, key and index of an account set in an empty database, in one
// transaction, and the seed rows: the administrator "admin" with an empty password
// (stored hashed), the ZlFunModule catalogue made from the main menu, the
// administrator's rights (all granted) and the schema version.
void createAccountSet(Database& db);
// Only the tables, keys and indexes of an account set, without any row: for copying a
// whole set into an empty database. Runs inside the caller's transaction when there is one.
void createAccountSetTables(Database& db);
// A new set's company row, named after the set until the owner names the company, so the
// start-up, the settings window and printed forms have one to show. A set that has a
// company row keeps it.
void nameCompany(Database& db, const QString& setName);

// Creates the catalogue of account sets (MultiDBTable) in an empty database.
void createCatalog(Database& db);

// Version of the schema this program writes; kept in SysVersion of the account set.
int schemaVersion();

// The administrator every account set carries.
inline constexpr const char* kAdminCode = "admin";
QString adminName(); // "超级管理员"

// The password stored for an account set created without one. It is shown to the
// user in the new-set dialog and the password prompts, so it is no secret.
QString defaultAccountSetPassword();

// Adds an account set to the catalogue: DBData is the creation time (now by the
// program's clock when invalid) as "yyyy-MM-dd hh:mm:ss", DBPwd the PasswordHash hash
// of password (the default password when it is empty). Throws DbError when the name
// is already registered.
void registerAccountSet(Database& catalog, const QString& name, const QString& password, const QString& note,
                        const QDateTime& created = {});
// The same with a password hash already made (a set moved between engines keeps its
// password); created is the stored DBData text, now when empty.
void registerAccountSetHashed(Database& catalog, const QString& name, const QString& passwordHash, const QString& note,
                              const QString& created);

// Names an account set may carry as a database (and file) name: letters, digits,
// underscore and CJK characters, at most 63 bytes in UTF-8.
bool isValidDatabaseName(const QString& name);
// The name as a double-quoted SQL identifier, for CREATE DATABASE and the like.
QString quoteIdentifier(const QString& name);

} // namespace kv::db::schema
