#pragma once
#include "common/Currency.h"
#include "common/RuleResult.h"
#include "db/Database.h"

#include <QList>
#include <QString>
#include <optional>

namespace kv::masterdata {

// A further unit of a goods (a pack, a case) as the record gives it: a unit of the unit
// list (ZlDW), a whole number of the goods' base unit SpDw, its own barcode and prices.
// Numbers stay text until checked.
struct GoodsUnit {
    QString name;     // UnitName
    QString rate;     // UnitRate: base units in one of this unit
    QString barcode;  // UnitSN
    QString price;    // SpPrice: purchase price of one of this unit; 0 takes the base price × rate
    QString outPrice; // SpOutPrice: sale price of one of this unit; 0 likewise
};

inline constexpr int kMaxGoodsUnits = 2;
// Rates beyond this are no pack anyone sells, and keep quantity × rate inside Currency.
inline constexpr int kMaxUnitRate = 1000000;

// A unit as stored, its numbers read.
struct StoredUnit {
    QString name;
    int rate = 1;
    QString barcode;
    Currency price, outPrice;
};

// The goods' further units in their order; empty for goods sold in the base unit only.
QList<StoredUnit> goodsUnits(db::Database& db, const QString& spCode);
// Some goods of the set has a further unit (lists show unit columns only then).
bool anyGoodsUnits(db::Database& db);
QList<GoodsUnit> loadGoodsUnits(db::Database& db, const QString& spCode);

// The checks of a goods' units before they are stored, in order: at most two, each named
// from the unit list and other than the base unit and each other, a whole rate above 1,
// prices that are numbers (blank is 0), a barcode no goods and no other unit carries, and
// no unit a bill line uses removed or given another rate. `spCode` is empty for new goods.
RuleResult checkGoodsUnits(db::Database& db, const QString& spCode, const QString& baseUnit, const QString& spSN,
                           QList<GoodsUnit>& units);

// Stores checked units as the goods' whole set (the used-unit rule is checked again inside
// the transaction) and writes the change to the operation log. Joins the caller's
// transaction. A refusal leaves the units as they were.
RuleResult saveGoodsUnits(db::Database& db, const QString& spCode, const QList<GoodsUnit>& units, const QString& who);

// A bill that holds a line of the goods in that unit; empty when none does.
QString billUsingUnit(db::Database& db, const QString& spCode, const QString& unitName);

// The goods and unit a barcode names: a goods' own barcode (SpSN, unit empty, rate 1) or
// one of its units'.
struct BarcodeHit {
    QString spCode;
    QString unitName; // empty: the base unit
    int rate = 1;
};
QList<BarcodeHit> findBarcode(db::Database& db, const QString& barcode);

// Another goods' unit carrying the barcode, as "S00001 的单位“箱”"; empty when none does.
QString unitBarcodeOwner(db::Database& db, const QString& barcode, const QString& exceptGoods);

} // namespace kv::masterdata
