/*
 * Builds the stock view: a class tree beside a filter panel and the stock grid, with tool buttons
 * to delete a stock row and to rebuild counts and costs. Each filter action (warehouse, search,
 * class, refresh) starts from baseFilter and goes through load. load picks the query descriptor by
 * whether mixed units are in use and orders are open, swaps it in only when it changed, and runs
 * the conditions. Row colors are worked out per row from the model's count and limits and the
 * warning settings, so changing those only redraws.
 */
#include "warehouse/TfrmViewStock.h"

#include "bills/EntryLists.h"
#include "common/Prompter.h"
#include "session/Tdm.h"
#include "shell/WindowRegistry.h"
#include "warehouse/StockRebuild.h"
#include "warehouse/TfrmShowStockWarning.h"
#include "widgets/ClassTreeWidget.h"
#include "widgets/DataGrid.h"
#include "widgets/ToolBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::ui {

namespace {

// A drop-down list that reads its items again each time it opens.
class RefilledComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Runs inside guarded just before the list opens; when unset the list simply opens.
    std::function<void()> beforePopup;
    void showPopup() override
    {
        if (beforePopup) guarded(beforePopup);
        QComboBox::showPopup();
    }
};

// Normal, and any value not matched, gives an invalid QColor.
QColor colorOf(warehouse::StockRowColor c)
{
    switch (c) {
    case warehouse::StockRowColor::Red: return Qt::red;
    case warehouse::StockRowColor::Blue: return Qt::blue;
    case warehouse::StockRowColor::Green: return QColor(0x00, 0x80, 0x00);
    case warehouse::StockRowColor::Normal: break;
    }
    return {};
}

} // namespace

TfrmViewStock::TfrmViewStock(Tdm& dm, QueryServices services, QWidget* parent)
    : TfrmBaseQueryNotLeftManager(dm, std::move(services), parent)
{
    setObjectName(QStringLiteral("TfrmViewStock"));
    setWindowTitle(QStringLiteral("查看商品库存"));
    setModuleName(QStringLiteral("mmViewStock"));
    hideButton(QStringLiteral("btnView"));
    // With open orders the view shows what they promise and expect, and what is available.
    setDescriptor(warehouse::stockViewQuery());

    // Adds a tool button by object name, caption, glyph and color; a click runs fn inside guarded.
    const auto add = [this](const char* name, const char* caption, Glyph glyph, QColor color, std::function<void()> fn) {
        QToolButton* b = toolBar()->addButton(QString::fromLatin1(name), QString::fromUtf8(caption), glyph, color);
        connect(b, &QToolButton::clicked, this, [fn] { guarded(fn); });
    };
    add("btnDel", "删除", Glyph::Delete, palette::red, [this] { deleteRow(); });
    add("btnCountStock", "核算库存", Glyph::Stocktake, palette::blue, [this] { rebuildCounts(); });
    add("btnCountCost", "核算成本", Glyph::Coins, palette::orange, [this] { rebuildCost(); });

    // ---- the filter panel above the grid ----
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlSearch"));
    panel->setStyleSheet(QStringLiteral("#pnlSearch { background: #f4f7fb; border-bottom: 1px solid #d5dde8; }"));
    auto* warehouseBox = new RefilledComboBox(panel);
    // The list is read again from the connection. Signals are blocked so clearing and refilling
    // fire no index changes, and the previous text is found again. A warehouse that is gone leaves
    // index -1.
    warehouseBox->beforePopup = [this] {
        const QString current = m_warehouse->currentText();
        const QSignalBlocker quiet(m_warehouse);
        m_warehouse->clear();
        m_warehouse->addItems(bills::warehouseItems(this->dm().con()));
        m_warehouse->setCurrentIndex(m_warehouse->findText(current));
    };
    m_warehouse = warehouseBox;
    m_warehouse->setObjectName(QStringLiteral("cbbCK"));
    m_warehouse->setEditable(false);
    m_warehouse->setMinimumWidth(120);
    m_field = new QComboBox(panel);
    m_field->setObjectName(QStringLiteral("cbbField"));
    m_field->setEditable(false);
    // If "商品名称" is not among the fields, the index is -1 and the field is empty. search then asks
    // for a field as soon as text is typed.
    m_field->addItems(warehouse::stockSearchFields());
    // A clerk looks goods up by name first; another field is one choice away.
    m_field->setCurrentIndex(m_field->findText(QStringLiteral("商品名称")));
    m_value = new QLineEdit(panel);
    m_value->setObjectName(QStringLiteral("edtValue"));
    keepEnterKey(m_value);
    m_exact = new QCheckBox(QStringLiteral("精确查询"), panel);
    m_exact->setObjectName(QStringLiteral("chkExact"));
    auto* btnSearch = new QPushButton(QStringLiteral("查询(&S)"), panel);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    m_warning = new QCheckBox(QStringLiteral("启用库存报警，当库存数量小于"), panel);
    m_warning->setObjectName(QStringLiteral("chkWarning"));
    m_warningCount = new QLineEdit(panel);
    m_warningCount->setObjectName(QStringLiteral("edtWarning"));
    m_warningCount->setMaximumWidth(70);
    // Only digits and points can be typed; rowColor parses the text and ignores it when it does
    // not parse.
    m_warningCount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_warningCount));

    auto* rows = new QVBoxLayout(panel);
    rows->setContentsMargins(8, 5, 8, 5);
    auto* first = new QHBoxLayout;
    first->addWidget(new QLabel(QStringLiteral("按仓库查"), panel));
    first->addWidget(m_warehouse);
    first->addSpacing(8);
    first->addWidget(new QLabel(QStringLiteral("查询字段 "), panel));
    first->addWidget(m_field);
    first->addWidget(new QLabel(QStringLiteral("查询内容"), panel));
    first->addWidget(m_value, 1);
    first->addWidget(m_exact);
    first->addWidget(btnSearch);
    auto* second = new QHBoxLayout;
    second->addWidget(m_warning);
    second->addWidget(m_warningCount);
    second->addWidget(new QLabel(QStringLiteral("时用红色来显示该记录"), panel));
    second->addStretch(1);
    rows->addLayout(first);
    rows->addLayout(second);

    m_tree = new ClassTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvClass"));
    // The grid is taken out of the client layout and put under the filter panel on the right of a
    // splitter. The tree starts at 180 pixels and the right side takes any extra width.
    client()->layout()->removeWidget(DBGrid());
    auto* right = new QWidget(this);
    auto* rightBox = new QVBoxLayout(right);
    rightBox->setContentsMargins(0, 0, 0, 0);
    rightBox->setSpacing(0);
    rightBox->addWidget(panel);
    rightBox->addWidget(DBGrid(), 1);
    auto* split = new QSplitter(Qt::Horizontal, client());
    split->addWidget(m_tree);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({180, 800});
    client()->layout()->addWidget(split);

    DBGrid()->setRowColor([this](int row) { return colorOf(rowColor(row)); });
    connect(m_warehouse, &QComboBox::activated, this, [this] { guarded([this] { chooseWarehouse(); }); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { guarded([this] { search(); }); });
    connect(m_value, &QLineEdit::returnPressed, btnSearch, &QPushButton::click);
    // Toggling the warning or changing its count only repaints the rows; no query runs.
    connect(m_warning, &QCheckBox::toggled, DBGrid(), &DataGrid::redraw);
    connect(m_warningCount, &QLineEdit::textChanged, DBGrid(), &DataGrid::redraw);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this] { guarded([this] { chooseClass(); }); });
}

