/*
 * Adds to a report data set a column that shows each row's base-unit quantity in the goods' larger
 * units. It reads each row's goods code, count and (if present) unit column, and asks the
 * preloaded MixedQuantities for the text.
 */
#include "masterdata/PrintedUnits.h"

#include "reports/UnitForms.h"

namespace kv::masterdata {

void addMixedColumn(reports::DataSet& rows, const MixedQuantities& mixed, const QString& code, const QString& count, const QString& unit)
{
    // The mixed column is added at most once. A second call on the same rows, or a set with no
    // unit data at all, leaves the rows untouched.
    if (!mixed.any() || rows.columnIndex(reports::kMixedCaption) >= 0) return;
    const int codeAt = rows.columnIndex(code), countAt = rows.columnIndex(count), unitAt = rows.columnIndex(unit);
    // Without a code or count column there is nothing to convert. A missing unit column only means
    // each base unit name is passed empty.
    if (codeAt < 0 || countAt < 0) return;
    rows.addColumn({reports::kMixedCaption, {}});
    const int target = rows.columnCount() - 1;
    for (int i = 0; i < rows.rowCount(); ++i) {
        const QVariant n = rows.value(i, countAt);
        if (n.isNull()) continue;
        rows.setValue(i, target,
                      mixed.of(rows.value(i, codeAt).toString(), Currency::fromVariant(n), unitAt < 0 ? QString() : rows.value(i, unitAt).toString()));
    }
}

} // namespace kv::masterdata
