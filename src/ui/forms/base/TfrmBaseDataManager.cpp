/*
 * Builds the frame shared by the bill lists: a tool bar of named buttons, a context menu whose
 * items mirror those buttons, and a header grid over an SQL model. The buttons live in a
 * name-keyed map, so the menu, the double-click handler and the navigation hiding all reach a
 * button by its name. Derived windows override the virtual record operations that the buttons
 * call. The left-panel variant keeps the whole filter in m_searchObj. Each change of period, audit
 * state or search text updates that filter and then calls searchAgain, which passes it to
 * SearchRecord. openData refills the field list through FillComboBoxField before it searches
 * again.
 */
#include "forms/base/TfrmBaseDataManager.h"

#include "app/AppContext.h"
#include "common/Prompter.h"
#include "session/Tdm.h"
#include "forms/base/TfrmSetCol.h"
#include "bills/BillKind.h"
#include "bills/BillPosting.h"
#include "widgets/DataGrid.h"
#include "widgets/ToolBar.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::ui {

// ---------------------------------------------------------------- TfrmBaseDataManager

TfrmBaseDataManager::TfrmBaseDataManager(Tdm& dm, QWidget* parent) : TfrmBaseManager(dm, parent)
{
    // The model runs on the session's connection, and the header grid shows it. currentValue reads
    // fields from this model by grid row.
    m_model = new grid::SqlTableModel(dm.con(), this);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridMain"));
    m_grid->setModel(m_model);
    // The left-panel manager later puts its splitter, with the header and detail grids, into this
    // area.
    m_listArea = new QWidget(client());
    // The tool bar must come first, because buildPopupMenu looks up each menu item's twin button
    // by name. Built the other way round, those lookups would return null.
    buildToolBar();
    buildPopupMenu();
    registerGrid(m_grid);
    // A double-click views the bill only when the view button could be pressed. This is the same
    // rule the menu items follow.
    connect(m_grid, &DataGrid::rowDoubleClicked, this, [this] {
        if (isActive(button(QStringLiteral("btnView")))) button(QStringLiteral("btnView"))->click();
    });
    // The client layout must stay a QHBoxLayout. The left-panel manager casts it to that type and
    // inserts its tab panel at index 0, left of the list area.
    auto* box = new QHBoxLayout(client());
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_listArea, 1);
}

// Returns null for a name that is not in the map, because QMap::value gives a default-constructed
// pointer.
QToolButton* TfrmBaseDataManager::button(const QString& name) const { return m_buttons.value(name); }

bool TfrmBaseDataManager::hasCurrentRow() const
{
    // All three conditions are needed before a row index can be read. A closed model or an empty
    // grid can still leave a stale current row.
    return m_model->isOpen() && !m_grid->isEmpty() && m_grid->currentRow() >= 0;
}

QVariant TfrmBaseDataManager::currentValue(const QString& field) const
{
    // With no current row the result is an invalid QVariant, so callers can test isValid().
    return hasCurrentRow() ? m_model->value(m_grid->currentRow(), field) : QVariant();
}

