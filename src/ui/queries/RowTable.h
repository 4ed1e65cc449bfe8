#pragma once
#include "db/Row.h"

#include <QList>
#include <QString>

class QTableWidget;

namespace kv::ui {

// A column of a read-only table filled from the rows a core query returns: the row's
// field, its title, and how its value is written.
struct RowColumn {
    enum Kind { Text, Date, Number, Count, Money };
    QString field;
    QString title;
    Kind kind = Text;
};

// The formats quantities and amounts are written in (the set's decimal places).
struct RowFormats {
    QString count;
    QString money;
};

// A read-only table of whole rows with the columns' titles.
QTableWidget* newRowTable(QWidget* parent, const QString& objectName);
void setRowColumns(QTableWidget* table, const QList<RowColumn>& columns);
// Replaces the table's rows; figures are right-aligned.
void fillRowTable(QTableWidget* table, const QList<RowColumn>& columns, const QList<db::Row>& rows, const RowFormats& formats);

} // namespace kv::ui
