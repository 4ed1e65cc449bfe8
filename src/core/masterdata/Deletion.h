#pragma once
#include "common/RuleResult.h"
#include "db/Database.h"

#include <QList>
#include <QString>

namespace kv::masterdata {

// One reason a master row cannot go: a row of table whose column holds the key (and that
// meets condition, when there is one) refuses the delete with message.
struct UseCheck {
    QString table;
    QString column;
    QString message;
    QString condition; // extra SQL on the same table, the program's own text
};

// What deleting one master row takes: the checks in their order, the question, and the
// statements that remove the row and what belongs only to it.
struct DeleteRule {
    QList<UseCheck> checks;
    QString question;
    QStringList statements;
};

// The key of the question before a row is deleted.
inline const QString kAskDelete = QStringLiteral("delete");

// The delete command of a list window: the first check that finds a row refuses the delete
// with its message; otherwise the rule asks its question (key kAskDelete) and, answered
// Yes, runs the statements in one transaction and returns ok. The checks find checkKey as
// :key, the statements rowKey (checkKey when not given). Throws db::DbError.
RuleResult deleteMaster(db::Database& db, const DeleteRule& rule, const Answers& answers, const QVariant& checkKey,
                        const QVariant& rowKey = {});

// The message of the first check that finds a row; empty when none does. Throws db::DbError.
QString firstUse(db::Database& db, const QList<UseCheck>& checks, const QVariant& key);

} // namespace kv::masterdata
