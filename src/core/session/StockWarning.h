#pragma once
#include "db/Database.h"
#include "db/Row.h"

#include <QList>

namespace kv::warehouse {

// The stock rows of any warehouse outside their goods' limits (a limit of 0 is none), by
// warehouse and code: SpCode, SpName, SpKg, SpDW, SpColor, SpPinPai, SpLow, SpHi, StockID,
// SpCount. The start-up warning and the command line list the same rows.
QList<db::Row> stockWarningRows(db::Database& db);

} // namespace kv::warehouse
