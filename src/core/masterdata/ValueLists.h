#pragma once
#include "common/RuleResult.h"
#include "db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kv::masterdata {

// One of the six one-column lists of the list dialog (TfrmGroup), by its m_tableType.
struct ValueListKind {
    int kind;               // 1 colours, 2 brands, 3 models, 4 in/out types, 5 settlement methods, 6 units
    QString table;
    QString column;
    QString caption;        // window caption
    QString addPrompt;
    QString changePrompt;
    QString menuItem;       // main-menu item that opens it
};

const QList<ValueListKind>& valueListKinds();
// Throws std::invalid_argument for a kind outside 1..6.
const ValueListKind& valueListKind(int kind);

// The values of a list, in order. Throws db::DbError.
QStringList listValues(db::Database& db, int kind);
// The statement of the list dialog: the values as "Name".
QString listValuesSql(int kind);

// "新增(&A)" with the value the dialog asked for ("新增记录"): a value already in the list is
// refused with "已存在该名称，请重新输入。", one longer than the column with "名称不能超过<n>个
// 字符。"; a blank one without a message (nothing to do). Stores the value trimmed.
// Throws db::DbError.
RuleResult addListValue(db::Database& db, int kind, const QString& value);
// "修改(&M)": the new text of a value ("修改记录"). A name the list already holds is
// accepted: the two entries become that one. A blank or unchanged text is refused without
// a message.
RuleResult renameListValue(db::Database& db, int kind, const QString& current, const QString& value);
// "删除(&D)": asks "确定要删除吗？" (kAskDelete), then deletes. Goods and bills keep the
// copies they hold.
RuleResult deleteListValue(db::Database& db, int kind, const QString& value, const Answers& answers = {});

} // namespace kv::masterdata