void TfrmBaseDataManager::buildToolBar()
{
    ToolBar* bar = toolBar();
    struct B { const char* name; const char* caption; Glyph glyph; QColor color; };
    const B buttons[] = {
        {"btnAdd", "新开单", Glyph::Add, palette::green},       {"btnMod", "修改", Glyph::Edit, palette::blue},
        {"btnDel", "删除", Glyph::Delete, palette::red},        {"btnView", "查看", Glyph::View, palette::teal},
        {"btnRefresh", "刷新", Glyph::Refresh, palette::teal},  {"btnExcel", "导出", Glyph::Excel, QColor(0x21, 0x83, 0x4A)},
        {"btnPrint", "打印", Glyph::Print, palette::slate},     {"btnSh", "审核", Glyph::Key, palette::orange},
        {"btnNoSh", "去审", Glyph::Reset, palette::brown},      {"btnFirst", "首笔", Glyph::First, palette::slate},
        {"btnUp", "上笔", Glyph::Prior, palette::slate},        {"btnNext", "下笔", Glyph::Next, palette::slate},
        {"btnLast", "尾笔", Glyph::Last, palette::slate},       {"btnClose", "退出", Glyph::Exit, palette::orange},
        {"btnSet", "设置", Glyph::Settings, palette::purple},
    };
    // Each button's name is both its object name on the tool bar and its key in m_buttons.
    for (const B& b : buttons)
        m_buttons.insert(QString::fromLatin1(b.name),
                         bar->addButton(QString::fromLatin1(b.name), QString::fromUtf8(b.caption), b.glyph, b.color));
    bar->addStretch();
    // The navigation buttons stay connected but hidden. Their menu items are created invisible as
    // well.
    for (const char* hidden : {"btnFirst", "btnUp", "btnNext", "btnLast"}) button(QString::fromLatin1(hidden))->hide();

    // Every handler except close runs through guarded. The std::function is captured by value, so
    // it outlives this builder.
    const auto on = [this](const char* name, std::function<void()> fn) {
        connect(button(QString::fromLatin1(name)), &QToolButton::clicked, this, [fn] { guarded(fn); });
    };
    on("btnAdd", [this] { AddRecord(); });
    on("btnMod", [this] { EditRecord(); });
    on("btnDel", [this] { DelRecord(); });
    on("btnView", [this] { ViewRecord(); });
    on("btnRefresh", [this] { RefreshRecord(); });
    // The export is named after the window title, trimmed.
    on("btnExcel", [this] { ToExcel(m_grid, windowTitle().trimmed()); });
    on("btnPrint", [this] { PrintRecord(); });
    on("btnSh", [this] { ConfirRecord(); });
    on("btnNoSh", [this] { CancelRecord(); });
    on("btnFirst", [this] { m_grid->first(); });
    on("btnUp", [this] { m_grid->prior(); });
    on("btnNext", [this] { m_grid->next(); });
    on("btnLast", [this] { m_grid->last(); });
    on("btnSet", [this] { TfrmSetCol::ShowMe(m_grid, this); });
    // Close is wired straight to QWidget::close, without guarded.
    connect(button(QStringLiteral("btnClose")), &QToolButton::clicked, this, &QWidget::close);
}

void TfrmBaseDataManager::buildPopupMenu()
{
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    struct I { const char* name; const char* caption; const char* button; QKeySequence key; bool visible; };
    const I items[] = {
        {"N1", "新增单据", "btnAdd", QKeySequence(Qt::CTRL | Qt::Key_A), true},
        {"N2", "修改单据", "btnMod", QKeySequence(Qt::CTRL | Qt::Key_M), true},
        {"N3", "删除单据", "btnDel", QKeySequence(Qt::CTRL | Qt::Key_D), true},
        {"N4", "查看单据", "btnView", {}, true},
        {"N5", "刷新单据", "btnRefresh", {}, true},
        {"N7", "导出EXCEL文件", "btnExcel", {}, true},
        {"N8", "打印报表", "btnPrint", {}, true},
        {"N10", "定位到首笔单据", "btnFirst", {}, false},
        {"N11", "定位到上笔单据", "btnUp", {}, false},
        {"N12", "定位到下笔单据", "btnNext", {}, false},
        {"N13", "定位到尾笔单据", "btnLast", {}, false},
        {"N15", "审核当前单据", "btnSh", QKeySequence(Qt::CTRL | Qt::Key_S), true},
        {"N16", "去审当前单据", "btnNoSh", QKeySequence(Qt::CTRL | Qt::Key_O), true},
        {"N18", "关闭当前窗口", "btnClose", {}, true},
    };
    for (const I& i : items) {
        // This is the button that the menu item stands for. Its enabled state decides both whether
        // the item is enabled and whether it acts.
        QToolButton* b = button(QString::fromLatin1(i.button));
        auto* a = new QAction(QString::fromUtf8(i.caption), this);
        a->setObjectName(QString::fromLatin1(i.name));
        a->setVisible(i.visible);
        // Only items that have a shortcut are added to the window itself, so the key works while
        // the menu is closed. WidgetWithChildrenShortcut keeps the key inside this window and its
        // children.
        if (!i.key.isEmpty()) {
            a->setShortcut(i.key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
        // An item acts only while its button could be pressed.
        connect(a, &QAction::triggered, this, [b] {
            // The shortcut path never goes through aboutToShow, so this check is what stops a key
            // press from acting while the button is disabled.
            if (isActive(b)) b->click();
        });
        // The enabled state is refreshed each time the menu opens, so greyed items match the
        // buttons at that moment.
        connect(m_popup, &QMenu::aboutToShow, a, [a, b] { a->setEnabled(isActive(b)); });
        // The separator is added before the item, so it appears above N10, N15 and N18 and splits
        // the menu into groups.
        if (QString::fromLatin1(i.name) == QLatin1String("N15") || QString::fromLatin1(i.name) == QLatin1String("N10")
            || QString::fromLatin1(i.name) == QLatin1String("N18"))
            m_popup->addSeparator();
        m_popup->addAction(a);
    }
    // The menu opens on the grid's view. The click position is in viewport coordinates, so it is
    // mapped from the viewport to global coordinates.
    m_grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_popup->popup(m_grid->view()->viewport()->mapToGlobal(pos)); });
}

