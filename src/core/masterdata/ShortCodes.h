#pragma once
#include "db/Database.h"
#include "masterdata/MasterKind.h"

#include <QStringList>

namespace kv::masterdata {

// "生成拼音简码": sets the pinyin short code of each listed record from its name, in one
// transaction. Throws db::DbError and then leaves the codes as they were.
void regenerateShortCodes(db::Database& db, MasterKind kind, const QStringList& codes);

} // namespace kv::masterdata
