#pragma once
#include "app/Settings.h"
#include "db/Database.h"

namespace kv::db {

// Writes a setting that follows a record (the default employee or warehouse) once the
// current transaction commits, never when it rolls back; at once outside a transaction.
// A write that fails then throws AfterCommitFailure "已保存，但设置未能写入：…": the record
// is stored, only the setting is not.
void writeSettingAfterCommit(Database& db, app::Settings& settings, const QString& key, const QString& value);

} // namespace kv::db
