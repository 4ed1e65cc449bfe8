#pragma once
#include "reports/BillType.h"
#include "reports/ReportEngine.h"

namespace kv::reports {

// The column of a stock quantity in the goods' own units ("2包3瓶"), beside the base figure,
// in the stock lists and the printed forms that show stock.
inline const QString kMixedCaption = QStringLiteral("箱/包/瓶");

// Rows that carry that column: some goods of the set have units and the setting
// NoMixedUnits is off. Other sets never have it, and print as they always did.
bool carriesUnits(const DataSet& rows);

// The layouts offered for printing these data, the first the one used unless one is chosen:
// the units form of the first layout (unitsLayout) where the rows carry units and its file
// is in appDir's Reports, then the form's own layouts.
QStringList printEntries(const QString& appDir, const QStringList& layouts, const ReportData& data);

} // namespace kv::reports