bool TfrmBaseDataManager::CheckSXSKBill(Tdm& dm, const QString& billCode)
{
    // Both checks ask bills::isSettled, each with its own bill kind, about the given code.
    return bills::isSettled(dm.con(), bills::billKind(btSXCH), billCode);
}

bool TfrmBaseDataManager::CheckJHFKBill(Tdm& dm, const QString& billCode)
{
    return bills::isSettled(dm.con(), bills::billKind(btCKJH), billCode);
}

// ------------------------------------------------------------ TfrmBaseDataLeftManager

TfrmBaseDataLeftManager::TfrmBaseDataLeftManager(Tdm& dm, QWidget* parent) : TfrmBaseDataManager(dm, parent)
{
    // ---- the left panel ----
    auto* tabs = new QTabWidget(client());
    tabs->setObjectName(QStringLiteral("pgcLeft"));
    // The panel has a fixed width, so the splitter and grids take all the extra width.
    tabs->setFixedWidth(190);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("查询信息"));
    auto* left = new QVBoxLayout(page);
    left->setContentsMargins(6, 6, 6, 6);

    m_years = new QListWidget(page);
    m_years->setObjectName(QStringLiteral("lstYear"));
    m_years->addItems(bills::yearItems());
    // The five year items without a scroll bar.
    m_years->setFixedHeight(m_years->sizeHintForRow(0) * int(bills::yearItems().size()) + 2 * m_years->frameWidth() + 4);
    m_months = new QListWidget(page);
    m_months->setObjectName(QStringLiteral("lstMonth"));
    m_months->addItems(bills::monthItems());
    left->addWidget(m_years);
    left->addWidget(m_months, 1);

    left->addWidget(new QLabel(QStringLiteral("查询字段 "), page));
    m_field = new QComboBox(page);
    m_field->setObjectName(QStringLiteral("cbbField"));
    m_field->setEditable(false);
    left->addWidget(m_field);
    left->addWidget(new QLabel(QStringLiteral("查询内容"), page));
    m_value = new QLineEdit(page);
    m_value->setObjectName(QStringLiteral("edtValue"));
    keepEnterKey(m_value);
    left->addWidget(m_value);
    // When unchecked, search() asks for a like match. When checked, it asks for an exact one.
    m_exact = new QCheckBox(QStringLiteral("确精查询"), page);
    m_exact->setObjectName(QStringLiteral("chkExact"));
    left->addWidget(m_exact);
    m_btnSearch = new QPushButton(QStringLiteral("查询(&S)"), page);
    m_btnSearch->setObjectName(QStringLiteral("btnSearch"));
    left->addWidget(m_btnSearch);

    auto* options = new QGroupBox(QStringLiteral("选项"), page);
    auto* optionBox = new QVBoxLayout(options);
    // These are the only three states with a radio button. setState expects one of them, because
    // it checks m_states.value(state) without a null test.
    const QList<std::pair<bills::TBillState, QString>> states = {{bills::TBillState::bsComfir, QStringLiteral("查看已审核单据")},
                                                                 {bills::TBillState::bsCancel, QStringLiteral("查看未审核单据")},
                                                                 {bills::TBillState::bsAll, QStringLiteral("查看全部单据")}};
    for (const auto& [state, caption] : states) {
        auto* rb = new QRadioButton(caption, options);
        optionBox->addWidget(rb);
        m_states.insert(state, rb);
        // The init-capture copies the state, because a structured binding cannot be captured by
        // name before C++20.
        connect(rb, &QRadioButton::clicked, this, [this, state = state] { guarded([&] { setState(state); }); });
    }
    // This matches the bsAll set in m_searchObj below, so the checked button and the filter agree
    // from the start.
    m_states.value(bills::TBillState::bsAll)->setChecked(true);
    left->addWidget(options);

    // ---- header list above, lines below ----
    m_detailModel = new grid::SqlTableModel(dm.con(), this);
    m_detail = new DataGrid(this);
    m_detail->setObjectName(QStringLiteral("DBGridDetail"));
    m_detail->setModel(m_detailModel);
    m_detail->setFooterVisible(false);
    registerGrid(m_detail);
    // The header grid sits on top and the detail grid below. A stretch of 3 to 1 gives the header
    // three quarters of any extra height.
    auto* split = new QSplitter(Qt::Vertical, listArea());
    split->addWidget(DBGridMain());
    split->addWidget(m_detail);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto* box = new QVBoxLayout(listArea());
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(split);
    // Inserting at index 0 places the tab panel left of the list area that the base class added.
    static_cast<QHBoxLayout*>(client()->layout())->insertWidget(0, tabs);

    // ---- the filter: this month, every bill ----
    const bills::Period month = bills::monthOf(app::Clock::today());
    m_searchObj.beginDate = app::dateText(month.begin);
    m_searchObj.endDate = app::dateText(month.end);
    m_searchObj.like = false;
    m_searchObj.state = bills::TBillState::bsAll;
    m_years->setCurrentRow(int(bills::yearItems().indexOf(QStringLiteral("今年"))));
    m_months->setCurrentRow(app::Clock::today().month() - 1);

    connect(m_years, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        guarded([&] {
            // The year item is resolved against the filter's current begin date and today. The
            // dates are stored as text, so they are parsed back with yyyy-MM-dd. An empty result
            // leaves the filter and the list unchanged.
            if (auto p = bills::periodOfYearItem(item->text(), QDate::fromString(m_searchObj.beginDate, QStringLiteral("yyyy-MM-dd")),
                                                 app::Clock::today()))
                setPeriod(*p);
        });
    });
    connect(m_months, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        guarded([&] {
            // A month item is resolved against the current begin date. Nothing is searched when no
            // period results.
            if (auto p = bills::periodOfMonthItem(item->text(), QDate::fromString(m_searchObj.beginDate, QStringLiteral("yyyy-MM-dd"))))
                setPeriod(*p);
        });
    });
    connect(m_btnSearch, &QPushButton::clicked, this, [this] { guarded([this] { search(); }); });
    // Enter in the value box acts like pressing the search button, so both go through search().
    connect(m_value, &QLineEdit::returnPressed, m_btnSearch, &QPushButton::click);
    // Each move to another header row reloads that bill's lines in the detail grid.
    connect(DBGridMain(), &DataGrid::currentRowChanged, this, [this] { guarded([this] { refreshDetail(); }); });
}

