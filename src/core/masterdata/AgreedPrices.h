#pragma once
#include "common/Currency.h"
#include "common/RuleResult.h"
#include "db/Database.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace kv { class Tdm; }

namespace kv::masterdata {

// A price agreed with one partner for one goods in one unit (协议价).
struct AgreedPrice {
    QString partner, partnerName;
    QString goods, goodsName;
    QString unit;
    Currency price;
    QString operatorName;
    QDateTime changed;
};

// Sets (or changes) the agreed price of a partner for a goods in a unit; an empty unit is
// the goods' own unit. Refused for an unknown partner or goods, or a price that is not a
// number of at least 0. Logged in SysLog with the old and new price.
RuleResult setAgreedPrice(Tdm& tdm, const QString& partner, const QString& goods, const QString& unit, const QString& price);

// Removes one agreed price (the goods' own unit when unit is empty); logged.
RuleResult removeAgreedPrice(Tdm& tdm, const QString& partner, const QString& goods, const QString& unit);

// The agreed prices of one partner, or of every partner when partner is empty, by partner
// and goods.
QList<AgreedPrice> agreedPrices(db::Database& db, const QString& partner = {});

} // namespace kv::masterdata
