#include "queries/TfrmAgedAccounts.h"

#include "app/AppContext.h"
#include "common/Prompter.h"
#include "queries/AgedAccounts.h"
#include "reports/TfrmReport.h"
#include "session/Tdm.h"
#include "shell/WindowRegistry.h"

#include <QDateEdit>
#include <QTableWidget>

namespace kv::ui {

TfrmAgedAccounts::TfrmAgedAccounts(Tdm& dm, bool receivable, QWidget* parent)
    : TfrmRowReport(dm, receivable ? QStringLiteral("TfrmYsAge") : QStringLiteral("TfrmYfAge"),
                    receivable ? QStringLiteral("应收账款账龄分析") : QStringLiteral("应付账款账龄分析"), parent),
      m_receivable(receivable)
{
    m_asOf = newDateEdit(QStringLiteral("dAsOf"), app::Clock::today());
    addCondition(QStringLiteral("截止日期"), m_asOf);
    finishLayout(QStringLiteral("dbgAged"), QStringLiteral("账龄按单据日期计算；设有账期的单位从账期到期日起计算。"));
    QStringList titles{receivable ? QStringLiteral("客户编码") : QStringLiteral("供应商编码"),
                       receivable ? QStringLiteral("客户名称") : QStringLiteral("供应商名称")};
    for (int b = 0; b < queries::AgeBucketCount; ++b) titles << queries::ageBucketTitle(queries::AgeBucket(b));
    titles << QStringLiteral("合计");
    grid()->setColumnCount(int(titles.size()));
    grid()->setHorizontalHeaderLabels(titles);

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
    const QString format = dm().settings.moneyFormat();
    const auto put = [&](int row, const QString& code, const QString& name, const std::array<Currency, queries::AgeBucketCount>& buckets,
                         Currency total) {
        QStringList cells{code, name};
        for (const Currency& c : buckets) cells << c.format(format);
        cells << total.format(format);
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid()->setItem(row, c, item);
        }
    };
    grid()->setRowCount(int(a.rows.size()) + 1);
    for (int r = 0; r < a.rows.size(); ++r) put(r, a.rows[r].partner, a.rows[r].name, a.rows[r].buckets, a.rows[r].total);
    put(int(a.rows.size()), QStringLiteral("合计"), QString(), a.totals, a.total);
    grid()->resizeColumnsToContents();
}

void TfrmAgedAccounts::print()
{
    printing([this] {
        const queries::AgedAccounts a = queries::agedAccounts(dm().con(), m_receivable, m_asOf->date());
        if (a.rows.isEmpty()) return ShowWarning(QStringLiteral("没有数据可打印。"));
        const QDateTime day(m_asOf->date(), QTime(0, 0));
        TfrmReport::ShowReport(dm(), queries::agedAccountsForm(m_receivable), queries::agedAccountRows(a, m_receivable), 0, {day, day}, this);
    });
}

void registerAgedAccountWindows(WindowRegistry& r)
{
    for (const bool receivable : {true, false}) {
        r.addTab(receivable ? QStringLiteral("mmYsAge") : QStringLiteral("mmYfAge"),
                 receivable ? QStringLiteral("TfrmYsAge") : QStringLiteral("TfrmYfAge"),
                 [receivable](const WindowContext& c) { return new TfrmAgedAccounts(c.dm, receivable); });
    }
}

} // namespace kv::ui
