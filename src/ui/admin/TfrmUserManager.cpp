/*
 * Shows the operators in a grid and the rights of the current one as a checkable tree beside it,
 * and runs the tool bar's commands on them. Before acting, each command passes the current
 * operator's code and the selected code to an admin refusal function, and shows that refusal
 * instead when there is one. Adding, editing and deleting go through TfrmEditUser or
 * admin::deleteOperator, then reload the grid; the reload picks a row and rebuilds the tree from
 * admin::loadRights. Each tree item keeps its module key under kMainKeyRole, and saving reads
 * every item back into a list of ticks.
 */
#include "admin/TfrmUserManager.h"

#include "common/OperatorCommon.h"
#include "admin/Operators.h"
#include "admin/Rights.h"
#include "admin/TfrmEditUser.h"
#include "admin/WaitCursor.h"
#include "common/Prompter.h"
#include "session/Tdm.h"
#include "forms/base/TfrmProcess.h"
#include "grid/SqlTableModel.h"
#include "widgets/DataGrid.h"
#include "widgets/ToolBar.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>

namespace kv::ui {

namespace {

// The role under which each tree item keeps its module's MainKey; saveRights reads it back to tell
// the database which module each tick belongs to.
constexpr int kMainKeyRole = Qt::UserRole + 1;

// Every item of the tree, parents before their children.
QList<QTreeWidgetItem*> allItems(QTreeWidget* tree)
{
    QList<QTreeWidgetItem*> out;
    // The iterator's default flags visit collapsed items too, so saving and ticking reach the
    // whole tree, not only what is expanded.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) out << *it;
    return out;
}

} // namespace

TfrmUserManager::TfrmUserManager(Tdm& tdm, QWidget* parent) : TfrmBaseManager(tdm, parent)
{
    setWindowTitle(QStringLiteral("操作员权限管理"));
    setObjectName(QStringLiteral("TfrmUserManager"));
    setModuleName(QStringLiteral("mmOperMan"));

    ToolBar* bar = toolBar();
    // Commands that reach the database run inside guarded; select all and clear all only change
    // ticks in the tree and are connected directly.
    connect(bar->addButton(QStringLiteral("btnAdd"), QStringLiteral("新建"), Glyph::Add, palette::green),
            &QToolButton::clicked, this, [this] { guarded([this] { AddRecord(); }); });
    connect(bar->addButton(QStringLiteral("btnMod"), QStringLiteral("修改"), Glyph::Edit, palette::blue),
            &QToolButton::clicked, this, [this] { guarded([this] { EditRecord(); }); });
    connect(bar->addButton(QStringLiteral("btnDel"), QStringLiteral("删除"), Glyph::Delete, palette::red),
            &QToolButton::clicked, this, [this] { guarded([this] { DelRecord(); }); });
    bar->addSeparator();
    connect(bar->addButton(QStringLiteral("btnSave"), QStringLiteral("保存权限"), Glyph::Save, palette::teal),
            &QToolButton::clicked, this, [this] { guarded([this] { saveRights(); }); });
    connect(bar->addButton(QStringLiteral("btnSelectAll"), QStringLiteral("全选"), Glyph::Key, palette::orange),
            &QToolButton::clicked, this, [this] { selectAll(); });
    connect(bar->addButton(QStringLiteral("btnClearAll"), QStringLiteral("全清"), Glyph::Reset, palette::slate),
            &QToolButton::clicked, this, [this] { clearAll(); });
    bar->addSeparator();
    connect(bar->addButton(QStringLiteral("btnClose"), QStringLiteral("退出"), Glyph::Exit, palette::slate),
            &QToolButton::clicked, this, [this] { close(); });
    bar->addStretch();

    m_tree = new QTreeWidget(client());
    m_tree->setObjectName(QStringLiteral("tvRights"));
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumWidth(240);

    // Only the shown columns are read: password and answer hashes stay in the database.
    m_model = new grid::SqlTableModel(tdm.con(), this);
    m_model->setColumns({grid::textColumn(QStringLiteral("UserCode"), QStringLiteral("操作员编码")),
                         grid::textColumn(QStringLiteral("UserName"), QStringLiteral("操作员名称")),
                         grid::textColumn(QStringLiteral("UseStateText"), QStringLiteral("使用状态")),
                         grid::textColumn(QStringLiteral("UserNote"), QStringLiteral("操作员描述"))});
    m_grid = new DataGrid(client());
    m_grid->setObjectName(QStringLiteral("dbgUser"));
    m_grid->setModel(m_model);
    m_grid->setFooterVisible(false);
    registerGrid(m_grid);

    auto* split = new QSplitter(client());
    split->addWidget(m_tree);
    split->addWidget(m_grid);
    split->setStretchFactor(1, 1);
    auto* box = new QHBoxLayout(client());
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(split);

    connect(m_grid, &DataGrid::currentRowChanged, this, [this](int) { guarded([this] { loadRights(); }); });
    // A click on the row that is already current does not change the row, so this connection is
    // what reloads its rights in that case.
    connect(m_grid->view(), &QAbstractItemView::clicked, this, [this] { guarded([this] { loadRights(); }); });
}

TfrmUserManager::~TfrmUserManager()
{
    // The model is parented to the form and the grid to client(), so the grid is detached from it
    // before the children are torn down.
    m_grid->setModel(nullptr);
}

QToolButton* TfrmUserManager::button(const QString& name) const { return toolBar()->button(name); }

QString TfrmUserManager::selectedCode() const
{
    const int row = m_grid->currentRow();
    // Returns an empty string when no row is current; the refusal functions and loadRights receive
    // that empty code as is.
    return row < 0 ? QString() : m_model->value(row, QStringLiteral("UserCode")).toString().trimmed();
}

QString TfrmUserManager::selectedName() const
{
    const int row = m_grid->currentRow();
    return row < 0 ? QString() : m_model->value(row, QStringLiteral("UserName")).toString().trimmed();
}

void TfrmUserManager::openData()
{
    try {
        reloadOperators();
    } catch (const std::exception& e) {
        ShowError(errorText(e));
    }
}

void TfrmUserManager::reloadOperators(const QString& selectCode)
{
    m_model->open({admin::operatorListSql(), {}, QStringLiteral("UserCode")});
    // Every row is fetched first so that the search below sees all operators, not just the first
    // batch.
    m_model->fetchAll();
    int row = 0;
    // Row 0 stays chosen when selectCode is empty or not found; with several matches the last
    // wins. Example: rows 001, 002, 003 and selectCode "002" give row 1.
    for (int r = 0; r < m_model->rowCount() && !selectCode.isEmpty(); ++r)
        if (admin::sameCode(m_model->value(r, QStringLiteral("UserCode")).toString(), selectCode)) row = r;
    m_grid->setCurrentRow(row);
    loadRights();
}

void TfrmUserManager::loadRights()
{
    const QString code = selectedCode();
    if (code.isEmpty()) {
        m_tree->clear();
        return;
    }
    // The progress window and the wait cursor last until the function returns, covering the query
    // and the rebuild of the tree.
    TfrmProcess progress(this);
    progress.showNow();
    WaitCursor wait;
    const QList<admin::TNoteRecord> rows = admin::loadRights(dm().con(), code);
    // The tree is cleared only after the query returns, so a query that throws leaves the previous
    // tree in place.
    m_tree->clear();
    QHash<int, QTreeWidgetItem*> byKey;
    for (const admin::TNoteRecord& r : rows) {
        // Rows must come parents first: a row whose UpKey has no earlier item finds nullptr in
        // byKey and becomes a top-level item.
        QTreeWidgetItem* parent = r.UpKey == 0 ? nullptr : byKey.value(r.UpKey);
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, r.ModuleChName);
        item->setData(0, kMainKeyRole, r.MainKey);
        // Automatic tristate is removed so that ticking a parent leaves its children alone; each
        // item keeps its own tick, and each tick is saved on its own.
        item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate);
        // Only IsPop 1 is shown as ticked; any other value is shown unticked.
        item->setCheckState(0, r.IsPop == 1 ? Qt::Checked : Qt::Unchecked);
        byKey.insert(r.MainKey, item);
    }
    m_tree->expandAll();
}

