#pragma once
#include "queries/ReportConditions.h"
#include "reports/BillType.h"

namespace kv::queries {

// One bill-detail report: every line of the bills of one kind with its bill's header
// beside it. The twelve differ only in these rows, so one window class shows them all.
struct BillDetailReport {
    QString className;       // "TfrmSXCHDetail": the window's name, its layout and rights
    QString menuItem;        // "mmSXCHDetail"
    QString title;           // "销售出库明细报表"
    QString billKind;        // the kind whose entry window "查看" opens: "SXCH"
    TBillType printKind;     // btSXDetail
    QList<ConditionBox> boxes;
    bool auditChoice = true; // income and expense list every bill whatever its state
    QString errorText;       // "生成销售出货明细报表出错："
    bool errorIsWarning = true;
    QueryDescriptor query;
};

// The twelve, in the order of the menu.
const QList<BillDetailReport>& billDetailReports();
const BillDetailReport* billDetailReport(const QString& className);
const BillDetailReport* billDetailReportPrinting(TBillType printKind);

// The period (half-open on dDate), the ticked boxes and the audit state.
Conditions billDetailConditions(const BillDetailReport& report, const ReportFilter& filter);

} // namespace kv::queries
