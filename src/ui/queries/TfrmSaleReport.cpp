/*
 * Builds the day, month and year sales report windows from SalesReport descriptions, and the
 * customer ranking window from the registry entry for TfrmCustomSale. Both share an audit state
 * box ticked on audited at opening. filterOf collects the dates, the audit choice and the
 * condition boxes into one ReportFilter. A refresh checks that filter's period and, if it is
 * accepted, runs the report's conditions; the sales reports first pick the sales or returns
 * descriptor from the type buttons. Month and year reports add a period list that only sets the
 * dates.
 */
#include "queries/TfrmSaleReport.h"

#include "app/AppContext.h"
#include "common/Prompter.h"
#include "session/Tdm.h"
#include "queries/ConditionBoxes.h"
#include "queries/ReportRegistry.h"
#include "queries/ReportServices.h"
#include "shell/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv::ui {

namespace {

AuditStateBox addStateBox(QVBoxLayout* box)
{
    AuditStateBox s;
    s.tick = new QCheckBox(QStringLiteral("审核状态"));
    s.tick->setObjectName(QStringLiteral("chkAudit"));
    s.list = new QComboBox;
    s.list->setObjectName(QStringLiteral("cbbAudit"));
    s.list->setEditable(false);
    s.list->addItems({QStringLiteral("未审核"), QStringLiteral("已审核")});
    // Index 1 is 已审核; with the tick set below, choice() starts as Audited.
    s.list->setCurrentIndex(1);
    s.tick->setChecked(true);
    // The list starts enabled to match the ticked box; unticking disables it.
    QObject::connect(s.tick, &QCheckBox::toggled, s.list, &QWidget::setEnabled);
    box->addWidget(s.tick);
    box->addWidget(s.list);
    return s;
}

queries::ReportFilter filterOf(const TfrmBaseQueryLeftManager& w, const ConditionBoxes& boxes, const AuditStateBox& state)
{
    queries::ReportFilter f;
    f.from = w.dDate1()->date();
    f.to = w.dDate2()->date();
    f.audit = state.choice();
    // The condition boxes are filled last, into the same filter that already holds the dates and
    // the audit choice.
    boxes.fill(f);
    return f;
}

} // namespace

queries::AuditChoice AuditStateBox::choice() const
{
    if (!tick->isChecked()) return queries::AuditChoice::All;
    // Index 0 is 未审核; any other index, including -1, counts as audited.
    return list->currentIndex() == 0 ? queries::AuditChoice::NotAudited : queries::AuditChoice::Audited;
}

TfrmSaleReport::TfrmSaleReport(Tdm& dm, const queries::SalesReport& report, QueryServices services, QWidget* parent)
    : TfrmBaseQueryLeftManager(dm, std::move(services), parent), m_report(report)
{
    setObjectName(report.className);
    setWindowTitle(report.title);
    setModuleName(report.menuItem);
    hideButton(QStringLiteral("btnView"));
    setDescriptor(report.sales);
    const QDate today = app::Clock::today();
    // Day reports get no period list, so cbbPeriod returns null for them.
    if (report.period != queries::SalesPeriod::Day) {
        const bool month = report.period == queries::SalesPeriod::Month;
        m_period = new QComboBox;
        m_period->setObjectName(QStringLiteral("cbbPeriod"));
        m_period->setEditable(false);
        m_period->addItems(month ? queries::monthPeriods() : queries::yearPeriods());
        conditionBox()->addWidget(m_period);
        // Choosing an entry sets the dates; the report is built by "生成报表".
        connect(m_period, &QComboBox::activated, this, [this] {
            // periodOf turns the chosen entry, given today and the current end date, into a date
            // pair; an invalid start leaves both edits unchanged.
            const auto [from, to] = queries::periodOf(m_period->currentText(), app::Clock::today(), dDate2()->date());
            if (from.isValid()) {
                dDate1()->setDate(from);
                dDate2()->setDate(to);
            }
        });
        // Year reports open on the whole current year; month reports keep the dates the window
        // already had.
        if (!month) {
            dDate1()->setDate(QDate(today.year(), 1, 1));
            dDate2()->setDate(QDate(today.year(), 12, 31));
        }
    }
    m_boxes = new ConditionBoxes(dm, report.boxes, this->services().pick, this);
    conditionBox()->addWidget(m_boxes);
    m_state = addStateBox(conditionBox());
    auto* group = new QGroupBox(report.typeCaption);
    auto* g = new QVBoxLayout(group);
    // types[0] captions sales and types[1] returns; sales starts checked, and only m_returns is
    // kept because its state alone decides.
    auto* sales = new QRadioButton(report.types[0], group);
    sales->setObjectName(QStringLiteral("rbSales"));
    sales->setChecked(true);
    m_returns = new QRadioButton(report.types[1], group);
    m_returns->setObjectName(QStringLiteral("rbReturns"));
    g->addWidget(sales);
    g->addWidget(m_returns);
    conditionBox()->addWidget(group);
}

