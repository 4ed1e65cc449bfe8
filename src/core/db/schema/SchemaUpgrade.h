#pragma once
#include "db/Database.h"
#include "db/DbError.h"

#include <QList>
#include <QStringList>

namespace kv::db::schema {

// What changed in the account-set schema since the first version. A set records the
// version it was made or last upgraded to in SysVersion; opening an older set runs the
// statements of every later step, then creates whatever table or index of the current
// definitions (AccountSetTables.cpp) it still lacks, and records the new version, all in
// one transaction.
//
// To change the schema: change the definitions, then append a step with the next
// version number. Statements (plain SQL both engines run) are for what the definitions
// cannot say: dropping an index a newer one replaces, filling a new column. A new table
// or index needs no statement at all.
struct SchemaStep {
    int version;
    QStringList statements;
};
const QList<SchemaStep>& schemaSteps();

// An older set whose data a new unique index would refuse: the message names the table,
// the columns and the values held more than once. Nothing was changed.
class SchemaUpgradeRefused : public DbError {
public:
    using DbError::DbError;
};

// The version recorded in the set (0 when SysVersion is empty).
int recordedSchemaVersion(Database& db);

// Brings the set to schemaVersion(); does nothing when it is there already (one query).
// Throws SchemaUpgradeRefused, or DbError when the engine refuses a statement (a server
// login without the right to change the schema); the set is then as it was.
void upgradeAccountSet(Database& db);

} // namespace kv::db::schema
