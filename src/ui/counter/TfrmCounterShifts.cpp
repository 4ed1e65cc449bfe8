/*
 * Lists the counter shifts in a chosen date range and shows the kept hand-over report of the
 * selected one beside the grid. Changing either date re-runs refresh, which reloads the shifts
 * through bills::counterShifts. It fills one row per shift from rowTexts and records each shift id
 * in m_ids in the same order. Moving the current cell calls showReport, which finds the id by row
 * index and asks bills::keptShiftReport for the report lines.
 */
#include "counter/TfrmCounterShifts.h"

#include "app/AppContext.h"
#include "bills/counter/CounterShift.h"
#include "session/Tdm.h"

#include <QDateEdit>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kv::ui {

using bills::PayMethod;

namespace {

// The column order must match rowTexts: eight fixed columns, one takings column per pay method,
// then three cash columns.
QStringList columnTitles()
{
    QStringList titles{QStringLiteral("班次"),     QStringLiteral("收银员"),   QStringLiteral("开班时间"), QStringLiteral("交班时间"),
                       QStringLiteral("销售笔数"), QStringLiteral("销售金额"), QStringLiteral("退货笔数"), QStringLiteral("退货金额")};
    for (PayMethod m : bills::kPayMethods) titles << bills::payMethodName(m) + QStringLiteral("收款");
    titles << QStringLiteral("应有现金") << QStringLiteral("实点现金") << QStringLiteral("现金差额");
    return titles;
}

QStringList rowTexts(const bills::ShiftReport& r)
{
    const QString stamp = QStringLiteral("yyyy-MM-dd HH:mm");
    // A null closing time marks a shift still open. For a closed shift the difference is counted
    // minus expected, so 500.00 expected and 498.50 counted shows -1.50.
    const bool closed = !r.closed.isNull();
    QStringList texts{QString::number(r.shiftId),       r.cashier,
                      r.opened.toString(stamp),         closed ? r.closed.toString(stamp) : QStringLiteral("未交班"),
                      QString::number(r.sales),         r.salesMoney.toFixed(2),
                      QString::number(r.returns),       r.returnsMoney.toFixed(2)};
    // Takings come in kPayMethods order, the same order columnTitles uses for their titles.
    for (PayMethod m : bills::kPayMethods) texts << r.takingsOf(m).toFixed(2);
    // A shift still open has counted nothing yet.
    texts << r.expectedCash.toFixed(2) << (closed ? r.countedCash.toFixed(2) : QString())
          << (closed ? (r.countedCash - r.expectedCash).toFixed(2) : QString());
    return texts;
}

} // namespace

TfrmCounterShifts::TfrmCounterShifts(Tdm& dm, const bills::CounterSetup& setup, QWidget* parent)
    : TfrmBase(parent, &dm), m_setup(setup)
{
    setObjectName(QStringLiteral("TfrmCounterShifts"));
    setWindowTitle(QStringLiteral("历史班次"));
    setEnterAsTab(false);
    resize(1000, 600);
    auto* layout = new QVBoxLayout(this);
    auto* period = new QHBoxLayout;
    // The range starts one month before today by app::Clock, so the window opens on the last
    // month's shifts.
    const QDate today = app::Clock::today();
    m_from = new QDateEdit(today.addMonths(-1), this);
    m_from->setObjectName(QStringLiteral("edtFrom"));
    m_to = new QDateEdit(today, this);
    m_to->setObjectName(QStringLiteral("edtTo"));
    for (QDateEdit* e : {m_from, m_to}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // Either date changing reloads the list straight away.
        connect(e, &QDateEdit::dateChanged, this, [this] { guarded([this] { refresh(); }); });
    }
    period->addWidget(new QLabel(QStringLiteral("开班日期 从"), this));
    period->addWidget(m_from);
    period->addWidget(new QLabel(QStringLiteral("到"), this));
    period->addWidget(m_to);
    period->addStretch(1);
    layout->addLayout(period);

    auto* split = new QSplitter(Qt::Horizontal, this);
    const QStringList titles = columnTitles();
    m_grid = new QTableWidget(0, int(titles.size()), split);
    m_grid->setObjectName(QStringLiteral("grdShifts"));
    m_grid->setHorizontalHeaderLabels(titles);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole rows are selected one at a time, so the current row alone decides which report is
    // shown.
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_report = new QPlainTextEdit(split);
    m_report->setObjectName(QStringLiteral("memReport"));
    m_report->setReadOnly(true);
    // The report is laid out in columns of the receipt paper.
    m_report->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The grid takes three parts of the width and the report one.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    layout->addWidget(new QLabel(QStringLiteral("↑↓ 选择班次   Esc 返回"), this));
    // Refresh blocks this signal while refilling and then calls showReport itself.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] { guarded([this] { showReport(); }); });
    // Filled once here so the window opens with the default range already loaded.
    refresh();
    m_grid->setFocus();
}

void TfrmCounterShifts::refresh()
{
    const QList<bills::ShiftReport> shifts = bills::counterShifts(dm().con(), m_from->date(), m_to->date());
    // The blocker silences the grid until refresh returns, so half-filled rows and the selectRow
    // below fire no currentCellChanged.
    const QSignalBlocker quiet(m_grid);
    m_ids.clear();
    // setRowCount drops rows beyond the new count while m_ids is rebuilt alongside, keeping row
    // index and id index aligned.
    m_grid->setRowCount(int(shifts.size()));
    for (int row = 0; row < shifts.size(); ++row) {
        m_ids << shifts[row].shiftId;
        const QStringList texts = rowTexts(shifts[row]);
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            // Columns from the sales count on (index 4) hold numbers and are aligned right.
            if (c >= 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(row, c, item);
        }
    }
    m_grid->resizeColumnsToContents();
    // The latest shift is the one most often looked for.
    if (!m_ids.isEmpty()) m_grid->selectRow(int(m_ids.size()) - 1);
    // Called directly because the signal is blocked; with no shifts it clears the report.
    showReport();
}

void TfrmCounterShifts::showReport()
{
    const int row = m_grid->currentRow();
    // The range check covers both no current row (-1) and a row with no recorded id.
    if (row < 0 || row >= m_ids.size()) {
        m_report->clear();
        return;
    }
    // An empty shop name in the setup falls back to the company name of the data module.
    const QString shop = m_setup.shopName.isEmpty() ? dm().company.name : m_setup.shopName;
    // The report comes back as a list of lines, joined here with newlines; paperMm goes along with
    // the shift id and shop name.
    m_report->setPlainText(bills::keptShiftReport(dm().con(), m_ids[row], shop, m_setup.paperMm).join(QLatin1Char('\n')));
}

} // namespace kv::ui
