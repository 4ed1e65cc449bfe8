#include "reports/UnitForms.h"

#include <QFile>

namespace kv::reports {

bool carriesUnits(const DataSet& rows)
{
    return rows.columnIndex(kMixedCaption) >= 0;
}

QStringList printEntries(const QString& appDir, TBillType t, const ReportData& data)
{
    QStringList entries = templateEntries(t);
    // The plain form prints such rows too (it names no unit column); an older Reports
    // folder without the units form still prints.
    if (carriesUnits(data.detail) && QFile::exists(templatePath(appDir, t, unitsTemplateName(t)))) entries.prepend(unitsTemplateName(t));
    return entries;
}

} // namespace kv::reports
