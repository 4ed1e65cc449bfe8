/*
 * Implements the agreed-price window, where a price is kept for each partner, goods item and unit.
 * Four fields sit above a read-only table. The partner field filters the table, and selecting a
 * row copies it into the fields. Save and delete pass the field texts to the agreed-price rules
 * and then read the table again. A refusal from a rule is shown as a warning; an error while
 * reading shows an error and leaves the table as it was. The window registers itself as a tab
 * under its main-menu item.
 */
#include "masterdata/TfrmAgreedPrice.h"

#include "common/Prompter.h"
#include "masterdata/AgreedPrices.h"
#include "session/Tdm.h"
#include "shell/WindowRegistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kv::ui {

namespace {

// Table column order. refresh builds each row's cells in this same order, and colCount sizes the
// table, so it must stay last.
enum Column { colPartner, colPartnerName, colGoods, colGoodsName, colUnit, colPrice, colOperator, colChanged, colCount };

// The label goes in grid column 2*col and the edit in 2*col+1, so col 0 and col 1 make two label
// and edit pairs on each row.
QLineEdit* field(QGridLayout* form, int row, int col, const char* caption, const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    form->addWidget(new QLabel(QString::fromUtf8(caption), parent), row, col * 2);
    form->addWidget(e, row, col * 2 + 1);
    return e;
}

QPushButton* button(QHBoxLayout* bar, const char* caption, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Not auto-default, so pressing Enter in a field does not click a button.
    b->setAutoDefault(false);
    bar->addWidget(b);
    return b;
}

} // namespace

TfrmAgreedPrice::TfrmAgreedPrice(Tdm& dm, QWidget* parent) : TfrmBase(parent, &dm)
{
    setObjectName(QStringLiteral("TfrmAgreedPrice"));
    setWindowTitle(QStringLiteral("协议价管理"));
    // Enter moves to the next field, except in the price field, whose Enter is kept below.
    setEnterAsTab(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QGridLayout;
    m_partner = field(form, 0, 0, "往来单位编码", "edtPartner", this);
    m_goods = field(form, 0, 1, "商品编码", "edtGoods", this);
    m_unit = field(form, 1, 0, "单位", "edtUnit", this);
    // An empty unit stands for the goods' base unit, as the hint tells the user.
    m_unit->setPlaceholderText(QStringLiteral("空：商品的基本单位"));
    m_price = field(form, 1, 1, "协议价", "edtPrice", this);
    layout->addLayout(form);
    auto* bar = new QHBoxLayout;
    QPushButton* save = button(bar, "保存", "btnSave", this);
    QPushButton* remove = button(bar, "删除", "btnDelete", this);
    QPushButton* refreshButton = button(bar, "刷新", "btnRefresh", this);
    QPushButton* closeButton = button(bar, "关闭", "btnClose", this);
    bar->addStretch();
    layout->addLayout(bar);
    m_grid = new QTableWidget(0, colCount, this);
    m_grid->setObjectName(QStringLiteral("dbgAgreed"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("往来单位编码"), QStringLiteral("往来单位名称"), QStringLiteral("商品编码"),
                                       QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("协议价"),
                                       QStringLiteral("操作员"), QStringLiteral("修改时间")});
    // Rows are never edited in place; changes go through the fields and Save.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    layout->addWidget(m_grid);

    // The price field's Enter saves; the partner field lists that partner's prices.
    keepEnterKey(m_price);
    connect(m_price, &QLineEdit::returnPressed, this, &TfrmAgreedPrice::saveRow);
    // Leaving the partner field reads the table again for the partner typed there.
    connect(m_partner, &QLineEdit::editingFinished, this, &TfrmAgreedPrice::refresh);
    connect(save, &QPushButton::clicked, this, &TfrmAgreedPrice::saveRow);
    connect(remove, &QPushButton::clicked, this, &TfrmAgreedPrice::removeRow);
    connect(refreshButton, &QPushButton::clicked, this, &TfrmAgreedPrice::refresh);
    connect(closeButton, &QPushButton::clicked, this, &TfrmAgreedPrice::close);
    // currentCellChanged passes the new row first; the lambda ignores the other arguments.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) { takeRow(row); });
    // The window opens with the partner field empty.
    refresh();
}

void TfrmAgreedPrice::refresh()
{
    QList<masterdata::AgreedPrice> prices;
    try {
        // The partner text is trimmed for this lookup, while save and remove pass the raw texts to
        // their rules.
        prices = masterdata::agreedPrices(dm().con(), m_partner->text().trimmed());
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("读取协议价错误：") + errorText(e));
        return;
    }
    // Blocks the table's signals while rows are replaced, so currentCellChanged does not copy a
    // half-built row into the fields.
    const QSignalBlocker quiet(m_grid);
    const QString format = dm().settings.priceFormat();
    // Setting the row count drops rows beyond the new count, and every cell below gets a new item.
    m_grid->setRowCount(int(prices.size()));
    for (int r = 0; r < prices.size(); ++r) {
        const masterdata::AgreedPrice& p = prices[r];
        // The price uses the settings' price format; takeRow strips its commas, so "1,250.00" goes
        // back into the field as "1250.00".
        const QStringList cells{p.partner, p.partnerName, p.goods, p.goodsName, p.unit, p.price.format(format), p.operatorName,
                                p.changed.toString(QStringLiteral("yyyy-MM-dd hh:mm"))};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == colPrice) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    }
    m_grid->resizeColumnsToContents();
}

void TfrmAgreedPrice::takeRow(int row)
{
    // Ignores -1 and any row outside the table, which come when the table empties or loses its
    // current cell.
    if (row < 0 || row >= m_grid->rowCount()) return;
    m_partner->setText(m_grid->item(row, colPartner)->text());
    m_goods->setText(m_grid->item(row, colGoods)->text());
    m_unit->setText(m_grid->item(row, colUnit)->text());
    // Commas are removed so that the field holds a plain number for saving.
    m_price->setText(m_grid->item(row, colPrice)->text().remove(QLatin1Char(',')));
}

void TfrmAgreedPrice::saveRow()
{
    const RuleResult r = masterdata::setAgreedPrice(dm(), m_partner->text(), m_goods->text(), m_unit->text(), m_price->text());
    // Any result that is not refused counts as saved: the table is read again and the goods, unit
    // and price are cleared, ready for the next price of the same partner.
    if (r.refused()) {
        ShowWarning(r.message);
        return;
    }
    refresh();
    m_goods->clear();
    m_unit->clear();
    m_price->clear();
    m_goods->setFocus();
}

void TfrmAgreedPrice::removeRow()
{
    // Nothing can be deleted without a goods code in the field.
    if (m_goods->text().trimmed().isEmpty()) return ShowWarning(QStringLiteral("请先选择要删除的协议价。"));
    if (!AskYesNo(QStringLiteral("确定删除往来单位【%1】商品【%2】的协议价吗？").arg(m_partner->text().trimmed(), m_goods->text().trimmed())))
        return;
    const RuleResult r = masterdata::removeAgreedPrice(dm(), m_partner->text(), m_goods->text(), m_unit->text());
    if (r.refused()) return ShowWarning(r.message);
    refresh();
}

// Registers the window as a tab under "mmAgreedPrice"; each opening builds it with the context's
// dm.
void registerAgreedPriceWindow(WindowRegistry& r)
{
    r.addTab(QStringLiteral("mmAgreedPrice"), QStringLiteral("TfrmAgreedPrice"),
             [](const WindowContext& c) { return new TfrmAgreedPrice(c.dm); });
}

} // namespace kv::ui
