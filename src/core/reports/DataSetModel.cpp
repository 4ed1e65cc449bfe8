/*
 * Serves a DataSet to Qt views. EditRole gives the normalised value, DisplayRole its displayed
 * text, and horizontal headers the column titles; other roles and vertical headers give null. The
 * model keeps only a reference, so the data set has to outlive it.
 */
#include "reports/DataSetModel.h"

#include "reports/DataExport.h"
#include "reports/ReportValue.h"

namespace kv::reports {

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const QVariant v = m_rows.value(index.row(), index.column());
    if (role == Qt::EditRole) return v;
    if (role == Qt::DisplayRole) return displayText(v);
    return {};
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_rows.columnCount()) return {};
    return columnTitle(m_rows.column(section));
}

} // namespace kv::reports
