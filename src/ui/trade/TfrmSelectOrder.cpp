/*
 * Lists the open orders that bills::openOrders returns for one order kind and partner, and lets
 * the operator mark several. Column 0 of the grid holds the mark, and the fields of kColumns fill
 * columns 1 onward in their listed order. search reloads the rows and drops all marks, while
 * toggleMark keeps m_marked in the order rows were marked. confirm turns the marked rows into bill
 * codes and accepts. select() builds the dialog, shows it modally and returns chosen(), which
 * stays empty unless confirm ran.
 */
#include "trade/TfrmSelectOrder.h"

#include "bills/Orders.h"
#include "common/Prompter.h"
#include "session/Tdm.h"
#include "masterdata/DialogParts.h"
#include "widgets/Icons.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kv::ui {

namespace {

// Names one shown column: the row field, the header text, and whether the value is formatted as a
// number and right-aligned.
struct Shown {
    const char* field;
    const char* title;
    bool amount;
};
const Shown kColumns[] = {
    {"BillCode", "订单编号", false}, {"dDate", "业务日期", false},    {"DelivDate", "交货日期", false},
    {"UnitCode", "往来单位简码", false}, {"TheUnit", "往来单位", false}, {"BillMoney", "单据金额", true},
    {"OpenQty", "未执行数量", true},
};

} // namespace

// The order kind is kept as a reference, so the caller's BillKind must outlive the dialog.
TfrmSelectOrder::TfrmSelectOrder(Tdm& dm, const bills::BillKind& order, const QString& partner, QWidget* parent)
    : TfrmBase(parent, &dm), m_order(order), m_partner(partner)
{
    setObjectName(QStringLiteral("frmSelectOrder"));
    setWindowTitle(QStringLiteral("选择订单"));
    QStringList titles;
    for (const Shown& c : kColumns) titles << QString::fromUtf8(c.title);
    m_grid = newMarkingGrid(this, titles, QStringLiteral("空格键或单击标记订单，回车确认所标记的订单"));
    m_btnOk = pictureButton(this, QStringLiteral("btnOk"), QStringLiteral("确认选择"), Glyph::Save, palette::green);
    m_btnClose = pictureButton(this, QStringLiteral("btnClose"), QStringLiteral("关闭(&C)"), Glyph::Exit, palette::slate);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnClose);
    auto* box = new QVBoxLayout(this);
    box->addWidget(m_grid, 1);
    box->addLayout(buttons);
    resize(820, 380);

    connect(m_btnOk, &QPushButton::clicked, this, &TfrmSelectOrder::confirm);
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row) { toggleMark(row); });
    // With no current row this passes -1, which toggleMark ignores.
    onKeys(m_grid, {Qt::Key_Space}, [this] { toggleMark(m_grid->currentRow()); });
    onEnterKey(m_grid, [this] { confirm(); });
    connect(m_btnClose, &QPushButton::clicked, this, &QWidget::close);
}

QStringList TfrmSelectOrder::select(Tdm& dm, QWidget* parent, const bills::BillKind& order, const QString& partner)
{
    TfrmSelectOrder dlg(dm, order, partner, parent);
    dlg.showModal();
    return dlg.chosen();
}

void TfrmSelectOrder::formShow()
{
    guarded([this] { search(); });
    m_grid->setFocus();
}

void TfrmSelectOrder::search()
{
    // The marks are row indexes, so they are cleared whenever the rows are reloaded.
    m_rows = bills::openOrders(dm().con(), m_order, m_partner);
    m_marked.clear();
    m_grid->clearContents();
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        auto* mark = new QTableWidgetItem;
        mark->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(r, 0, mark);
        int c = 1;
        for (const Shown& col : kColumns) {
            const QString field = QString::fromLatin1(col.field);
            // Both amount columns, BillMoney and OpenQty, use the count format.
            QString text = col.amount ? m_rows[r].money(field).format(dm().settings.countFormat()) : m_rows[r].text(field);
            // Any field whose name contains "Date", here dDate and DelivDate, is shown as a date
            // instead, and a null shows as a blank cell.
            if (field.contains(QLatin1String("Date")))
                text = m_rows[r].isNull(field) ? QString() : m_rows[r].dateTime(field).date().toString(QStringLiteral("yyyy-MM-dd"));
            auto* item = new QTableWidgetItem(text);
            if (col.amount) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c++, item);
        }
    }
    m_grid->resizeColumnsToContents();
    // Selecting the first row gives Space a current row to act on right after loading.
    if (!m_rows.isEmpty()) m_grid->selectRow(0);
}

void TfrmSelectOrder::confirm()
{
    // An empty list and a list with nothing marked get different tips, and neither closes the
    // dialog.
    if (m_rows.isEmpty()) return ShowTip(QStringLiteral("当前没有未执行的订单。"));
    if (m_marked.isEmpty()) return ShowTip(QStringLiteral("请用空格键或鼠标单击标记要执行的订单。"));
    m_chosen.clear();
    // The codes follow the marking order: marking rows 2 and then 0 gives row 2's code first.
    for (int r : m_marked) m_chosen << m_rows[r].text(QStringLiteral("BillCode"));
    accept();
}

void TfrmSelectOrder::toggleMark(int row)
{
    if (row < 0 || row >= m_rows.size()) return;
    // removeOne succeeds only for a marked row, which unmarks it; otherwise the row is appended.
    // So a second click undoes the first.
    if (!m_marked.removeOne(row)) m_marked << row;
    showMark(m_grid, row, m_marked.contains(row));
}

} // namespace kv::ui
