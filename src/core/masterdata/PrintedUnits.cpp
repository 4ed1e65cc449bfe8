#include "masterdata/PrintedUnits.h"

#include "app/Settings.h"
#include "reports/UnitForms.h"
#include "session/Tdm.h"

namespace kv::masterdata {

void addMixedColumn(reports::DataSet& rows, const MixedQuantities& mixed, const QString& code, const QString& count, const QString& unit)
{
    if (!mixed.any() || rows.columnIndex(reports::kMixedCaption) >= 0) return;
    const int codeAt = rows.columnIndex(code), countAt = rows.columnIndex(count), unitAt = rows.columnIndex(unit);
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

void addBillUnits(Tdm& tdm, TBillType t, reports::ReportData& data)
{
    if (t != btKCPD) return;
    addMixedColumn(data.detail, MixedQuantities(tdm.con(), tdm.settings.mixedUnits()), QStringLiteral("商品编码"), QStringLiteral("系统库存"),
                   QStringLiteral("单位"));
}

} // namespace kv::masterdata
