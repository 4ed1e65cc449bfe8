/*
 * Builds the toolbar-and-grid frame shared by master lists. A SqlTableModel on the data module's
 * connection feeds a DataGrid, and each toolbar button runs a virtual record operation. A pop-up
 * menu on the grid mirrors the buttons item for item, with Ctrl shortcuts for add, edit, delete
 * and export. Each item clicks its button only while isActive accepts that button, and is greyed
 * the same way when the menu opens. Double-clicking a row presses the edit button under the same
 * test.
 */
#include "forms/base/TfrmBaseBaseInfoManager.h"

#include "session/Tdm.h"
#include "forms/base/TfrmSetCol.h"
#include "widgets/DataGrid.h"
#include "widgets/ToolBar.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::ui {

TfrmBaseBaseInfoManager::TfrmBaseBaseInfoManager(Tdm& dm, QWidget* parent) : TfrmBaseManager(dm, parent)
{
    m_model = new grid::SqlTableModel(dm.con(), this);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid"));
    m_grid->setModel(m_model);
    buildToolBar();
    buildPopupMenu();
    registerGrid(m_grid);
    // Whatever makes isActive refuse the edit button also blocks editing by double-click.
    connect(m_grid, &DataGrid::rowDoubleClicked, this, [this] {
        if (isActive(m_btn.mod)) m_btn.mod->click();
    });
    auto* box = new QVBoxLayout(client());
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_grid);
}

// The filter is the model's own, so it reflects the last RefreshRecord.
const grid::Filter& TfrmBaseBaseInfoManager::currentFilter() const { return m_model->filter(); }

void TfrmBaseBaseInfoManager::buildToolBar()
{
    ToolBar* bar = toolBar();
    m_btn.add = bar->addButton(QStringLiteral("btnAdd"), QStringLiteral("新增"), Glyph::Add, palette::green, QStringLiteral("新增一条记录 (Ctrl+A)"));
    m_btn.mod = bar->addButton(QStringLiteral("btnMod"), QStringLiteral("修改"), Glyph::Edit, palette::blue, QStringLiteral("修改当前记录 (Ctrl+M)"));
    m_btn.del = bar->addButton(QStringLiteral("btnDel"), QStringLiteral("删除"), Glyph::Delete, palette::red, QStringLiteral("删除当前记录 (Ctrl+D)"));
    m_btn.view = bar->addButton(QStringLiteral("btnView"), QStringLiteral("查看"), Glyph::View, palette::teal, QStringLiteral("查看当前记录"));
    m_btn.refresh = bar->addButton(QStringLiteral("btnRefresh"), QStringLiteral("刷新"), Glyph::Refresh, palette::teal, QStringLiteral("重新读取全部记录"));
    m_btn.excel = bar->addButton(QStringLiteral("btnExcel"), QStringLiteral("导出"), Glyph::Excel, QColor(0x21, 0x83, 0x4A), QStringLiteral("导出到Excel文件 (Ctrl+E)"));
    m_btn.print = bar->addButton(QStringLiteral("btnPrint"), QStringLiteral("打印"), Glyph::Print, palette::slate, QStringLiteral("打印报表"));
    m_btn.first = bar->addButton(QStringLiteral("btnFirst"), QStringLiteral("首笔"), Glyph::First, palette::slate, QStringLiteral("定位到首笔记录"));
    m_btn.up = bar->addButton(QStringLiteral("btnUp"), QStringLiteral("上笔"), Glyph::Prior, palette::slate, QStringLiteral("定位到上笔记录"));
    m_btn.next = bar->addButton(QStringLiteral("btnNext"), QStringLiteral("下笔"), Glyph::Next, palette::slate, QStringLiteral("定位到下笔记录"));
    m_btn.last = bar->addButton(QStringLiteral("btnLast"), QStringLiteral("尾笔"), Glyph::Last, palette::slate, QStringLiteral("定位到尾笔记录"));
    m_btn.close = bar->addButton(QStringLiteral("btnClose"), QStringLiteral("退出"), Glyph::Exit, palette::orange, QStringLiteral("关闭当前窗口"));
    m_btn.set = bar->addButton(QStringLiteral("btnSet"), QStringLiteral("设置"), Glyph::Settings, palette::purple, QStringLiteral("设置表格显示的列"));
    bar->addStretch();

    // View, refresh, print and the four navigation buttons exist but start hidden; print is also
    // disabled.
    for (QToolButton* hidden : {m_btn.view, m_btn.refresh, m_btn.print, m_btn.first, m_btn.up, m_btn.next, m_btn.last}) hidden->hide();
    m_btn.print->setEnabled(false);

    // Record commands go through guarded, so an exception ends up as a message box.
    connect(m_btn.add, &QToolButton::clicked, this, [this] { guarded([this] { AddRecord(); }); });
    connect(m_btn.mod, &QToolButton::clicked, this, [this] { guarded([this] { EditRecord(); }); });
    connect(m_btn.del, &QToolButton::clicked, this, [this] { guarded([this] { DelRecord(); }); });
    connect(m_btn.view, &QToolButton::clicked, this, [this] { guarded([this] { ViewRecord(); }); });
    connect(m_btn.refresh, &QToolButton::clicked, this, [this] { guarded([this] { RefreshRecord({}); }); });
    // ToExcel gets the grid and the window title with outer spaces trimmed.
    connect(m_btn.excel, &QToolButton::clicked, this, [this] { guarded([this] { ToExcel(m_grid, windowTitle().trimmed()); }); });
    connect(m_btn.print, &QToolButton::clicked, this, [this] { guarded([this] { PrintRecord(); }); });
    // Navigation is not guarded; moveTo skips it when the model is closed or the grid empty.
    connect(m_btn.first, &QToolButton::clicked, this, [this] { moveTo(&DataGrid::first); });
    connect(m_btn.up, &QToolButton::clicked, this, [this] { moveTo(&DataGrid::prior); });
    connect(m_btn.next, &QToolButton::clicked, this, [this] { moveTo(&DataGrid::next); });
    connect(m_btn.last, &QToolButton::clicked, this, [this] { moveTo(&DataGrid::last); });
    // Closing goes through QWidget::close, so the window's close handling decides what happens.
    connect(m_btn.close, &QToolButton::clicked, this, &QWidget::close);
    connect(m_btn.set, &QToolButton::clicked, this, [this] { TfrmSetCol::ShowMe(m_grid, this); });
}

