#pragma once
#include "common/RuleResult.h"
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

// Writes the new code into every column of codeColumns in one transaction, refusing (and
// changing nothing) when the new code is taken or the record is gone by then; throws
// db::DbError and then leaves every table as it was.
RuleResult rewriteCode(db::Database& db, MasterKind kind, const QString& oldCode, const QString& newCode);

inline const QString kAskRewriteBills = QStringLiteral("rewriteBills");

// The "..." command of a record dialog, with the new code the dialog asked for: refuses a
// code longer than the column ("编码不能超过<n>个字符。") or one in use ("系统已存在该编码，
// 请输入另一个。"), asks before rewriting the bills of goods and partners
// (kAskRewriteBills), then writes the code (trimmed) everywhere and returns ok. A blank
// code is refused without a message: there is nothing to do. Throws db::DbError.
RuleResult changeCode(db::Database& db, MasterKind kind, const QString& oldCode, const QString& newCode,
                      const Answers& answers = {});
// What the dialog tells once the code changed.
QString codeChangedText(MasterKind kind);

} // namespace kv::masterdata
