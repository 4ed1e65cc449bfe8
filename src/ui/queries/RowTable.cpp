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

void setRowColumns(QTableWidget* table, const QList<RowColumn>& columns)
{
    QStringList titles;
    for (const RowColumn& c : columns) titles << c.title;
    table->clear();
    table->setRowCount(0);
    table->setColumnCount(int(columns.size()));
    table->setHorizontalHeaderLabels(titles);
}

void fillRowTable(QTableWidget* table, const QList<RowColumn>& columns, const QList<db::Row>& rows, const RowFormats& formats)
{
    table->clearContents();
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const db::Row& row = rows[r];
        for (int c = 0; c < columns.size(); ++c) {
            const RowColumn& col = columns[c];
            QString text;
            switch (col.kind) {
            case RowColumn::Text:
                text = row.text(col.field);
                break;
            case RowColumn::Date:
                text = row.isNull(col.field) ? QString() : row.date(col.field).toString(QStringLiteral("yyyy-MM-dd"));
                break;
            case RowColumn::Number:
                text = QString::number(row.integer(col.field));
                break;
            case RowColumn::Count:
                text = row.money(col.field).format(formats.count);
                break;
            case RowColumn::Money:
                text = row.money(col.field).format(formats.money);
                break;
            }
            auto* item = new QTableWidgetItem(text);
            if (col.kind >= RowColumn::Number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(r, c, item);
        }
    }
    table->resizeColumnsToContents();
}

} // namespace kv::ui
