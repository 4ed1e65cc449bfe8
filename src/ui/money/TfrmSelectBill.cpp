/*
 * A modal picker of one partner's open documents. The static select sets the type, partner and
 * excluded bill on a dialog, shows it, and returns what confirm copied out. formShow runs search,
 * which loads the rows through money::openDocuments and rebuilds the grid; "搜索" reruns it, and the
 * dates count only while "过滤" is ticked. Marks are kept as places in m_rows, not as grid rows,
 * because the grid is sortable. Column 0 of each grid row carries that place in Qt::UserRole, and
 * documentOf reads it back. Every search drops the marks.
 */
#include "money/TfrmSelectBill.h"

#include "app/AppContext.h"
#include "common/Prompter.h"
#include "session/Tdm.h"
#include "masterdata/DialogParts.h"
#include "money/OpenDocuments.h"
#include "widgets/Icons.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>


namespace kv::ui {

namespace {

// One grid column: the row field it reads, its header text, and whether it is written in the money
// format and right-aligned. These fill grid columns 1 onward, after the mark column.
struct Shown {
    const char* field;
    const char* title;
    bool amount;
};
// The dialog's columns, by the aliases the callers read.
const Shown kColumns[] = {
    {"BillCode", "单据编号", false}, {"BillType", "单据类型", false},  {"dDate", "业务日期", false},
    {"UnitCode", "往来单位简码", false}, {"TheUnit", "往来单位", false}, {"Man", "经手人", false},
    {"BillMoney", "单据金额", true},  {"NotGetMoney", "优惠金额", true}, {"YMoney", "应收应付", true},
    {"GetedMoney", "已结金额", true}, {"NoPay", "未结金额", true},      {"Claimed", "未审核单据已选", true},
    {"Note", "备注", false},
};

} // namespace

TfrmSelectBill::TfrmSelectBill(Tdm& dm, QWidget* parent) : TfrmBase(parent, &dm)
{
    setObjectName(QStringLiteral("frmSelectBill"));
    setWindowTitle(QStringLiteral("单据选择"));
    // The default range is the current month. The end is the first of the month plus one month
    // minus one day, so 28-, 30- and 31-day months each end on their last day.
    const QDate today = app::Clock::today();
    m_begin = new QDateEdit(QDate(today.year(), today.month(), 1), this);
    m_end = new QDateEdit(QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1), this);
    for (QDateEdit* d : {m_begin, m_end}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        // The dates start disabled and follow the "过滤" tick, matching search, which reads them
        // only while it is ticked.
        d->setEnabled(false);
        d->setMinimumWidth(120);
    }
    m_begin->setObjectName(QStringLiteral("dtBegin"));
    m_end->setObjectName(QStringLiteral("dtEnd"));
    m_filter = new QCheckBox(QStringLiteral("过滤"), this);
    m_filter->setObjectName(QStringLiteral("chkFilter"));
    connect(m_filter, &QCheckBox::toggled, this, [this](bool on) {
        m_begin->setEnabled(on);
        m_end->setEnabled(on);
    });
    m_btnSearch = pictureButton(this, QStringLiteral("btnSearch"), QStringLiteral("搜索(&F)"), Glyph::Search, palette::teal);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("开始日期"), this));
    top->addWidget(m_begin);
    top->addWidget(new QLabel(QStringLiteral("结束日期"), this));
    top->addWidget(m_end);
    top->addWidget(m_filter);
    top->addStretch(1);
    top->addWidget(m_btnSearch);

    QStringList titles;
    for (const Shown& c : kColumns) titles << QString::fromUtf8(c.title);
    // Only the kColumns titles are passed here, yet search writes items from column 0, with the
    // mark in column 0 and kColumns starting at 1.
    m_grid = newMarkingGrid(this, titles, QStringLiteral("空格键或单击标记单据，回车确认所标记的单据"));
    m_grid->setSortingEnabled(true);

    m_btnOk = pictureButton(this, QStringLiteral("btnOk"), QStringLiteral("确认选择"), Glyph::Save, palette::green);
    m_btnClose = pictureButton(this, QStringLiteral("btnClose"), QStringLiteral("关闭(&C)"), Glyph::Exit, palette::slate);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnClose);
    auto* box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addWidget(m_grid, 1);
    box->addLayout(buttons);
    resize(900, 420);

    connect(m_btnSearch, &QPushButton::clicked, this, [this] { guarded([this] { search(); }); });
    connect(m_btnOk, &QPushButton::clicked, this, &TfrmSelectBill::confirm);
    // cellClicked gives the row and the column, but only the row is used, so a click anywhere on a
    // row toggles its mark.
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row) { toggleMark(row); });
    // The click before a double click has marked or unmarked the row: the row is wanted.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (!isMarked(row)) toggleMark(row);
        confirm();
    });
    // When the grid has no current row, currentRow() is -1, which documentOf turns into -1 and
    // toggleMark ignores.
    onKeys(m_grid, {Qt::Key_Space}, [this] { toggleMark(m_grid->currentRow()); });
    onEnterKey(m_grid, [this] { confirm(); });
    connect(m_btnClose, &QPushButton::clicked, this, &QWidget::close);
}

