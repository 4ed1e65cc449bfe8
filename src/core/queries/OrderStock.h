#pragma once
#include "common/Currency.h"
#include "db/Database.h"

#include <QHash>
#include <QPair>
#include <QString>

namespace kv::queries {

// The stock of one goods in one warehouse beside what open orders say of it: promised by
// audited, open sales orders and expected by audited, open purchase orders (their open
// quantities, base units).
struct OrderStock {
    int stockId = 0;
    QString spCode;
    Currency onHand, promised, expected;
    Currency available() const { return onHand - promised; }
};

using OrderStockKey = QPair<int, QString>; // warehouse ID, goods code

// Every warehouse and goods that has a stock row or an open order line; one warehouse only
// when stockId > 0.
QHash<OrderStockKey, OrderStock> orderStock(db::Database& db, int stockId = 0);

// What open orders promise and expect of one goods in one warehouse (onHand left 0).
OrderStock openOrdersOf(db::Database& db, int stockId, const QString& spCode);

} // namespace kv::queries
