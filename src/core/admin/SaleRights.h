#pragma once
#include "db/Database.h"

#include <QString>

namespace kv::admin {

// The sales-out controls that let a sale past the customer's credit (limit or terms) and a
// price below the cost price where the settings refuse it.
inline constexpr const char* kCreditOverride = "btnOverCredit";
inline constexpr const char* kBelowCostOverride = "btnBelowCost";

// Whether the operator may use one guarded control of the window opened by parentName.
bool mayUseControl(db::Database& db, const QString& userCode, const QString& parentName, const QString& control);

} // namespace kv::admin
