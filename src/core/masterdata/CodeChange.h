#pragma once
#include "db/Database.h"
#include "masterdata/MasterKind.h"

#include <QList>
#include <QString>
#include <optional>

namespace kv::masterdata {

struct CodeColumn {
    QString table;
    QString column;
};

// Every column of the account set that holds a code of that kind, the master table last:
// goods codes in every bill line table and the stock rows; partner codes in the trade
// bills, receipts, payments, opening balances (UnitCode) and advance bills (CusCode);
// employee numbers only in the employee table, since bills keep the handler's name.
QList<CodeColumn> codeColumns(MasterKind kind);

// Writes the new code into every column of codeColumns in one transaction; throws
// db::DbError and then leaves every table as it was.
void rewriteCode(db::Database& db, MasterKind kind, const QString& oldCode, const QString& newCode);

// The "..." command of a record dialog: asks for the new code ("编码修改"), refuses one in
// use, asks before rewriting bills (goods and partners), rewrites and reports. Returns the
// new code (trimmed) when it was written; nullopt when the user stopped or it failed.
std::optional<QString> ChangeCode(db::Database& db, MasterKind kind, const QString& oldCode);

} // namespace kv::masterdata
