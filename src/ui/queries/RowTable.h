#pragma once
#include "grid/GridColumn.h"
#include "reports/DataSet.h"

#include <QList>
#include <QString>

class QTableWidget;

namespace kv::ui {

// A read-only table of whole rows, for the reports a core query computes row by row.
QTableWidget* newRowTable(QWidget* parent, const QString& objectName);
// Shows the report's columns and rows (the values rowTable typed by the columns' kinds),
// written as the data grids write them; figures are right-aligned.
void showRows(QTableWidget* table, const QList<grid::Column>& columns, const reports::DataSet& rows, const grid::DisplayFormats& formats);

} // namespace kv::ui
