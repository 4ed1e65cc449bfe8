#pragma once
#include "common/Currency.h"
#include "common/RuleResult.h"
#include "db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kv { class Tdm; }

namespace kv::queries {

// How purchase suggestions fill a goods up: to its high limit SpHi, or (bySales) to its
// low limit SpLow plus what it sold in the warehouse in the last `days` days.
struct SuggestOptions {
    bool bySales = false;
    int days = 30;
    QDate today;
};

// One goods to buy for one warehouse. A goods and warehouse is suggested when what it
// will have — available (on hand − promised) plus expected — is below its low limit, or
// nothing; the quantity fills it up to the target in whole units of the goods' largest
// further unit: rounded up, or down where up would pass the high limit and down still
// reaches the low one. The supplier is the partner of the goods' last audited purchase-in,
// and may be changed before the orders are made.
struct Suggestion {
    int stockId = 0;
    QString ckName;
    QString spCode, spName, spDw;
    Currency onHand, promised, expected, available;
    Currency low, high, sales, target;
    Currency qty;            // base units
    int unitRate = 1;        // the largest further unit's rate; 1 when the goods has none
    QString unitName;
    QString supplierCode, supplierName;
};

// The purchase suggestions, by supplier, warehouse and goods. Goods on an unaudited
// purchase order of that warehouse wait for it and are not suggested.
QList<Suggestion> purchaseSuggestions(db::Database& db, const SuggestOptions& options);
SuggestOptions suggestOptions(const Tdm& tdm);

// The supplier a suggestion line is ordered from, by its code: a partner in use. Refused,
// naming the code, when no partner has it or the partner is stopped; `name` receives the
// partner's name otherwise.
RuleResult checkSupplier(db::Database& db, const QString& code, QString* name = nullptr);

// Turns suggestions into audited purchase orders, one per supplier and warehouse, at the
// purchase price rule, all in one transaction; `made` receives their numbers. Refused,
// with nothing stored, when a line has no supplier, a supplier checkSupplier refuses, or
// an order cannot be saved.
RuleResult makePurchaseOrders(Tdm& tdm, const QList<Suggestion>& suggestions, QStringList* made = nullptr);

} // namespace kv::queries
