#pragma once
#include <QAbstractItemModel>
#include <QList>
#include <QStringList>

namespace kv {

// Display width of a grid column, in bytes of GBK (a hanzi counts two): 5 more than the
// longest trimmed value and the trimmed title. When the column's value in the current row is
// null the count starts from 10 instead of from the title.
int autoFitWidth(const QString& title, const QStringList& values, bool currentValueIsNull);

// The widths of the given model columns: values are the DisplayRole texts of every row,
// titles the horizontal header, currentRow the grid's current row (-1 for none).
QList<int> autoFitGridWidths(const QAbstractItemModel& model, const QList<int>& columns, int currentRow);

} // namespace kv
