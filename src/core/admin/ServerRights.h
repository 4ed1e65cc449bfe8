#pragma once
#include "db/Database.h"
#include "db/schema/ServerSets.h"

namespace kv::admin {

// Rights the database server itself enforces on a server account set, so that an
// operator who reaches the server outside the program (psql with their own login) can do
// no more than the program lets every operator do: work with the business tables, add to
// the operation log, read their rights. Nobody but the administrator writes the operator
// and rights tables, nobody changes or erases the log rows or writes one in another
// operator's name, no login but the owner reads a password or answer hash (the server
// compares them, StoredSecrets.h), and no operator creates, alters or drops anything.
//
// Roles, all named after the set:
//   <set>_owner  owns the database, its schema and tables (schema changes only; no login)
//   <set>_app    the data rights every operator needs (no login)
//   <set>_admin  <set>_app plus writing the operator and rights tables (no login)
//   <set>_op_<operator code>  one login per operator, in <set>_app (admin: <set>_admin),
//                with a SCRAM password equal to the operator's password.
//   <set>_read   reading the business tables and nothing else (no login): the web pages'
//                connection takes it (SET ROLE), so a page can write nothing whatever it sends.
struct ServerRoles {
    QString owner;
    QString app;
    QString admin;
    QString operatorPrefix;
    QString reader;
    QString operatorRole(const QString& code) const { return operatorPrefix + code; }
};
ServerRoles serverRolesOf(const QString& set);

// Sets the rights up on the set's database (again, after a schema change): run by the
// server's administrator, a superuser or a role that may create roles and owns the
// database. Operators already in ZlUserInfo get their login roles without a password
// until the administrator sets it in the program. One transaction. When the server's
// catalogue database exists, the operators may read its list of sets (and write nothing
// there). Throws db::DbError.
void provisionServerRights(const db::PgOptions& server, const QString& set,
                           const QString& catalog = QString::fromLatin1(db::schema::kServerCatalog));

// The set on this connection has server rights set up.
bool hasServerRights(db::Database& db);

// Gives the operator's login role the password (created when missing), as a SCRAM
// verifier computed here: the password itself never travels to the server. Only the
// administrator's login may do this; the server refuses anyone else.
void setOperatorLogin(db::Database& db, const QString& code, const QString& password);

// The connection is an operator's own server login (not the shared one of the settings).
bool connectedAsOperator(db::Database& db);
// Changes the connected operator's password, proving the old one: the stored hash and the
// login's own SCRAM password, together, through the server's checked function. Throws
// db::DbError.
void changeOwnServerPassword(db::Database& db, const QString& code, const QString& oldPassword, const QString& newPassword);

} // namespace kv::admin