void TfrmViewStock::openData()
{
    // The class tree is loaded from ZlSpClass before the base opens the data.
    m_tree->load(dm().con(), QStringLiteral("ZlSpClass"));
    TfrmBaseQueryNotLeftManager::openData();
}

warehouse::StockViewFilter TfrmViewStock::baseFilter() const
{
    warehouse::StockViewFilter f;
    // Only the zero-stock setting carries over. Every action starts from this filter, so choosing
    // a class drops the chosen warehouse and search text, and choosing a warehouse drops the
    // class.
    f.hideZero = dm().settings.hideZeroStock();
    return f;
}

void TfrmViewStock::load(const warehouse::StockViewFilter& filter)
{
    // Goods may have gained units and orders may have opened since the last look: the
    // "箱/包/瓶" and order columns follow.
    grid::SqlTableModel::RowFiller filler = warehouse::mixedStockFiller(dm().con(), dm().settings.mixedUnits());
    const queries::QueryDescriptor& view = warehouse::stockViewQuery(bool(filler), warehouse::hasOpenOrders(dm().con()));
    // Descriptors are compared by address, so setDescriptor runs only when a different one comes
    // back.
    if (&view != m_view) {
        m_view = &view;
        setDescriptor(view);
    }
    // The filler is set on every load, even when empty, so turning mixed units off removes it.
    model()->setRowFiller(std::move(filler));
    runQuery(warehouse::stockViewConditions(filter, dm().con().dialect()));
}

void TfrmViewStock::RefreshRecord() { load(baseFilter()); }

void TfrmViewStock::chooseWarehouse()
{
    warehouse::StockViewFilter f = baseFilter();
    // "2)Shop" gives 2; a text without a leading number gives 0.
    f.warehouseId = m_warehouse->currentText().section(QLatin1Char(')'), 0, 0).toInt();
    load(f);
}

