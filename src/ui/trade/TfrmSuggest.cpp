/*
 * Purchase suggestion window. refresh loads the suggestions into m_rows and shows one grid row per
 * suggestion, where only the supplier and suggested quantity cells can be edited. A supplier,
 * whether typed or picked, goes through setSupplier, which checks it against the database. Only a
 * supplier that passes is stored in m_rows, and otherwise the cell is reverted. makeOrders reads
 * the quantities back from the grid, builds orders from a copy of the rows, reports the order
 * numbers and reloads. registerSuggestWindow makes the mmSuggest item open this window as a tab.
 */
#include "trade/TfrmSuggest.h"

#include "common/Prompter.h"
#include "forms/base/BillKeyFilters.h"
#include "session/Tdm.h"
#include "shell/WindowRegistry.h"
#include "trade/BillServicesOfDm.h"
#include "widgets/Icons.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kv::ui {

namespace {

// Shows a supplier as code, ")" and name; a row without a supplier code shows a blank cell.
// setSupplier reads the code back as the text before the first ")".
QString supplierText(const queries::Suggestion& s)
{
    return s.supplierCode.isEmpty() ? QString() : s.supplierCode + QLatin1Char(')') + s.supplierName;
}

} // namespace

// A services value without a partner picker falls back to the data module's own partner picker
// from billServicesOf.
TfrmSuggest::TfrmSuggest(Tdm& dm, BillServices services, QWidget* parent)
    : TfrmBase(parent, &dm), m_pickPartner(services.partner ? services.partner : billServicesOf(dm).partner)
{
    setObjectName(QStringLiteral("frmSuggest"));
    setWindowTitle(QStringLiteral("采购建议"));
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("DBGrid"));
    m_grid->setColumnCount(colCount);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("供应商"), QStringLiteral("仓库"), QStringLiteral("商品编码"), QStringLiteral("商品名称"),
                                       QStringLiteral("单位"), QStringLiteral("库存数量"), QStringLiteral("订单占用"), QStringLiteral("可用数量"),
                                       QStringLiteral("采购在途"), QStringLiteral("库存下限"), QStringLiteral("库存上限"), QStringLiteral("近期销量"),
                                       QStringLiteral("建议采购"), QStringLiteral("包装")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->setToolTip(QStringLiteral("供应商（输入编码，或按F2、双击选择）和建议采购数量可以修改"));
    // A double click on the supplier picks; on the quantity it edits, as F2 does.
    m_grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // F2 without modifiers on a supplier cell opens the picker and consumes the key. Any other
    // key, or F2 in another column, falls through to the grid, so F2 on a quantity cell edits it.
    m_grid->installEventFilter(new KeyHook(m_grid, [this](QKeyEvent* e) {
        if (e->key() != Qt::Key_F2 || e->modifiers() != Qt::NoModifier || m_grid->currentColumn() != colSupplier || m_grid->currentRow() < 0)
            return false;
        guarded([this] { pickSupplier(m_grid->currentRow()); });
        return true;
    }));
    // Read-only cells ignore a double click; an editable quantity cell starts editing as F2 would.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == colSupplier) return guarded([this, row] { pickSupplier(row); });
        if (QTableWidgetItem* item = m_grid->item(row, column); item && (item->flags() & Qt::ItemIsEditable)) m_grid->editItem(item);
    });
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Only user edits reach this, because refresh and showSupplier block the grid's signals
        // while they set text.
        if (item->column() == colSupplier && item->row() < m_rows.size()) guarded([this, item] { setSupplier(item->row(), item->text()); });
    });
    m_btnRefresh = pictureButton(this, QStringLiteral("btnRefresh"), QStringLiteral("刷新(&R)"), Glyph::Refresh, palette::teal);
    m_btnMake = pictureButton(this, QStringLiteral("btnMake"), QStringLiteral("生成采购订单"), Glyph::Save, palette::green);
    auto* close = pictureButton(this, QStringLiteral("btnClose"), QStringLiteral("关闭(&C)"), Glyph::Exit, palette::slate);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnRefresh);
    buttons->addStretch(1);
    buttons->addWidget(m_btnMake);
    buttons->addWidget(close);
    auto* box = new QVBoxLayout(this);
    box->addWidget(m_grid, 1);
    box->addLayout(buttons);
    connect(m_btnRefresh, &QPushButton::clicked, this, [this] { guarded([this] { refresh(); }); });
    connect(m_btnMake, &QPushButton::clicked, this, [this] { guarded([this] { makeOrders(); }); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmSuggest::formShow()
{
    guarded([this] { refresh(); });
}

void TfrmSuggest::refresh()
{
    m_rows = queries::purchaseSuggestions(dm().con(), queries::suggestOptions(dm()));
    const QString count = dm().settings.countFormat();
    // The blocker lasts until refresh returns, so filling the grid never calls setSupplier.
    const QSignalBlocker quiet(m_grid);
    m_grid->clearContents();
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const queries::Suggestion& s = m_rows[r];
        const QStringList texts{supplierText(s),
                                s.ckName, s.spCode, s.spName, s.spDw, s.onHand.format(count), s.promised.format(count),
                                s.available.format(count), s.expected.format(count), s.low.format(count), s.high.format(count),
                                s.sales.format(count), s.qty.format(count),
                                s.unitRate > 1 ? QStringLiteral("%1（%2）").arg(s.unitName).arg(s.unitRate) : s.spDw};
        for (int c = 0; c < colCount; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            // All cells are read-only except supplier and suggested quantity.
            if (c != colSupplier && c != colQty) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c >= colOnHand && c <= colQty) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    }
    m_grid->resizeColumnsToContents();
}

// Rewrites the cell from m_rows with signals blocked, so restoring a value does not trigger
// another check.
void TfrmSuggest::showSupplier(int row)
{
    const QSignalBlocker quiet(m_grid);
    m_grid->item(row, colSupplier)->setText(supplierText(m_rows[row]));
}

// A cancelled pick returns an empty string and leaves the supplier as it was.
void TfrmSuggest::pickSupplier(int row)
{
    if (row < 0 || row >= m_rows.size()) return;
    const QString chosen = m_pickPartner ? m_pickPartner(this) : QString();
    if (!chosen.isEmpty()) setSupplier(row, chosen);
}

void TfrmSuggest::setSupplier(int row, const QString& text)
{
    // For example "S01)Acme" and plain " S01 " both give code S01.
    const QString code = text.section(QLatin1Char(')'), 0, 0).trimmed();
    QString name;
    // An empty code skips the check and clears both the supplier code and name.
    if (!code.isEmpty()) {
        // A refusal puts the last accepted supplier back in the cell, returns focus to that cell
        // and warns; m_rows is left unchanged.
        if (const RuleResult refused = queries::checkSupplier(dm().con(), code, &name)) {
            showSupplier(row);
            m_grid->setCurrentCell(row, colSupplier);
            return ShowWarning(refused.message);
        }
    }
    m_rows[row].supplierCode = code;
    m_rows[row].supplierName = name;
    showSupplier(row);
}

void TfrmSuggest::makeOrders()
{
    if (m_rows.isEmpty()) return ShowTip(QStringLiteral("没有需要采购的商品。"));
    // Working on a copy leaves m_rows untouched when a quantity fails to parse or the orders are
    // refused.
    QList<queries::Suggestion> lines = m_rows;
    for (int r = 0; r < lines.size(); ++r) {
        // Commas are removed first so that a grouped number such as "1,200" parses as 1200. The
        // first cell that still fails stops the run and is reported by its 1-based row.
        const auto qty = Currency::parse(m_grid->item(r, colQty)->text().remove(QLatin1Char(',')));
        if (!qty) return ShowWarning(QStringLiteral("第 %1 行的建议采购数量不是数字。").arg(r + 1));
        lines[r].qty = *qty;
    }
    QStringList made;
    if (const RuleResult refused = queries::makePurchaseOrders(dm(), lines, &made)) return ShowWarning(refused.message);
    ShowTip(QStringLiteral("已生成采购订单：%1").arg(made.join(QStringLiteral("、"))));
    // Reloading replaces m_rows, so supplier and quantity edits made before this are discarded.
    refresh();
}

void registerSuggestWindow(WindowRegistry& registry)
{
    // The factory uses only the data module from the context.
    registry.addTab(QStringLiteral("mmSuggest"), QStringLiteral("TfrmSuggest"),
                    [](const WindowContext& c) { return new TfrmSuggest(c.dm); });
}

} // namespace kv::ui
