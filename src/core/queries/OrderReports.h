#pragma once
#include "bills/BillKind.h"
#include "db/Database.h"
#include "db/Row.h"

#include <QDate>
#include <QList>

namespace kv::queries {

// What the audited, open orders of a kind still hold, by partner (UnitCode, TheUnit) or by
// goods (SpCode, SpName, SpDw): Orders (how many), Ordered, Delivered, OpenQty and
// OpenMoney (the open quantity at the line's price after discount), largest open first.
enum class OrderGrouping { Partner, Goods };
QList<db::Row> openOrderSummary(db::Database& db, const bills::BillKind& order, OrderGrouping by);

// The fulfilment of each line of the audited orders dated in the period: BillCode, dDate,
// DelivDate, UnitCode, TheUnit, SH, SpCode, SpName, SpDw, Ordered, Delivered, OpenQty and
// the order's OrderState; only the lines with something open when openOnly.
QList<db::Row> orderFulfilment(db::Database& db, const bills::BillKind& order, const QDate& from, const QDate& to, bool openOnly = false);

} // namespace kv::queries
