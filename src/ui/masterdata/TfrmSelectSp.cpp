/*
 * Lets the user pick one or more goods from a searchable list for a bill, while showing the
 * current goods' stock in a given warehouse, and returns the current code together with the marked
 * rows. SelectionDialog provides the grid, query and button rows for goods. select calls
 * setOptions before the modal show, so formShow can use the bill type to choose the visible price
 * columns and the warehouse to decide whether stock is shown. Each move of the current row reruns
 * showStock, and Space, Shift with arrows or Enter on the list mark rows that chooseCurrent
 * collects through markedRows.
 */
#include "masterdata/TfrmSelectSp.h"

#include "masterdata/UnitQuantities.h"
#include "queries/OrderStock.h"

#include "common/Prompter.h"
#include "session/Tdm.h"
#include "masterdata/DialogParts.h"
#include "masterdata/GoodsWindows.h"
#include "widgets/DataGrid.h"
#include "widgets/Icons.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::ui {

using grid::ColumnKind;
using namespace masterdata;

namespace {

QList<grid::Column> goodsColumns()
{
    // Hidden columns reuse the field name as their caption; they stay in the model, so their
    // values can be read from each record without being shown.
    auto hidden = [](const char* field, ColumnKind kind = ColumnKind::Text) {
        grid::Column c{QString::fromLatin1(field), QString::fromLatin1(field), kind};
        c.visible = false;
        return c;
    };
    return {{QStringLiteral("SpCode"), QStringLiteral("商品编码")},
            {QStringLiteral("SpSN"), QStringLiteral("条形码")},
            {QStringLiteral("SpName"), QStringLiteral("商品名称")},
            {QStringLiteral("SpKg"), QStringLiteral("规格型号")},
            {QStringLiteral("SpColor"), QStringLiteral("颜色")},
            {QStringLiteral("SpPinPai"), QStringLiteral("品牌")},
            hidden("ClassID", ColumnKind::Integer),
            {QStringLiteral("SpDw"), QStringLiteral("单位")},
            {QStringLiteral("SpPrice"), QStringLiteral("参考入库价"), ColumnKind::Price},
            {QStringLiteral("SpOutPrice"), QStringLiteral("参考出库价"), ColumnKind::Price},
            {QStringLiteral("SpNote"), QStringLiteral("备注")},
            hidden("SpCount", ColumnKind::Count),
            hidden("InputDate", ColumnKind::DateTime),
            hidden("LastModDate", ColumnKind::DateTime),
            hidden("OperMan"),
            {QStringLiteral("SpState"), QStringLiteral("状态")},
            hidden("SpCosPrice", ColumnKind::Price),
            hidden("SpLow", ColumnKind::Count),
            hidden("SpHi", ColumnKind::Count)};
}

} // namespace

TfrmSelectSp::TfrmSelectSp(Tdm& dm, QWidget* parent)
    : SelectionDialog(dm, MasterKind::Goods, QStringLiteral("frmSelectSp"), QStringLiteral("商品选择"), goodsColumns(),
                      {goodsSelectionSql(), {}, QStringLiteral("SpCode")}, parent)
{
    setToolTip(QStringLiteral("双击可选中商品信息"));
    // Multi-select lets several rows be marked, so the caller can receive more than one goods from
    // a single opening.
    grid()->setMultiSelect(true);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edtSearch"));
    m_search->setPlaceholderText(kGoodsSearchHint);
    m_search->setClearButtonEnabled(true);
    useSearchBox(m_search);
    // Space flips the mark on the current row through toggleMark.
    onKeys(grid()->view(), {Qt::Key_Space}, [this] { toggleMark(); });
    searchRow()->addWidget(m_search, 1);

    auto* stock = new QHBoxLayout;
    m_lblWarehouse = new QLabel(this);
    m_lblWarehouse->setObjectName(QStringLiteral("lblCK"));
    m_lblStock = new QLabel(QStringLiteral("库存量：0"), this);
    m_lblStock->setObjectName(QStringLiteral("lblStock"));
    m_lblStock->setStyleSheet(QStringLiteral("color: #1f5fbf; font-weight: bold;"));
    stock->addWidget(m_lblWarehouse);
    stock->addSpacing(24);
    stock->addWidget(m_lblStock);
    stock->addStretch(1);
    rightColumn()->addLayout(stock);
    keyHint()->setText(QStringLiteral("输入关键字回车查找，只找到一条时回车选入；↓ 进入列表，Shift+方向键或空格标记多个商品，回车选入；Esc 返回"));

    m_btnOk = pictureButton(this, QStringLiteral("btnOk"), QStringLiteral("确定(&Y)"), Glyph::Save, palette::green);
    m_btnCancel = pictureButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(&C)"), Glyph::Exit, palette::slate);
    m_btnAdd = pictureButton(this, QStringLiteral("btnAddSp"), QStringLiteral("新商品录入(&A)"), Glyph::Add, palette::teal);
    for (QPushButton* b : {m_btnOk, m_btnCancel, m_btnAdd}) buttonRow()->addWidget(b);

    connect(m_btnOk, &QPushButton::clicked, this, &TfrmSelectSp::chooseCurrent);
    connect(m_btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_btnAdd, &QPushButton::clicked, this, &TfrmSelectSp::addThenReload<TfrmEditSp>);
    // Each change of the current row reruns the stock queries for the newly current goods.
    connect(grid(), &DataGrid::currentRowChanged, this, [this] { showStock(); });
}

