/*
 * Builds the order-fulfilment window: an order-kind box, a from/to order-date pair and an
 * open-only tick in the condition bar above the row table. rows() runs the core fulfilment query
 * with all four conditions. refresh() shows its result, and print() previews the printed form with
 * the period of the two dates. Changing the kind or the tick refreshes at once, while date changes
 * wait for the refresh button.
 */
#include "queries/TfrmOrderFulfil.h"

#include "app/AppContext.h"
#include "bills/BillKind.h"
#include "common/Prompter.h"
#include "queries/OrderReportForms.h"
#include "queries/OrderReports.h"
#include "reports/TfrmReport.h"
#include "session/Tdm.h"
#include "shell/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>

namespace kv::ui {

TfrmOrderFulfil::TfrmOrderFulfil(Tdm& dm, QWidget* parent) : TfrmRowReport(dm, QStringLiteral("TfrmOrderFulfil"), QStringLiteral("订单执行情况"), parent)
{
    m_kind = newKindBox({btXSDD, btCGDD});
    addCondition(QStringLiteral("订单类型"), m_kind);
    const QDate today = app::Clock::today();
    // The default is the current year so far: for a today in mid-June, from 1 January of that year
    // up to today.
    m_from = newDateEdit(QStringLiteral("dFrom"), QDate(today.year(), 1, 1));
    m_to = newDateEdit(QStringLiteral("dTo"), today);
    addCondition(QStringLiteral("订单日期"), m_from);
    addCondition(QStringLiteral("至"), m_to);
    m_openOnly = new QCheckBox(QStringLiteral("只看未完成"), this);
    m_openOnly->setObjectName(QStringLiteral("chkOpenOnly"));
    // Added to the bar directly, without a label, because the checkbox carries its own caption.
    conditionBar()->addWidget(m_openOnly);
    finishLayout(QStringLiteral("dbgFulfil"), {});

    connect(m_kind, &QComboBox::currentIndexChanged, this, &TfrmOrderFulfil::refresh);
    connect(m_openOnly, &QCheckBox::toggled, this, &TfrmOrderFulfil::refresh);
    // Fills the table once on opening with the default conditions.
    refresh();
}

QList<db::Row> TfrmOrderFulfil::rows() const
{
    return queries::orderFulfilment(dm().con(), bills::billKind(m_kind->currentData().toString()), m_from->date(), m_to->date(),
                                    m_openOnly->isChecked());
}

void TfrmOrderFulfil::refresh()
{
    QList<db::Row> found;
    try {
        // A failed query keeps the previous rows in the table and only reports the error.
        found = rows();
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("查询订单执行情况错误：") + errorText(e));
        return;
    }
    showRows(queries::orderFulfilmentColumns(), queries::orderFulfilmentRows(found, bills::billKind(m_kind->currentData().toString())));
}

void TfrmOrderFulfil::print()
{
    printing([this] {
        const QList<db::Row> found = rows();
        if (found.isEmpty()) return ShowWarning(QStringLiteral("没有数据可打印。"));
        // The report period is built from both chosen dates at midnight; the rows come from rows()
        // above, not from the table.
        const reports::ReportPeriod period{QDateTime(m_from->date(), QTime(0, 0)), QDateTime(m_to->date(), QTime(0, 0))};
        TfrmReport::ShowReport(dm(), queries::orderFulfilmentForm(),
                               queries::orderFulfilmentRows(found, bills::billKind(m_kind->currentData().toString())), 0, period, this);
    });
}

void registerOrderFulfilWindow(WindowRegistry& r)
{
    r.addTab(QStringLiteral("mmOrderFulfil"), QStringLiteral("TfrmOrderFulfil"), [](const WindowContext& c) { return new TfrmOrderFulfil(c.dm); });
}

} // namespace kv::ui