// The dialog lives on the stack, so its result is read through chosen() after showModal returns.
// Closing without confirming returns an empty list, because m_chosen is filled only by confirm.
QList<db::Row> TfrmSelectBill::select(Tdm& dm, QWidget* parent, bool sales, const QString& partner, const QString& exceptBill)
{
    TfrmSelectBill dlg(dm, parent);
    dlg.m_type = sales ? QStringLiteral("OUT") : QStringLiteral("IN");
    dlg.m_partner = partner;
    dlg.m_exceptBill = exceptBill;
    dlg.showModal();
    return dlg.chosen();
}

void TfrmSelectBill::formShow()
{
    // The search runs here and not in the constructor, because select sets m_type, m_partner and
    // m_exceptBill only after construction.
    search();
    m_grid->setFocus();
}

void TfrmSelectBill::search()
{
    money::OpenDocumentFilter f;
    // Only "IN", in any letter case, means a payment; any other m_type, including an empty one, is
    // treated as sales.
    f.sales = m_type.toUpper() != QLatin1String("IN");
    f.partner = m_partner;
    f.exceptBill = m_exceptBill;
    if (m_filter->isChecked()) {
        f.from = m_begin->date();
        f.to = m_end->date();
    }
    m_rows = money::openDocuments(dm().con(), f);
    // The marks are places in the previous m_rows, so they would point at the wrong documents
    // after a reload.
    m_marked.clear();
    const auto& s = dm().settings;
    // Sorting stays off while the items are filled in; with it on, each setItem could move rows
    // under the loop's row index.
    m_grid->setSortingEnabled(false);
    m_grid->clearContents();
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        auto* mark = new QTableWidgetItem;
        mark->setData(Qt::UserRole, r);
        mark->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(r, 0, mark);
        int c = 1;
        for (const Shown& col : kColumns) {
            const QString field = QString::fromLatin1(col.field);
            QString text = col.amount ? m_rows[r].money(field).format(s.moneyFormat()) : m_rows[r].text(field);
            // The date column ignores the text read above and shows only the date part of the
            // value.
            if (field == QLatin1String("dDate")) text = m_rows[r].dateTime(field).date().toString(QStringLiteral("yyyy-MM-dd"));
            auto* item = new QTableWidgetItem(text);
            // The row's place in the result, so a sorted grid still finds its document.
            item->setData(Qt::UserRole, r);
            if (col.amount) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c++, item);
        }
    }
    m_grid->setSortingEnabled(true);
    m_grid->resizeColumnsToContents();
    // The first row is selected so that Space and Enter have a current row right away.
    if (!m_rows.isEmpty()) m_grid->selectRow(0);
}

void TfrmSelectBill::confirm()
{
    if (m_rows.isEmpty()) {
        ShowTip(QStringLiteral("当前没有业务单据信息。"));
        return;
    }
    if (m_marked.isEmpty()) {
        ShowTip(QStringLiteral("请用空格键或鼠标单击标记要结算的单据。"));
        return;
    }
    m_chosen.clear();
    // m_marked is appended to in mark order, so the chosen documents come out in the order they
    // were marked.
    for (int r : m_marked) m_chosen << m_rows[r];
    accept();
}

int TfrmSelectBill::documentOf(int row) const
{
    // A negative row, or a row with no item in column 0, maps to -1.
    const QTableWidgetItem* mark = row >= 0 ? m_grid->item(row, 0) : nullptr;
    return mark ? mark->data(Qt::UserRole).toInt() : -1;
}

bool TfrmSelectBill::isMarked(int row) const { return m_marked.contains(documentOf(row)); }

void TfrmSelectBill::toggleMark(int row)
{
    const int document = documentOf(row);
    if (document < 0) return;
    // removeOne returns false when the document is not marked, and the document is then appended.
    // Toggling twice therefore restores the previous state, with the document moved to the end of
    // the mark order.
    if (!m_marked.removeOne(document)) m_marked << document;
    showMark(m_grid, row, m_marked.contains(document));
}

} // namespace kv::ui
