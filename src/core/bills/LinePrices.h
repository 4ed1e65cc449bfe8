#pragma once
#include "common/Currency.h"
#include "db/Database.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QString>
#include <optional>

namespace kv::app { class Settings; }

namespace kv::bills {

// Where the price of a trade line came from.
enum class PriceFrom {
    Agreed, // the partner's agreed price (协议价) for the goods and unit
    Last,   // the last price charged to (or paid to) this partner for the goods and unit
    Level,  // the goods' price of the partner's level, times the partner's discount
    Preset, // the kind's own price of the goods (sale price, purchase or cost price)
};

// The price a new line gets and why: SpPrice and JK of the line, and the text the line
// shows beside its price ("协议价", "上次 2026-03-02 ¥12.50", "等级价", "预设售价").
struct LinePrice {
    Currency price;
    Currency discount = Currency::fromInt(1);
    PriceFrom from = PriceFrom::Preset;
    QString text;
};

class PricesAhead;

struct PriceRequest {
    bool sales = true;     // the customer's prices (sales kinds) or the supplier's (purchase kinds)
    QString partner;       // empty: no partner chosen yet (the preset price)
    QString goods;
    QString unit;          // the line's unit; empty: the goods' own (base) unit
    int rate = 1;          // base units in one of the line's unit
    QString exceptBill;    // the bill being edited: its own lines are no "last price"
    Currency preset;       // the kind's own price of the goods
    QString presetText;    // what the line says of that price
};

// The one rule that prices a new trade line, in this order:
//  1. the partner's agreed price for the goods in the line's unit (no discount applied:
//     it is the price agreed);
//  2. the last price charged to this customer (sales-out) or paid to this supplier
//     (purchase-in) for the goods in that unit, the price after discount of the newest
//     stored line, audited or not, unless the setting UseLastPrice is off;
//  3. customers only: the goods' price of the customer's level (1 to 3), when the goods has
//     one, times the unit's rate, with the customer's discount (CusPrice) as the line's discount;
//  4. the preset price with the partner's discount, as lines were always priced.
// Only filling a line asks for a price: editing its quantity leaves the price alone.
LinePrice linePrice(db::Database& db, const app::Settings& settings, const PriceRequest& request,
                    const PricesAhead* ahead = nullptr);

// What linePrice reads of the partner, the goods and the agreed price, read ahead for the
// lines of one partner in one statement (a bill entered whole, as a script enters it): on
// a server each read is a round trip. Lines not read ahead are read as they are filled.
class PricesAhead {
public:
    PricesAhead() = default;
    // The goods by code and the line's unit (empty: the goods' own).
    PricesAhead(db::Database& db, const QString& partner, const QList<QPair<QString, QString>>& goodsAndUnits);

    // What was read for the request: nullptr when it was not read ahead; an empty
    // optional when there is no such partner.
    const std::optional<db::Row>* find(const PriceRequest& request) const;

private:
    QString m_partner;
    QHash<QPair<QString, QString>, std::optional<db::Row>> m_rows;
};

// The line's source text when a person typed its price or discount over the proposed one.
QString typedPriceText();

// A line's price after discount below what the goods cost: the refusal or question of a
// sale below the cost price. The question key of one goods code.
QString belowCostKey(const QString& goods);

} // namespace kv::bills