void TfrmSaleReport::RefreshRecord()
{
    const queries::ReportFilter f = filterOf(*this, *m_boxes, m_state);
    if (const RuleResult r = queries::checkPeriod(f); r.refused()) return ShowWarning(r.message);
    try {
        // The descriptor is reset on each refresh, so switching between sales and returns takes
        // effect at the next refresh, not when the button is clicked.
        setDescriptor(m_returns->isChecked() ? m_report.returns : m_report.sales);
        runQuery(queries::salesConditions(m_report, f));
    } catch (const std::exception& e) {
        ShowError(m_report.errorText + errorText(e));
    }
}

void TfrmSaleReport::PrintRecord() { printRows(m_report.printKind, period()); }

TfrmCustomSale::TfrmCustomSale(Tdm& dm, QueryServices services, QWidget* parent)
    : TfrmBaseQueryLeftManager(dm, std::move(services), parent)
{
    // The ranking takes its names from the registry entry and its query and boxes from the
    // customer-ranking functions, not from a SalesReport.
    const queries::Report& report = queries::reportOfWindow(QStringLiteral("TfrmCustomSale"));
    setObjectName(report.className);
    setWindowTitle(report.title);
    setModuleName(report.menuItem);
    hideButton(QStringLiteral("btnView"));
    setDescriptor(queries::customerRanking());
    m_boxes = new ConditionBoxes(dm, queries::customerRankingBoxes(), this->services().pick, this);
    conditionBox()->addWidget(m_boxes);
    m_state = addStateBox(conditionBox());
}

void TfrmCustomSale::RefreshRecord()
{
    const queries::ReportFilter f = filterOf(*this, *m_boxes, m_state);
    if (const RuleResult r = queries::checkPeriod(f); r.refused()) return ShowWarning(r.message);
    try {
        runQuery(queries::customerRankingConditions(f));
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("生成客户销售报表错误：") + errorText(e));
    }
}

void TfrmCustomSale::PrintRecord() { printRows(btCustomReport, period()); }

void registerSaleReportWindows(WindowRegistry& r)
{
    for (const queries::SalesReport& d : queries::salesReports()) {
        const queries::SalesReport* report = &d;
        r.addTab(d.menuItem, d.className, [report](const WindowContext& c) { return new TfrmSaleReport(c.dm, *report, reportServicesOf(c.dm)); });
    }
    // The ranking tab is registered after the three sales reports, under the same registry entry
    // its constructor reads.
    const queries::Report& ranking = queries::reportOfWindow(QStringLiteral("TfrmCustomSale"));
    r.addTab(ranking.menuItem, ranking.className, [](const WindowContext& c) { return new TfrmCustomSale(c.dm, reportServicesOf(c.dm)); });
}

} // namespace kv::ui
