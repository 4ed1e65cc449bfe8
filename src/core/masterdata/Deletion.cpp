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

RuleResult DeleteMaster(db::Database& db, const DeleteRule& rule, const Answers& answers, const QVariant& checkKey,
                        const QVariant& rowKey)
{
    const QString used = firstUse(db, rule.checks, checkKey);
    if (!used.isEmpty()) return RuleResult::refuse({}, used);
    if (!answers.contains(kAskDelete)) return RuleResult::ask(kAskDelete, rule.question);
    db::Transaction t(db);
    for (const QString& sql : rule.statements) db.exec(sql, {{QStringLiteral("key"), rowKey.isValid() ? rowKey : checkKey}});
    t.commit();
    return RuleResult::ok();
}

} // namespace kv::masterdata
