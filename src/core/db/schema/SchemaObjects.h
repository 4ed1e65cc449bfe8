#pragma once
#include "db/schema/TableDef.h"

namespace kv::db::schema {

// One object of the account-set schema as an engine creates it: a table or an index.
struct SchemaObject {
    QString name;            // lower case, as both engines report it
    const TableDef* table = nullptr;
    const IndexDef* index = nullptr; // nullptr for the table itself
    QString createIfMissing; // CREATE ... IF NOT EXISTS
};

// Every table and index of the account set in creation order (a table before its indexes,
// headers before their lines).
QList<SchemaObject> accountSetObjects(const Dialect& dialect);

// The expressions an index keys on, as its CREATE INDEX lists them.
QStringList indexExpressions(const IndexDef& index, const Dialect& dialect);

} // namespace kv::db::schema
