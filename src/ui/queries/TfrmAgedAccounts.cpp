/*
 * One report window for both aged receivables and aged payables; the flag chooses the class name,
 * the title and what the queries compute. The table is rebuilt on every change of the as-of date
 * and once at construction. Printing computes the figures again rather than reading the table.
 * registerAgedAccountWindows adds one tab for each flag value.
 */
#include "queries/TfrmAgedAccounts.h"

#include "app/AppContext.h"
#include "common/Prompter.h"
#include "queries/AgedAccounts.h"
#include "reports/TfrmReport.h"
#include "session/Tdm.h"
#include "shell/WindowRegistry.h"

#include <QDateEdit>

namespace kv::ui {

TfrmAgedAccounts::TfrmAgedAccounts(Tdm& dm, bool receivable, QWidget* parent)
    : TfrmRowReport(dm, receivable ? QStringLiteral("TfrmYsAge") : QStringLiteral("TfrmYfAge"),
                    receivable ? QStringLiteral("应收账款账龄分析") : QStringLiteral("应付账款账龄分析"), parent),
      m_receivable(receivable)
{
    m_asOf = newDateEdit(QStringLiteral("dAsOf"), app::Clock::today());
    addCondition(QStringLiteral("截止日期"), m_asOf);
    finishLayout(QStringLiteral("dbgAged"), QStringLiteral("账龄按单据日期计算；设有账期的单位从账期到期日起计算。"));

    // Every date change recomputes the table, and the call below fills it before the window is
    // first shown.
    connect(m_asOf, &QDateEdit::dateChanged, this, &TfrmAgedAccounts::refresh);
    refresh();
}

void TfrmAgedAccounts::refresh()
{
    queries::AgedAccounts a;
    try {
        a = queries::agedAccounts(dm().con(), m_receivable, m_asOf->date());
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("生成账龄分析错误：") + errorText(e));
        return;
    }
    showRows(queries::agedAccountColumns(m_receivable), queries::agedAccountRows(a, m_receivable, true));
}

void TfrmAgedAccounts::print()
{
    printing([this] {
        // The figures are read again at the shown date, so the printout reflects the data at the
        // time of printing.
        const queries::AgedAccounts a = queries::agedAccounts(dm().con(), m_receivable, m_asOf->date());
        if (a.rows.isEmpty()) return ShowWarning(QStringLiteral("没有数据可打印。"));
        // The as-of day at midnight is passed as both ends of the report period.
        const QDateTime day(m_asOf->date(), QTime(0, 0));
        TfrmReport::ShowReport(dm(), queries::agedAccountsForm(m_receivable), queries::agedAccountRows(a, m_receivable), 0, {day, day}, this);
    });
}

void registerAgedAccountWindows(WindowRegistry& r)
{
    // true registers mmYsAge with TfrmYsAge; false registers mmYfAge with TfrmYfAge.
    for (const bool receivable : {true, false}) {
        r.addTab(receivable ? QStringLiteral("mmYsAge") : QStringLiteral("mmYfAge"),
                 receivable ? QStringLiteral("TfrmYsAge") : QStringLiteral("TfrmYfAge"),
                 [receivable](const WindowContext& c) { return new TfrmAgedAccounts(c.dm, receivable); });
    }
}

} // namespace kv::ui