void TfrmViewStock::search()
{
    warehouse::StockViewFilter f = baseFilter();
    f.searchField = m_field->currentText();
    f.searchText = m_value->text().trimmed();
    f.exact = m_exact->isChecked();
    // A text without a field to search in finds nothing in particular: the field is asked for.
    if (!f.searchText.isEmpty() && f.searchField.isEmpty()) {
        ShowTip(QStringLiteral("请选择查询字段。"));
        return;
    }
    // The warehouse is added only while one is selected; index -1 leaves it out of the filter.
    if (m_warehouse->currentIndex() >= 0) f.warehouseId = m_warehouse->currentText().section(QLatin1Char(')'), 0, 0).toInt();
    load(f);
}

void TfrmViewStock::chooseClass()
{
    warehouse::StockViewFilter f = baseFilter();
    const ClassSelection s = m_tree->selection();
    // Only a class selection filters, by the keys the tree data gives from that class's index. Any
    // other selection loads with no class filter.
    if (s.kind == ClassSelection::Kind::Class) f.classIds = m_tree->data().keysFrom(m_tree->data().indexOfKey(s.key));
    load(f);
}

warehouse::StockRowColor TfrmViewStock::rowColor(int row) const
{
    warehouse::StockColorRules rules;
    // Red applies only while the box is checked and the count parses. "12.5" turns rows red below
    // 12.5, and an empty count adds no red rule.
    if (m_warning->isChecked()) {
        const auto limit = Currency::parse(m_warningCount->text().trimmed());
        if (limit) rules.redBelow = *limit;
    }
    rules.blueAboveHi = dm().settings.showAboveLimitBlue();
    rules.greenBelowLow = dm().settings.showBelowLimitGreen();
    // Each value is read by field name in the edit role as a Currency, so the columns may sit
    // anywhere in the model.
    const auto money = [&](const char* field) { return model()->data(model()->index(row, model()->columnOf(QString::fromLatin1(field))), Qt::EditRole).value<Currency>(); };
    return warehouse::stockRowColor(rules, money("SpCount"), money("SpLow"), money("SpHi"));
}

void TfrmViewStock::PrintRecord()
{
    printRows(btStockView, {});
}

void TfrmViewStock::rebuildCounts()
{
    // A failure shows the warning and skips the tip. Success does not reload the grid, which is
    // why the tip asks for a refresh.
    try {
        warehouse::rebuildStockCounts(dm().con(), dm().currentOperator.name);
    } catch (const std::exception& e) {
        ShowWarning(QStringLiteral("计算失败。") + errorText(e));
        return;
    }
    ShowTip(QStringLiteral("计算完成，请点击本窗口的刷新按钮查看最新库存状态。"));
}

void TfrmViewStock::rebuildCost()
{
    try {
        warehouse::rebuildStockCost(dm().con(), dm().currentOperator.name);
    } catch (const std::exception& e) {
        ShowWarning(QStringLiteral("计算失败：") + errorText(e));
        return;
    }
    ShowTip(QStringLiteral("成本计算完成。请在本窗口中点击刷新按钮查看最新库存状态。"));
}

void TfrmViewStock::deleteRow()
{
    // Without a current row there is nothing to delete. The model is not reloaded afterwards.
    const int row = currentRow();
    if (row < 0) return ShowWarning(QStringLiteral("当前没有库存记录可操作。"));
    const int stockId = model()->value(row, QStringLiteral("StockID")).toInt();
    const QString code = model()->value(row, QStringLiteral("SpCode")).toString();
    Answers answers;
    // The first pass has no answers. If it asks, a Yes adds the question's key and the delete runs
    // once more, while a No ends it. A refusal from either pass shows its message instead of the
    // success tip.
    RuleResult r = warehouse::deleteStockRow(dm().con(), stockId, code, dm().currentOperator.name, answers);
    if (r.asks()) {
        if (!AskYesNo(r.message)) return;
        answers << r.key;
        r = warehouse::deleteStockRow(dm().con(), stockId, code, dm().currentOperator.name, answers);
    }
    if (r.refused()) return ShowTip(r.message);
    ShowTip(QStringLiteral("此库存记录已删除，请点击刷新按钮查看最新库存状况。"));
}

void registerStockViewWindows(WindowRegistry& r)
{
    // The stock view opens as a tab for mmViewStock.
    r.addTab(QStringLiteral("mmViewStock"), QStringLiteral("TfrmViewStock"), [](const WindowContext& c) { return new TfrmViewStock(c.dm); });
    r.addCommand(QStringLiteral("TfrmShowStockWarning"), [](const WindowContext& c) {
        // The warning dialog lives on the stack, with the main window as parent, for the length of
        // showModal.
        TfrmShowStockWarning w(c.dm, c.mainWindow);
        w.showModal();
    });
}

} // namespace kv::ui