void TfrmUserManager::AddRecord()
{
    TfrmEditUser dlg(dm(), admin::OperatorMode::Add, this);
    // The new operator's code is read from the dialog so that the reloaded grid selects the row
    // just added.
    if (dlg.showModal() == QDialog::Accepted) reloadOperators(dlg.edtUserCode()->text().trimmed());
}

void TfrmUserManager::EditRecord()
{
    const QString code = selectedCode();
    if (auto refusal = admin::editRefusal(dm().currentOperator.code, code)) {
        ShowWarning(*refusal);
        return;
    }
    TfrmEditUser dlg(dm(), admin::OperatorMode::Edit, this);
    // The dialog is not shown when the operator cannot be loaded.
    if (!dlg.loadOperator(code)) return;
    if (dlg.showModal() == QDialog::Accepted) reloadOperators(code);
}

void TfrmUserManager::DelRecord()
{
    const QString code = selectedCode();
    if (auto refusal = admin::deleteRefusal(dm().currentOperator.code, code)) {
        ShowWarning(*refusal);
        return;
    }
    if (!AskYesNo(QStringLiteral("确定要从系统中删除操作员：") + selectedName() + QStringLiteral(" 吗？"))) return;
    const QString failed = QStringLiteral("删除失败，请重试。");
    try {
        admin::deleteOperator(dm().con(), dm().currentOperator.code, code);
    } catch (const admin::BusyError&) {
        ShowWarning(admin::kBusyMessage);
        ShowError(failed);
        return;
    } catch (const std::exception&) {
        ShowError(failed);
        return;
    }
    ShowMessageBox(QStringLiteral("已成功删除该操作员。"));
    // Called without a code, so the first row is selected after the deletion.
    reloadOperators();
}

