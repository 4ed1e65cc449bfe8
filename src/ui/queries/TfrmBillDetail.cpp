/*
 * A single window class drives every bill detail report in billDetailReports; the BillDetailReport
 * supplies the query, the condition boxes, whether an audit choice appears, the error style and
 * the kinds used to view and print. filter gathers the period, the audit state and the ticked
 * boxes. RefreshRecord checks the period before running the conditions. View opens the current
 * row's bill through the services, or directly when the services have no viewer.
 */
#include "queries/TfrmBillDetail.h"

#include "common/Prompter.h"
#include "session/Tdm.h"
#include "queries/ConditionBoxes.h"
#include "queries/ReportServices.h"
#include "shell/WindowRegistry.h"

#include <QDateEdit>
#include <QVBoxLayout>

namespace kv::ui {

TfrmBillDetail::TfrmBillDetail(Tdm& dm, const queries::BillDetailReport& report, QueryServices services, QWidget* parent)
    : TfrmBaseQueryLeftManager(dm, std::move(services), parent), m_report(report)
{
    setObjectName(report.className);
    setWindowTitle(report.title);
    setModuleName(report.menuItem);
    setDescriptor(report.query);
    // this->services() is used because the services parameter has already been moved into the base
    // class.
    m_boxes = new ConditionBoxes(dm, report.boxes, this->services().pick, this);
    conditionBox()->addWidget(m_boxes);
    if (report.auditChoice) addAuditChoice();
}

queries::ReportFilter TfrmBillDetail::filter() const
{
    queries::ReportFilter f;
    f.from = dDate1()->date();
    f.to = dDate2()->date();
    f.audit = auditChoice();
    m_boxes->fill(f);
    return f;
}

void TfrmBillDetail::RefreshRecord()
{
    const queries::ReportFilter f = filter();
    if (const RuleResult r = queries::checkPeriod(f); r.refused()) return ShowWarning(r.message);
    try {
        runQuery(queries::billDetailConditions(m_report, f));
    } catch (const std::exception& e) {
        // The report decides whether a failed query is shown as a warning or as an error.
        if (m_report.errorIsWarning) ShowWarning(m_report.errorText + errorText(e));
        else ShowError(m_report.errorText + errorText(e));
    }
}

void TfrmBillDetail::ViewRecord()
{
    // A row whose BillCode is blank opens nothing.
    const QString code = model()->value(currentRow(), QStringLiteral("BillCode")).toString().trimmed();
    if (code.isEmpty()) return;
    // Default-constructed services have no viewBill, so the function falls back to openBillForView
    // with this window's Tdm.
    const auto view = services().viewBill ? services().viewBill : [this](QWidget* p, const QString& kind, const QString& c) {
        return openBillForView(dm(), kind, c, p);
    };
    // False means the program has no window for this bill kind.
    if (!view(this, m_report.billKind, code)) ShowTip(QStringLiteral("该功能尚未提供。"));
}

void TfrmBillDetail::PrintRecord()
{
    // Printing needs a current row with a bill code; it then prints the rows of the report's print
    // kind for the period.
    if (model()->value(currentRow(), QStringLiteral("BillCode")).toString().trimmed().isEmpty()) return;
    printRows(m_report.printKind, period());
}

void registerBillDetailWindows(WindowRegistry& r)
{
    for (const queries::BillDetailReport& d : queries::billDetailReports()) {
        const queries::BillDetailReport* report = &d;
        r.addTab(d.menuItem, d.className, [report](const WindowContext& c) { return new TfrmBillDetail(c.dm, *report, reportServicesOf(c.dm)); });
    }
}

} // namespace kv::ui
