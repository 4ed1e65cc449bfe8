#pragma once
#include "common/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kv { class Tdm; }

namespace kv::bills {

// One line of a stored sales-out (or purchase-in) as the price history shows it. cost is
// the goods' moving-average cost in the bill's warehouse today (lines keep no cost of their
// own); margin is price − cost.
struct PricePoint {
    QDate date;
    QString billCode;
    QString partner, partnerName;
    QString unit;
    Currency qty, price, cost, margin;
};

// The newest `limit` lines of the goods, audited or not, newest first: to this partner
// when `partner` is given, to anyone otherwise.
QList<PricePoint> priceHistory(Tdm& tdm, bool sales, const QString& partner, const QString& goods, int limit = 10);

} // namespace kv::bills
