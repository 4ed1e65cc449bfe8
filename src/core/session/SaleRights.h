#pragma once
#include "app/MenuCatalog.h"
#include "db/Database.h"

#include <QString>

namespace kv::admin {

// Whether the operator may use one guarded control of the window opened by parentName.
bool mayUseControl(db::Database& db, const QString& userCode, const QString& parentName, const QString& control);

} // namespace kv::admin
