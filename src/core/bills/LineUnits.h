#pragma once
#include "bills/Bill.h"
#include "bills/BillKind.h"
#include "db/Database.h"
#include "db/Row.h"
#include "masterdata/GoodsUnits.h"

#include <optional>

namespace kv::bills {

// A goods bill line may be entered in a further unit of its goods (a case of 24 bottles).
// In a Bill the line then carries the unit (UnitName) and its rate (UnitRate) beside the
// usual columns, which hold the quantity and prices in that unit as entered; a line
// without UnitName is in the base unit, as every line was before units. The line row is
// stored in base units — quantity × rate, the prices per base unit — so stock, cost prices
// and every report read base units; the entered figures are kept in BillUnit.
inline const QString kUnitName = QStringLiteral("UnitName");
inline const QString kUnitRate = QStringLiteral("UnitRate");

// The rate a line was entered at: 1 for the base unit.
int lineRate(const BillLine& line);

// The bill as its line rows are stored: lines entered in a further unit in base units
// (SpQty × rate exactly; SpPrice and JKPrice divided by the rate, to 4 decimals; the
// amount as entered), with UnitQty, UnitPrice and UnitJKPrice holding what was entered.
// Throws CurrencyRangeError when a quantity × rate leaves the range.
Bill inBaseUnits(const BillKind& kind, const Bill& bill);

// Inside the transaction that stores the lines of bill `code` (already in base units):
// their units written to BillUnit, after the rows the bill had there before are removed
// when it is `replacing` a stored bill. The goods' unit of each line must still exist with
// the line's rate: else the goods are named (Reason::NoUnit) and the caller rolls back.
std::optional<BalanceRefusal> storeLineUnits(db::Database& db, const BillKind& kind, const QString& code, const Bill& stored,
                                             bool replacing);

// The unit rows of a bill, removed with it.
void dropLineUnits(db::Database& db, const QString& code);

// A stored line's cell as it was entered: quantity, prices and unit from BillUnit where
// the line was entered in a further unit, the row's own value otherwise. The row is one of
// billLinesSql's, which joins the unit columns.
QVariant enteredValue(const db::Row& line, const QString& column);

// The price of one unit of a goods for a kind's price source, from the base price the
// kind takes: the unit's own purchase or sale price where it has one (not 0), else the
// base price × rate. Cost prices are always the base cost × rate.
Currency unitPrice(PriceSource source, bool costPrice, const masterdata::StoredUnit& unit, Currency basePrice);

} // namespace kv::bills
