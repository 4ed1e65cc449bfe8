#include "masterdata/Deletion.h"

#include "common/Prompter.h"
#include "masterdata/RecordRules.h"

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

bool DeleteMaster(db::Database& db, const DeleteRule& rule, const QVariant& checkKey, const QVariant& rowKey)
{
    const QString failure = QStringLiteral("删除失败。错误信息：");
    try {
        const QString used = firstUse(db, rule.checks, checkKey);
        if (!used.isEmpty()) {
            ShowWarning(used);
            return false;
        }
    } catch (const db::DbError& e) {
        ShowError(failure + e.message());
        return false;
    }
    if (!AskYesNo(rule.question)) return false;
    return writeOrReport(db, failure, [&] {
        for (const QString& sql : rule.statements) db.exec(sql, {{QStringLiteral("key"), rowKey.isValid() ? rowKey : checkKey}});
    });
}

} // namespace kv::masterdata
