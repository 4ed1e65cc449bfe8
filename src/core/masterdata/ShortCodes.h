#pragma once
#include "db/Database.h"
#include "masterdata/MasterKind.h"

#include <QStringList>

namespace kv::masterdata {

// "生成拼音简码": sets the pinyin short code of each listed record from its name, in one
// transaction, and tells "生成拼音简码成功。"; an error is told as "错误:" + message and
// leaves the codes as they were. True on success.
bool RegenerateShortCodes(db::Database& db, MasterKind kind, const QStringList& codes);

} // namespace kv::masterdata
