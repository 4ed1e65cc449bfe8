#pragma once
#include "common/RuleResult.h"
#include "db/Database.h"

#include <QStringList>
#include <QVariantList>

namespace kv::admin {

// The SQL tool runs what the operator types against the open account set. A query only
// reads; updates run together or not at all; every statement run is logged. Each run has a
// connection of its own, closed after it, and each statement runs alone, as the engine
// divides the text: what is typed can neither outlast the run nor end its transaction.

// The most rows a query brings into the window; the rest are counted, not shown.
inline constexpr int kSqlToolMaxRows = 100000;

struct SqlQueryResult {
    QStringList columns;
    QList<QVariantList> rows;
    bool truncated = false; // more rows than kSqlToolMaxRows
};

// "查询命令": the whole trimmed text as one statement on a read-only connection (SQLite:
// opened read-only, query_only, and an authorizer that lets nothing but reading through;
// PostgreSQL: a read-only transaction), so nothing can change whatever the text says.
// Refused when empty ("SQL命令不能为空。", field "command") and with "查询失败：" + the
// reason: the engine's message, a second statement, or a command that is never run here
// (transaction control, ATTACH/DETACH, PRAGMA, VACUUM, COPY, SET …). Logged.
RuleResult runSqlQuery(db::Database& db, const QString& text, const QString& who, SqlQueryResult* out);

// The statements of the update mode: one per non-empty line, trimmed.
QStringList sqlUpdateStatements(const QString& text);

// "更新命令": refuses an empty text and the commands that would step outside the one
// transaction or the set (as above), naming the line; asks (key "sqlUpdate") "将执行 N 条
// 更新命令…"; then runs every line as one statement in one transaction, each logged, and
// rolls back at the first error, refusing with "更新失败：第 n 行：" + the reason (line set)
// and logging the undone attempt. On SQLite an authorizer refuses what slips past the
// reading of the text (ATTACH, PRAGMA, transaction control) when the engine meets it.
RuleResult runSqlUpdate(db::Database& db, const QString& text, const Answers& answers, const QString& who);

} // namespace kv::admin
