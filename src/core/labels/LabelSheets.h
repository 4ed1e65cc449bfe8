#pragma once
#include "reports/ReportTemplate.h"

#include <QList>
#include <QString>

namespace kv::labels {

// How labels sit on the paper: a sheet of several labels per row, or a roll that feeds
// one label at a time (each label a page of its own).
struct LabelSheet {
    QString key;          // "a4", "roll": what the command line's --layout takes
    QString title;        // as the designer offers it
    reports::PageSetup page;
    int columns = 1;      // labels per row
    double columnGap = 0; // mm between two labels of a row
    double rowHeight = 0; // mm from the top of one row of labels to the next
};

const QList<LabelSheet>& labelSheets();
// The sheet of that key, or nullptr.
const LabelSheet* labelSheet(const QString& key);

// The file name of the shipped label template.
inline const QString kLabelTemplateName = QStringLiteral("条码");

// The shipped label: goods name, model and colour, price and the barcode (EAN-13/EAN-8
// when the code is one, Code 128 otherwise) with its digits, laid out on the sheet.
reports::ReportTemplate labelTemplate(const LabelSheet& sheet);

// Puts a label template on another sheet: the paper, the labels per row and the row
// height change, and what is drawn on a label is stretched to the new label's size.
void applyLabelSheet(reports::ReportTemplate& tpl, const LabelSheet& sheet);

} // namespace kv::labels
