#pragma once
#include "common/Currency.h"
#include "masterdata/GoodsUnits.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace kv::masterdata {

// A quantity in base units written in the goods' units from the largest down, each unit
// taking as many whole ones as fit: with 1 箱 = 4 包 = 24 瓶, 15 瓶 is "2包3瓶" and 27 瓶
// "1箱3瓶". Units that take nothing are left out; a fraction stays with the base unit;
// nothing is "0瓶". Empty for goods without further units (the base quantity says it all).
QString mixedQuantity(Currency base, const QString& baseUnit, const QList<StoredUnit>& units);

// A quantity as a clerk writes it: a plain number of base units ("15"), or numbers each
// followed by a unit of the goods ("2箱3瓶", "1箱 5包 3", the last number without a unit
// counting base units). nullopt for a unit the goods does not have, a number that is not
// one, or a total beyond Currency's range.
std::optional<Currency> parseMixedQuantity(const QString& text, const QString& baseUnit, const QList<StoredUnit>& units);

// The further units of every goods that has some, read once, for lists of many goods (the
// stock view, stock warnings, pickers, reports). Disabled (the setting NoMixedUnits) or
// in a set without units it holds nothing and every list stays as it was.
class MixedQuantities {
public:
    MixedQuantities(db::Database& db, bool enabled);
    // Some goods have units: lists show the mixed column.
    bool any() const { return !m_units.isEmpty(); }
    // The quantity mixed; empty for goods without units.
    QString of(const QString& spCode, Currency base, const QString& baseUnit) const;

private:
    QHash<QString, QList<StoredUnit>> m_units;
};

} // namespace kv::masterdata
