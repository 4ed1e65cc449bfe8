#pragma once
#include "labels/LabelGoods.h"
#include "reports/ReportEngine.h"

namespace kv {
class Tdm;
}

namespace kv::labels {

// The fields of a label, as templates name them ([从表.SpSN] or [从表.条形码]).
QList<reports::DataSet::Column> labelColumns();
// The label list, one row per goods.
reports::DataSet labelList(const QList<LabelGoods>& list);
// The print list: one row per label, each row of the label list as many times as its
// copies, in order. The rows are made as the pages ask for them, so ten thousand labels
// take no more memory than ten.
reports::DataSet printList(const QList<LabelGoods>& list);

// What the label template is filled from: the print list as "主表" and "从表", with the
// variables and formats every report gets.
reports::ReportData labelReportData(Tdm& tdm, const QList<LabelGoods>& list);

// A refusal naming the first goods whose barcode the report's template cannot draw
// (field SpSn, its line in the list); ok when every label can be printed. Run before a
// print: a label with a wrong or missing code must not leave the printer.
RuleResult checkLabelBarcodes(const reports::PreparedReport& report, const QList<LabelGoods>& list);

// Everything that stops a print of the list with the template: copies out of bounds,
// then a barcode the template cannot draw. The first refusal, with the line of its goods.
RuleResult checkLabels(Tdm& tdm, reports::ReportTemplate tpl, const QList<LabelGoods>& list);

// Prepares the labels with the template after checking copies and barcodes. Throws
// reports::ReportError with the refusal's message when one of them is refused.
reports::PreparedReport prepareLabels(Tdm& tdm, reports::ReportTemplate tpl, const QList<LabelGoods>& list);

} // namespace kv::labels
