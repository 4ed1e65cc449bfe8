#include "reports/UnitForms.h"

#include <QFile>

namespace kv::reports {

bool carriesUnits(const DataSet& rows)
{
    return rows.columnIndex(kMixedCaption) >= 0;
}

QStringList printEntries(const QString& appDir, const QStringList& layouts, const ReportData& data)
{
    QStringList entries = layouts;
    const QString units = unitsLayout(layouts.value(0));
    // The plain form prints such rows too (it names no unit column); an older Reports
    // folder without the units form still prints.
    if (carriesUnits(data.detail) && QFile::exists(templatePath(appDir, layouts, units))) entries.prepend(units);
    return entries;
}

} // namespace kv::reports
