/*
 * Converts lines entered in a further unit to base units for storage and keeps the entered figures
 * in BillUnit. inBaseUnits rewrites quantity and prices. storeLineUnits checks each line's rate
 * against the goods' current units and writes the unit rows. enteredValue maps a stored line back
 * to what was entered, and unitPrice picks a unit's default price.
 */
#include "bills/LineUnits.h"

#include <QHash>

namespace kv::bills {

namespace {

const QString kSpQty = QStringLiteral("SpQty");

// The line columns that hold a price per unit of the line's quantity, and where BillUnit
// keeps the entered one.
const QList<std::pair<QString, QString>>& enteredPrices()
{
    static const QList<std::pair<QString, QString>> prices{{QStringLiteral("SpPrice"), QStringLiteral("UnitPrice")},
                                                           {QStringLiteral("JKPrice"), QStringLiteral("UnitJKPrice")}};
    return prices;
}

// A line counts as entered in a further unit only when it names a unit and its rate exceeds one; a
// rate of 1 stays in base units.
bool inFurtherUnit(const BillLine& l) { return !l.text(kUnitName).isEmpty() && lineRate(l) > 1; }

} // namespace

// A missing, non-numeric, zero or negative rate falls back to 1.
int lineRate(const BillLine& line)
{
    bool ok = false;
    const int rate = line.text(kUnitRate).toInt(&ok);
    return ok && rate > 0 ? rate : 1;
}

Bill inBaseUnits(const BillKind& kind, const Bill& bill)
{
    Bill out = bill;
    // Only lines with a quantity and a price per unit of it are entered in units; a
    // stocktaking counts in base units whatever the count was written in.
    const bool unitsApply = kind.isGoods() && kind.lineColumns.contains(kSpQty) && kind.lineColumns.contains(QStringLiteral("SpPrice"));
    for (BillLine& l : out.lines) {
        // Lines not in a further unit lose any unit name and rate, so storeLineUnits writes no
        // BillUnit row for them.
        if (!unitsApply || !inFurtherUnit(l)) {
            // Removing what is not there would still copy the line's values.
            if (l.values.contains(kUnitName)) l.values.remove(kUnitName);
            if (l.values.contains(kUnitRate)) l.values.remove(kUnitRate);
            continue;
        }
        // Example: 2 boxes at 60 with rate 12 become SpQty 24 and SpPrice 5, keeping UnitQty 2 and
        // UnitPrice 60 for BillUnit.
        const int64_t rate = lineRate(l);
        const Currency qty = l.money(kSpQty);
        l.values.insert(QStringLiteral("UnitQty"), QVariant::fromValue(qty));
        l.values.insert(kSpQty, QVariant::fromValue(qty * rate));
        for (const auto& [column, entered] : enteredPrices()) {
            if (!kind.lineColumns.contains(column)) continue;
            const Currency price = l.money(column);
            l.values.insert(entered, QVariant::fromValue(price));
            // Prices are divided by the same rate the quantity was multiplied by, so quantity
            // times price keeps its amount.
            l.values.insert(column, QVariant::fromValue(price / Currency::fromInt(rate)));
        }
    }
    return out;
}

void dropLineUnits(db::Database& db, const QString& code)
{
    db.execDeferred(QStringLiteral("DELETE FROM BillUnit WHERE BillCode=:sCode"), {{QStringLiteral("sCode"), code}});
}

std::optional<BalanceRefusal> storeLineUnits(db::Database& db, const BillKind& kind, const QString& code, const Bill& stored,
                                             bool replacing)
{
    if (!kind.isGoods()) return std::nullopt;
    // A replaced bill's old unit rows are removed first, even when the new lines name no units.
    if (replacing) dropLineUnits(db, code);
    QList<const BillLine*> unitLines;
    for (const BillLine& l : stored.lines)
        if (!l.text(kUnitName).isEmpty()) unitLines << &l;
    if (unitLines.isEmpty()) return std::nullopt;
    // The units as they stand, held against a change of the goods' units until commit.
    const QString lock = db.isSqlite() ? QString() : QStringLiteral(" FOR KEY SHARE");
    QHash<QPair<QString, QString>, int> rates;
    // The rates come from the goods on the bill's rows in its line table, so those rows must be
    // readable under the code here.
    for (const db::Row& r : db.rows(QStringLiteral("SELECT SpCode, UnitName, UnitRate FROM ZlSpUnit WHERE SpCode IN "
                                                   "(SELECT SpCode FROM %1 WHERE BillCode=:sCode) ORDER BY SpCode, UnitName%2")
                                        .arg(kind.lineTable, lock),
                                    {{QStringLiteral("sCode"), code}}))
        rates.insert({r.text(QStringLiteral("SpCode")), r.text(QStringLiteral("UnitName"))}, r.integer(QStringLiteral("UnitRate")));
    for (const BillLine* l : unitLines) {
        const QString spCode = l->text(QStringLiteral("SpCode"));
        // A unit the goods lacks reads as rate 0, which never equals a line rate of at least 1. A
        // missing or changed unit therefore refuses with NoUnit.
        if (rates.value({spCode, l->text(kUnitName)}) != lineRate(*l)) return BalanceRefusal{BalanceRefusal::Reason::NoUnit, spCode, {}};
        db.execDeferred(QStringLiteral("INSERT INTO BillUnit (BillCode, SH, SpCode, UnitName, UnitRate, UnitQty, UnitPrice, UnitJKPrice) "
                                       "VALUES (:sCode, :iSH, :sSpCode, :sUnit, :iRate, :mQty, :mPrice, :mJKPrice)"),
                        {{QStringLiteral("sCode"), code}, {QStringLiteral("iSH"), l->SH}, {QStringLiteral("sSpCode"), spCode},
                         {QStringLiteral("sUnit"), l->text(kUnitName)}, {QStringLiteral("iRate"), lineRate(*l)},
                         {QStringLiteral("mQty"), QVariant::fromValue(l->money(QStringLiteral("UnitQty")))},
                         {QStringLiteral("mPrice"), QVariant::fromValue(l->money(QStringLiteral("UnitPrice")))},
                         {QStringLiteral("mJKPrice"), QVariant::fromValue(l->money(QStringLiteral("UnitJKPrice")))}});
    }
    return std::nullopt;
}

QVariant enteredValue(const db::Row& line, const QString& column)
{
    // Only a line with a unit name gets its entered quantity, unit and prices back; other columns
    // and lines read as stored.
    const bool inUnit = line.has(kUnitName) && !line.text(kUnitName).isEmpty();
    if (inUnit) {
        if (column == kSpQty) return line.value(QStringLiteral("UnitQty"));
        if (column == QLatin1String("SpDw")) return line.value(kUnitName);
        for (const auto& [c, entered] : enteredPrices())
            if (column == c) return line.value(entered);
    }
    return line.value(column);
}

Currency unitPrice(PriceSource source, bool costPrice, const masterdata::StoredUnit& unit, Currency basePrice)
{
    Currency own;
    switch (source) {
    case PriceSource::PurchaseOrCost: own = costPrice ? Currency() : unit.price; break;
    case PriceSource::Purchase: own = unit.price; break;
    case PriceSource::Sale: own = unit.outPrice; break;
    case PriceSource::None: return {};
    }
    // A zero own price falls back to the base price times the rate: base 5 at rate 12 gives 60.
    // PurchaseOrCost with costPrice ignores the unit's own price.
    return own.isZero() ? basePrice * int64_t(unit.rate) : own;
}

} // namespace kv::bills
