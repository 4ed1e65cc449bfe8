#pragma once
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

// The delete command of a list window: the first check that finds a row is shown with
// ShowWarning; otherwise the question is asked and on Yes the statements run in one
// transaction. The checks find checkKey as :key, the statements rowKey (checkKey when not
// given) as :key. A database error is shown as "删除失败。错误信息：" + message. True when
// the row was deleted.
bool DeleteMaster(db::Database& db, const DeleteRule& rule, const QVariant& checkKey, const QVariant& rowKey = {});

// The message of the first check that finds a row; empty when none does. Throws db::DbError.
QString firstUse(db::Database& db, const QList<UseCheck>& checks, const QVariant& key);

} // namespace kv::masterdata
