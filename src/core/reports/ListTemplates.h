#pragma once
#include "grid/GridColumn.h"
#include "reports/ReportTemplate.h"

#include <QStringList>

namespace kv::reports {

// What a list report is printed from: the columns of the window that prints it, in the
// order shown, and the fields whose totals close the list.
struct ListLayout {
    QString name;             // the file name, also the template's name
    QString title;            // printed under the company name
    QList<grid::Column> columns;
    QStringList totals;       // fields of columns summed in the closing row
    bool withPeriod = true;   // the period of the query under the title
};

// The printed form of a list: the company and the title, the period, the column titles
// repeated on every page, one row per record, the totals and the row count at the end,
// page numbers at the foot. Rows name their values by the column titles
// ([从表.库存数量]), the words a person editing the form sees in the grid. A4 upright
// when the columns fit, sideways otherwise, narrowed to the paper when even that is short.
ReportTemplate listTemplate(const ListLayout& layout);

// The reference to a column in a template's text: 从表.库存数量, or 从表."规格 型号" when
// the title is not a plain word.
QString detailField(const QString& title);

} // namespace kv::reports