// step is a DataGrid member such as first or next, called on m_grid.
void TfrmBaseBaseInfoManager::moveTo(void (DataGrid::*step)())
{
    if (m_model->isOpen() && !m_grid->isEmpty()) (m_grid->*step)();
}

// Builds one menu item bound to button, reusing the button's icon, and appends it to the pop-up.
QAction* TfrmBaseBaseInfoManager::popupItem(const char* name, const QString& caption, QToolButton* button, const QKeySequence& key)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setIcon(button->icon());
    // Only items with a key get a shortcut. The action is also added to the window with
    // WidgetWithChildrenShortcut, so Ctrl+A, for example, works while focus is anywhere inside
    // this window, not only in the menu.
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    // The item does what its button does, and only while the button could be pressed.
    connect(a, &QAction::triggered, this, [button] {
        if (isActive(button)) button->click();
    });
    m_popup->addAction(a);
    return a;
}

void TfrmBaseBaseInfoManager::buildPopupMenu()
{
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    popupItem("N1", QStringLiteral("新增记录"), m_btn.add, QKeySequence(Qt::CTRL | Qt::Key_A));
    popupItem("N2", QStringLiteral("修改记录"), m_btn.mod, QKeySequence(Qt::CTRL | Qt::Key_M));
    // This item reuses the delete button's Ctrl+D shortcut.
    popupItem("N3", QStringLiteral("删除记当"), m_btn.del, QKeySequence(Qt::CTRL | Qt::Key_D));
    popupItem("N4", QStringLiteral("查看记录"), m_btn.view);
    popupItem("N5", QStringLiteral("刷新记录"), m_btn.refresh);
    m_popup->addSeparator();
    popupItem("N6", QStringLiteral("导出EXCEL文件"), m_btn.excel, QKeySequence(Qt::CTRL | Qt::Key_E));
    // Items for buttons hidden in the toolbar are hidden in the menu as well.
    popupItem("N7", QStringLiteral("打印报表"), m_btn.print)->setVisible(false);
    popupItem("N8", QStringLiteral("定位到首笔记录"), m_btn.first)->setVisible(false);
    popupItem("N9", QStringLiteral("定位到上笔记录"), m_btn.up)->setVisible(false);
    popupItem("N10", QStringLiteral("定位到下笔记录"), m_btn.next)->setVisible(false);
    popupItem("N11", QStringLiteral("定位到尾笔记录"), m_btn.last)->setVisible(false);
    m_popup->addSeparator();
    popupItem("N12", QStringLiteral("关闭当前窗口"), m_btn.close);
    // Items look unavailable when their button is.
    connect(m_popup, &QMenu::aboutToShow, this, [this] {
        // Actions are found by object name among this window's children, so these names must match
        // the ones given to popupItem; a name with no match is skipped.
        const QList<QPair<const char*, QToolButton*>> pairs = {
            {"N1", m_btn.add}, {"N2", m_btn.mod}, {"N3", m_btn.del}, {"N4", m_btn.view}, {"N5", m_btn.refresh},
            {"N6", m_btn.excel}, {"N7", m_btn.print}, {"N8", m_btn.first}, {"N9", m_btn.up}, {"N10", m_btn.next},
            {"N11", m_btn.last}, {"N12", m_btn.close}};
        for (const auto& p : pairs)
            if (auto* a = findChild<QAction*>(QLatin1String(p.first))) a->setEnabled(isActive(p.second));
    });
    // The menu opens at the click point, mapped from the grid's viewport to screen coordinates.
    m_grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_popup->popup(m_grid->view()->viewport()->mapToGlobal(pos)); });
}

} // namespace kv::ui
