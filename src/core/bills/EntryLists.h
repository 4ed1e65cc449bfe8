#pragma once
#include "db/Database.h"

#include <QStringList>

namespace kv::bills {

// What the drop-down lists of the bill headers offer, read again each time a list opens.
// Warehouses as "ID)CKName" in ID order.
QStringList warehouseItems(db::Database& db);
// The settlement methods (ZlMoneyType) and the in/out types (ZlInOutType).
QStringList settlementMethods(db::Database& db);
QStringList inOutTypes(db::Database& db);

} // namespace kv::bills