void TfrmUserManager::saveRights()
{
    const QString code = selectedCode();
    if (auto refusal = admin::rightsRefusal(admin::RightsCommand::Save, dm().currentOperator.code, code)) {
        ShowWarning(*refusal);
        return;
    }
    if (!AskYesNo(QStringLiteral("确定要更改用户：") + selectedName() + QStringLiteral(" 的权限吗？"))) return;
    QList<admin::RightTick> ticks;
    // Parents and children alike are sent, in tree order, each with its own tick.
    for (QTreeWidgetItem* item : allItems(m_tree))
        ticks.append({item->data(0, kMainKeyRole).toInt(), item->checkState(0) == Qt::Checked});
    try {
        WaitCursor wait;
        admin::saveRights(dm().con(), dm().currentOperator.code, code, ticks);
    } catch (const std::exception&) {
        ShowError(QStringLiteral("保存操作员权限失败，请重试。"));
        return;
    }
    // Rights are written at once, but as the message tells the user, they only take effect at that
    // operator's next login.
    ShowMessageBox(QStringLiteral("操作员权限已分配成功，该操作员在下次登陆系统后设置方可生效。"));
}

void TfrmUserManager::selectAll()
{
    if (auto refusal = admin::rightsRefusal(admin::RightsCommand::SelectAll, dm().currentOperator.code, selectedCode())) {
        ShowWarning(*refusal);
        return;
    }
    tickAll(true);
}

void TfrmUserManager::clearAll()
{
    if (auto refusal = admin::rightsRefusal(admin::RightsCommand::ClearAll, dm().currentOperator.code, selectedCode())) {
        ShowWarning(*refusal);
        return;
    }
    tickAll(false);
}

void TfrmUserManager::tickAll(bool on)
{
    // Only the tree changes here; nothing is stored until saveRights runs.
    for (QTreeWidgetItem* item : allItems(m_tree)) item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

} // namespace kv::ui
