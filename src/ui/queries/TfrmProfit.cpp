/*
 * Builds one profit window per ProfitReport description, sharing dates, three quick-period radio
 * buttons, the report's condition boxes and a help note. The radio buttons only move the two date
 * edits. The query runs on RefreshRecord, which checks the period, fills the filter from the boxes
 * and runs the report's conditions. The view and print buttons are hidden, so the window only
 * shows rows.
 */
#include "queries/TfrmProfit.h"

#include "app/AppContext.h"
#include "common/Prompter.h"
#include "session/Tdm.h"
#include "queries/ConditionBoxes.h"
#include "queries/ReportServices.h"
#include "shell/WindowRegistry.h"

#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv::ui {

TfrmProfit::TfrmProfit(Tdm& dm, const queries::ProfitReport& report, QueryServices services, QWidget* parent)
    : TfrmBaseQueryLeftManager(dm, std::move(services), parent), m_report(report)
{
    setObjectName(report.className);
    setWindowTitle(report.title);
    setModuleName(report.menuItem);
    hideButton(QStringLiteral("btnView"));
    hideButton(QStringLiteral("btnPrint"));
    setDescriptor(report.query);
    // which is 0 for today, 1 for the calendar month and 2 for the calendar year; the table order
    // fixes the order of the buttons.
    const struct { const char* name; const char* caption; int which; } choices[] = {
        {"rbToday", "统计今日利润", 0}, {"rbMonth", "统计本月利润", 1}, {"rbYear", "统计今年利润", 2}};
    for (const auto& c : choices) {
        auto* b = new QRadioButton(QString::fromUtf8(c.caption));
        b->setObjectName(QString::fromLatin1(c.name));
        // Copied out so the lambda captures the int itself rather than a reference into the local
        // array, which is gone once the constructor returns.
        const int which = c.which;
        connect(b, &QRadioButton::clicked, this, [this, which] {
            const QDate t = app::Clock::today();
            const QDate from = which == 0 ? t : which == 1 ? QDate(t.year(), t.month(), 1) : QDate(t.year(), 1, 1);
            // Month runs from the 1st to daysInMonth, so a February of a leap year gives the 1st
            // to the 29th; year runs from 1 January to 31 December.
            const QDate to = which == 0 ? t : which == 1 ? QDate(t.year(), t.month(), t.daysInMonth()) : QDate(t.year(), 12, 31);
            dDate1()->setDate(from);
            dDate2()->setDate(to);
        });
        conditionBox()->addWidget(b);
    }
    m_boxes = new ConditionBoxes(dm, report.boxes, this->services().pick, this);
    conditionBox()->addWidget(m_boxes);
    auto* help = new QLabel(queries::profitHelpText());
    help->setObjectName(QStringLiteral("lblHelp"));
    help->setWordWrap(true);
    help->setStyleSheet(QStringLiteral("color: #555;"));
    conditionBox()->addWidget(help);
}

void TfrmProfit::RefreshRecord()
{
    queries::ReportFilter f;
    f.from = dDate1()->date();
    f.to = dDate2()->date();
    m_boxes->fill(f);
    // A refused period only warns, and no query runs.
    if (const RuleResult r = queries::checkPeriod(f); r.refused()) return ShowWarning(r.message);
    try {
        runQuery(queries::profitConditions(m_report, f));
    } catch (const std::exception& e) {
        ShowError(m_report.errorText + errorText(e));
    }
}

void registerProfitWindows(WindowRegistry& r)
{
    for (const queries::ProfitReport& d : queries::profitReports()) {
        // The lambda keeps this address, and each window holds the report by reference, so the
        // described report must outlive every window made from it.
        const queries::ProfitReport* report = &d;
        r.addTab(d.menuItem, d.className, [report](const WindowContext& c) { return new TfrmProfit(c.dm, *report, reportServicesOf(c.dm)); });
    }
}

} // namespace kv::ui
