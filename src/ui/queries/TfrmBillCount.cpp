/*
 * A single window class drives every bill count report in billCountReports. The "报表类型" combo's
 * index chooses which of the report's type queries runs at each refresh. The report is held by
 * reference, and the registered factories keep a pointer into that list, so the list must stay
 * alive as long as the windows do.
 */
#include "queries/TfrmBillCount.h"

#include "common/Prompter.h"
#include "session/Tdm.h"
#include "queries/ReportConditions.h"
#include "queries/ReportServices.h"
#include "shell/WindowRegistry.h"
#include "widgets/DataGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QVBoxLayout>

namespace kv::ui {

TfrmBillCount::TfrmBillCount(Tdm& dm, const queries::BillCountReport& report, QueryServices services, QWidget* parent)
    : TfrmBaseQueryLeftManager(dm, std::move(services), parent), m_report(report)
{
    setObjectName(report.className);
    setWindowTitle(report.title);
    setModuleName(report.menuItem);
    // "查看" appears only when the report asks for it; "打印" is always hidden.
    if (!report.viewShown) hideButton(QStringLiteral("btnView"));
    hideButton(QStringLiteral("btnPrint"));
    conditionBox()->addWidget(new QLabel(QStringLiteral("报表类型")));
    m_type = new QComboBox;
    m_type->setObjectName(QStringLiteral("cbbType"));
    m_type->setEditable(false);
    // The items are added in the order of report.types, so a combo index is also an index into
    // types.
    for (const queries::CountType& t : report.types) m_type->addItem(t.caption);
    conditionBox()->addWidget(m_type);
    addAuditChoice();
    // The first type's query sets the grid up before the first refresh.
    setDescriptor(report.types.front().query);
}

void TfrmBillCount::RefreshRecord()
{
    queries::ReportFilter f;
    f.from = dDate1()->date();
    f.to = dDate2()->date();
    // When checkPeriod refuses the period, its message is shown and no query runs.
    if (const RuleResult r = queries::checkPeriod(f); r.refused()) return ShowWarning(r.message);
    // currentIndex() is -1 when nothing is selected; that is clamped to the first type.
    const int type = std::max(0, m_type->currentIndex());
    try {
        // The descriptor is set again on every refresh, so a type chosen since the last build
        // takes effect now.
        setDescriptor(m_report.types[type].query);
        runQuery(queries::billCountConditions(f.from, f.to, auditChoice()));
        DBGrid()->view()->resizeColumnsToContents();
    } catch (const std::exception& e) {
        ShowWarning(m_report.errorText + errorText(e));
    }
}

void registerBillCountWindows(WindowRegistry& r)
{
    for (const queries::BillCountReport& d : queries::billCountReports()) {
        const queries::BillCountReport* report = &d;
        r.addTab(d.menuItem, d.className, [report](const WindowContext& c) { return new TfrmBillCount(c.dm, *report, reportServicesOf(c.dm)); });
    }
}

} // namespace kv::ui
