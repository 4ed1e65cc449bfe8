#pragma once
#include "db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kv::masterdata {

// One of the six one-column lists of the list dialog (TfrmGroup), by its FTableType.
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

// "新增(&A)": asks for a value ("新增记录"); a blank answer does nothing; a value already in
// the list is refused with "已存在该名称，请重新输入。". Returns the value stored, empty when
// nothing was.
QString AddListValue(db::Database& db, int kind);
// "修改(&M)": asks for the new text of value ("修改记录"). A name the list already holds is
// accepted: the two entries become that one. Returns the new value, empty when nothing
// changed.
QString RenameListValue(db::Database& db, int kind, const QString& value);
// "删除(&D)": asks "确定要删除吗？" and deletes. Goods and bills keep the copies they hold.
bool DeleteListValue(db::Database& db, int kind, const QString& value);

} // namespace kv::masterdata