QRadioButton* TfrmBaseDataLeftManager::rbState(bills::TBillState state) const { return m_states.value(state); }

void TfrmBaseDataLeftManager::addSearchField(const QString& column, const QString& caption)
{
    // The caption is shown, and the column name rides along as the item's data. search() reads
    // that data, not the caption.
    m_fields.append({column, caption});
    m_field->addItem(caption, column);
}

void TfrmBaseDataLeftManager::openData()
{
    // Both lists are emptied first, so FillComboBoxField can add its fields each time without
    // doubling them.
    m_field->clear();
    m_fields.clear();
    FillComboBoxField();
    // No field is selected after a refill, so search() prompts until one is chosen. The search
    // here still uses the fieldName already stored in the filter.
    m_field->setCurrentIndex(-1);
    searchAgain();
}

void TfrmBaseDataLeftManager::searchAgain()
{
    // The whole filter is passed on every time, so a change to one part keeps the others.
    SearchRecord(m_searchObj.beginDate, m_searchObj.endDate, m_searchObj.fieldName, m_searchObj.fieldValue,
                 m_searchObj.like, m_searchObj.state);
}

void TfrmBaseDataLeftManager::setPeriod(const bills::Period& p)
{
    m_searchObj.beginDate = app::dateText(p.begin);
    m_searchObj.endDate = app::dateText(p.end);
    searchAgain();
}

void TfrmBaseDataLeftManager::setState(bills::TBillState state)
{
    m_searchObj.state = state;
    // Checking the radio button keeps the panel in step when the state is set by code and not by a
    // click.
    m_states.value(state)->setChecked(true);
    searchAgain();
}

void TfrmBaseDataLeftManager::search()
{
    // With no field chosen, the tip is shown and the dropdown opens, and the filter is not
    // touched.
    if (m_field->currentIndex() < 0) {
        ShowTip(QStringLiteral("请选择查询字段。"));
        m_field->showPopup();
        return;
    }
    // The field name is the column stored as item data. An unchecked exact box turns this into a
    // like search.
    m_searchObj.fieldName = m_field->currentData().toString().trimmed();
    m_searchObj.fieldValue = m_value->text().trimmed();
    m_searchObj.like = !m_exact->isChecked();
    searchAgain();
}

} // namespace kv::ui
