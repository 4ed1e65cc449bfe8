/*
 * Helpers for reports computed row by row: a read-only table that selects whole rows and hides the
 * row header, and a function that replaces the table's entire contents with a DataSet.
 */
#include "queries/RowTable.h"

#include <QHeaderView>
#include <QTableWidget>

namespace kv::ui {

QTableWidget* newRowTable(QWidget* parent, const QString& objectName)
{
    auto* t = new QTableWidget(parent);
    t->setObjectName(objectName);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    return t;
}

void showRows(QTableWidget* table, const QList<grid::Column>& columns, const reports::DataSet& rows, const grid::DisplayFormats& formats)
{
    QStringList titles;
    for (const grid::Column& c : columns) titles << c.caption;
    // clear() drops the old headers as well as the items, before the new column count and titles
    // are set.
    table->clear();
    table->setColumnCount(int(columns.size()));
    table->setHorizontalHeaderLabels(titles);
    table->setRowCount(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            // The value at (r, c) is matched to columns[c] by position, so the DataSet's columns
            // must follow the same order.
            auto* item = new QTableWidgetItem(grid::displayText(rows.value(r, c), columns[c].kind, formats));
            if (grid::isNumeric(columns[c].kind)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(r, c, item);
        }
    }
    table->resizeColumnsToContents();
}

} // namespace kv::ui
