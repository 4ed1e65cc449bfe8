#include "masterdata/Deletion.h"

namespace kv::masterdata {

QString firstUse(db::Database& db, const QList<UseCheck>& checks, const QVariant& key)
{
    for (const UseCheck& c : checks) {
        QString sql = QStringLiteral("SELECT %2 FROM %1 WHERE %2=:key").arg(c.table, c.column);
        if (!c.condition.isEmpty()) sql += QStringLiteral(" AND (%1)").arg(c.condition);
        if (db.exists(sql + QStringLiteral(" LIMIT 1"), {{QStringLiteral("key"), key}})) return c.message;
    }
    return {};
}

RuleResult deleteMaster(db::Database& db, const DeleteRule& rule, const Answers& answers, const QVariant& checkKey,
                        const QVariant& rowKey)
{
    const QString used = firstUse(db, rule.checks, checkKey);
    if (!used.isEmpty()) return RuleResult::refuse({}, used);
    if (!answers.contains(kAskDelete)) return RuleResult::ask(kAskDelete, rule.question);
    // While the question was open another client may have started using the row: the
    // checks run again inside the write transaction, and the last statement, which removes
    // the row itself, must find it.
    db::Transaction t(db);
    if (!db.isSqlite()) {
        // SQLite's write lock already keeps other writers out; on the server the tables the
        // checks read are locked against writes until the delete commits, and taking the
        // lock waits for any bill still being saved into them.
        QStringList tables;
        for (const UseCheck& c : rule.checks)
            if (!tables.contains(c.table)) tables << c.table;
        if (!tables.isEmpty()) db.exec(QStringLiteral("LOCK TABLE %1 IN SHARE MODE").arg(tables.join(QStringLiteral(", "))));
    }
    const QString usedNow = firstUse(db, rule.checks, checkKey);
    if (!usedNow.isEmpty()) return RuleResult::refuse({}, usedNow);
    int removed = 0;
    for (const QString& sql : rule.statements) removed = db.exec(sql, {{QStringLiteral("key"), rowKey.isValid() ? rowKey : checkKey}});
    if (removed == 0) return RuleResult::refuse({}, QStringLiteral("该记录已被删除，请刷新后再试。"));
    t.commit();
    return RuleResult::ok();
}

} // namespace kv::masterdata