std::optional<SelectedGoods> TfrmSelectSp::select(Tdm& dm, QWidget* parent, const GoodsSelectOptions& options)
{
    TfrmSelectSp dlg(dm, parent);
    // setOptions must come before showModal: formShow reads m_billType and m_warehouseId, and a
    // filter replaces the rows before the dialog appears.
    dlg.setOptions(options);
    dlg.showModal();
    if (dlg.GetSpCode().isEmpty()) return std::nullopt;
    // The marked rows may leave out the current row when other rows were marked, so the caller
    // gets both the code and the list.
    return SelectedGoods{dlg.GetSpCode(), dlg.m_marked};
}

void TfrmSelectSp::setOptions(const GoodsSelectOptions& options)
{
    m_billType = options.billType;
    m_warehouseId = options.warehouseId;
    m_snScan = options.filter.has_value();
    // With a filter, only goods that are in use and also match it are shown, combined through
    // both().
    if (options.filter) showRows(both(inUse(MasterKind::Goods), *options.filter));
}

void TfrmSelectSp::formShow()
{
    m_btnAdd->setEnabled(menuItemAllowed(dm(), this, QStringLiteral("mmSpInfo")));
    // kNoWarehouse means no stock is wanted, so both labels stay hidden and showStock returns at
    // once.
    const bool withStock = m_warehouseId != kNoWarehouse;
    m_lblWarehouse->setVisible(withStock);
    m_lblStock->setVisible(withStock);
    m_lblWarehouse->setText(QStringLiteral("仓库ID：%1").arg(m_warehouseId));
    SelectionDialog::formShow();
    applyPriceColumns();
    showStock();
    m_search->setFocus();
}

void TfrmSelectSp::applyPriceColumns()
{
    // priceColumnsFor decides per bill type whether the purchase and sale reference prices are
    // visible.
    const PriceColumns p = priceColumnsFor(m_billType);
    grid()->setColumnVisible(model()->columnOf(QStringLiteral("SpPrice")), p.purchase);
    grid()->setColumnVisible(model()->columnOf(QStringLiteral("SpOutPrice")), p.sale);
}

void TfrmSelectSp::showStock()
{
    if (m_warehouseId == kNoWarehouse) return;
    const int row = grid()->currentRow();
    Currency qty;
    QString mixed;
    queries::OrderStock orders;
    // With no current row or a closed model, the label shows zero stock and no order figures.
    if (row >= 0 && model()->isOpen()) {
        try {
            const db::Row goods = model()->record(row);
            const QString code = goods.text(QStringLiteral("SpCode"));
            qty = stockInWarehouse(dm().con(), m_warehouseId, code);
            orders = queries::openOrdersOf(dm().con(), m_warehouseId, code);
            // The breakdown into packs is only worked out when mixed units are turned on in the
            // settings.
            if (dm().settings.mixedUnits())
                mixed = mixedQuantity(qty, goods.text(QStringLiteral("SpDw")), goodsUnits(dm().con(), code));
        } catch (const std::exception&) {
            // A label only: an unreadable stock shows as none.
        }
    }
    // Every quantity in the label uses the count format from the display settings.
    const QString count = grid::DisplayFormats::fromSettings(dm().settings).count;
    QString text = QStringLiteral("库存量：") + qty.format(count);
    // Goods with packs: the stock also in them, as the shelf holds it.
    if (!mixed.isEmpty()) text += QStringLiteral("（%1）").arg(mixed);
    // What open orders say of the goods, where they say something.
    if (!orders.promised.isZero() || !orders.expected.isZero())
        text += QStringLiteral("  订单占用：%1  采购在途：%2  可用：%3")
                    .arg(orders.promised.format(count), orders.expected.format(count), (qty - orders.promised).format(count));
    m_lblStock->setText(text);
}

void TfrmSelectSp::search()
{
    guarded([this] { searchFor(m_search->text().trimmed()); });
}

void TfrmSelectSp::searchFor(const QString& keyword)
{
    // An empty keyword shows selectionClassFilter(Goods, 0); otherwise goodsSearch builds the
    // match for the connection's SQL dialect.
    showRows(keyword.isEmpty() ? selectionClassFilter(MasterKind::Goods, 0) : goodsSearch(keyword, dm().con().dialect()));
}

QList<db::Row> TfrmSelectSp::markedRows() const
{
    QList<db::Row> rows;
    // Ranges come in the order they were marked.
    for (const QModelIndex& i : grid()->view()->selectionModel()->selectedRows()) rows << model()->record(i.row());
    // With nothing marked, the current row alone is returned, so a plain 确定 still yields one row.
    if (rows.isEmpty() && grid()->currentRow() >= 0) rows << model()->record(grid()->currentRow());
    return rows;
}

void TfrmSelectSp::chooseCurrent()
{
    const int row = grid()->currentRow();
    // A closed model, an empty list or no current row all warn and leave m_code and m_marked
    // unchanged.
    if (!model()->isOpen() || model()->rowCount() == 0 || row < 0) {
        ShowWarning(QStringLiteral("没有商品信息。"));
        return;
    }
    m_code = model()->record(row).text(QStringLiteral("SpCode"));
    m_marked = markedRows();
    accept();
}

void TfrmSelectSp::toggleMark()
{
    const int row = grid()->currentRow();
    if (row < 0) return;
    // Toggle with Rows flips the mark on the whole current row and leaves every other mark as it
    // is.
    grid()->view()->selectionModel()->select(model()->index(row, 0),
                                             QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

void TfrmSelectSp::enterOnGrid()
{
    const int row = grid()->currentRow();
    // Select adds the current row to the existing marks before choosing, so Enter always returns
    // it among the marked rows.
    if (row >= 0)
        grid()->view()->selectionModel()->select(model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    chooseCurrent();
}

} // namespace kv::ui
