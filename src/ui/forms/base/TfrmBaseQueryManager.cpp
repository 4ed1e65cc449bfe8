/*
 * Builds the query windows: a base with a fixed tool bar and one read-only grid over a model on
 * the read connection, and a variant that adds a left panel of period dates, window-specific boxes
 * and an optional audit choice. Tool bar clicks and grid double clicks run inside guarded. View,
 * export and print refuse on an empty or closed model before calling the virtual hooks. A concrete
 * window calls setDescriptor before runQuery or runStatement, which read the report under Busy;
 * runQuery decides whether only the filter changes or the query is opened again.
 */
#include "forms/base/TfrmBaseQueryManager.h"

#include "app/AppContext.h"
#include "common/Prompter.h"
#include "session/Tdm.h"
#include "forms/base/TfrmProcess.h"
#include "forms/base/TfrmSetCol.h"
#include "queries/ListReports.h"
#include "reports/TfrmReport.h"
#include "widgets/DataGrid.h"
#include "widgets/ToolBar.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::ui {

namespace {

// The progress window and the wait cursor for as long as a report is read.
class Busy {
public:
    // The progress window is built with the parent and shown at once, before the slow read starts.
    explicit Busy(QWidget* parent) : m_window(parent)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_window.showNow();
    }
    // The destructor restores the cursor on any exit from the reading scope, a thrown database
    // error included.
    ~Busy() { QApplication::restoreOverrideCursor(); }

private:
    TfrmProcess m_window;
};

} // namespace

// ---------------------------------------------------------------- TfrmBaseQueryManager

TfrmBaseQueryManager::TfrmBaseQueryManager(Tdm& dm, QueryServices services, QWidget* parent)
    : TfrmBaseManager(dm, parent), m_services(std::move(services))
{
    // Reports may read from a standby (ReadStandby), sparing the primary the counters use.
    m_model = new grid::SqlTableModel(dm.readCon(), this);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid"));
    m_grid->setModel(m_model);
    buildToolBar();
    // registerGrid applies display formats only when the grid has a model, so the model is set
    // before it.
    registerGrid(m_grid);
    // A double click runs the same view as 查看, and only while isActive holds for that button.
    connect(m_grid, &DataGrid::rowDoubleClicked, this, [this] {
        if (isActive(button(QStringLiteral("btnView")))) guarded([this] { view(); });
    });
    auto* box = new QHBoxLayout(client());
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_grid, 1);
}

void TfrmBaseQueryManager::buildToolBar()
{
    // Each entry gives one button's name, caption, glyph and colour; the names are the keys that
    // button() and hideButton look buttons up by.
    struct B { const char* name; const char* caption; Glyph glyph; QColor color; };
    // The spaces give the first two buttons their width.
    const B buttons[] = {
        {"btnView", "      查看       ", Glyph::View, palette::teal},
        {"btnRefresh", "      刷新      ", Glyph::Refresh, palette::teal},
        {"btnExcel", "导出", Glyph::Excel, QColor(0x21, 0x83, 0x4A)},
        {"btnPrint", "打印", Glyph::Print, palette::slate},
        {"btnClose", "退出", Glyph::Exit, palette::orange},
        {"btnSet", "设置", Glyph::Settings, palette::purple},
    };
    for (const B& b : buttons) toolBar()->addButton(QString::fromLatin1(b.name), QString::fromUtf8(b.caption), b.glyph, b.color);
    toolBar()->addStretch();
    // Each command connected here runs inside guarded, and fn is copied into the slot so it
    // outlives this lambda; 退出 is connected straight to close instead.
    const auto on = [this](const char* name, std::function<void()> fn) {
        connect(button(QString::fromLatin1(name)), &QToolButton::clicked, this, [fn] { guarded(fn); });
    };
    on("btnView", [this] { view(); });
    on("btnRefresh", [this] { RefreshRecord(); });
    on("btnExcel", [this] { exportRows(); });
    on("btnPrint", [this] { print(); });
    on("btnSet", [this] { TfrmSetCol::ShowMe(m_grid, this); });
    connect(button(QStringLiteral("btnClose")), &QToolButton::clicked, this, &QWidget::close);
}

// Returns null when no button has that name, which hideButton checks for.
QToolButton* TfrmBaseQueryManager::button(const QString& name) const { return toolBar()->button(name); }

// Returns false for a closed model as well as an empty one, and view, exportRows and print refuse
// in that case.
bool TfrmBaseQueryManager::hasRows() const { return m_model->isOpen() && m_model->rowCount() > 0; }

// Returns -1 when there are no rows, whatever the grid's own current row is.
int TfrmBaseQueryManager::currentRow() const { return hasRows() ? m_grid->currentRow() : -1; }

void TfrmBaseQueryManager::view()
{
    if (!hasRows()) return ShowWarning(QStringLiteral("没有数据可查看。"));
    ViewRecord();
}

void TfrmBaseQueryManager::exportRows()
{
    if (!hasRows()) return ShowWarning(QStringLiteral("没有数据可导出。"));
    // The trimmed window title is passed as the sheet name.
    ToExcel(m_grid, windowTitle().trimmed());
}

void TfrmBaseQueryManager::print()
{
    if (!hasRows()) return ShowWarning(QStringLiteral("没有数据可打印。"));
    PrintRecord();
}

void TfrmBaseQueryManager::hideButton(const QString& name)
{
    if (QToolButton* b = button(name)) {
        // The button is disabled as well as hidden, so it cannot be triggered while out of sight.
        b->hide();
        b->setEnabled(false);
    }
}

void TfrmBaseQueryManager::setDescriptor(const queries::QueryDescriptor& descriptor)
{
    // Only the address is kept, so the descriptor must outlive the window; the model's columns and
    // the footer captions are taken from it at once.
    m_descriptor = &descriptor;
    m_model->setColumns(descriptor.columns);
    m_grid->setSumCaptions(descriptor.footerCaptions());
}

void TfrmBaseQueryManager::runQuery(const queries::Conditions& conditions)
{
    // setDescriptor must have been called first, because listQuery is built from the stored
    // descriptor.
    Q_ASSERT(m_descriptor);
    Busy busy(this);
    const grid::Filter filter = conditions.filter();
    const grid::ListQuery query = conditions.listQuery(*m_descriptor);
    // When the model is open with the same statement and the same bound values, only the filter is
    // set and the query is not opened again.
    if (m_model->isOpen() && m_model->query().select == query.select && m_model->query().params == query.params) {
        m_model->setFilter(filter);
    } else {
        // The filter first, so the report is read once.
        const grid::Filter previous = m_model->filter();
        m_model->setFilter(filter);
        try {
            m_model->open(query);
        } catch (...) {
            // If the open fails, the earlier filter is put back and the error is passed on, so the
            // grid keeps its previous state.
            m_model->setFilter(previous);
            throw;
        }
    }
}

void TfrmBaseQueryManager::runStatement(const grid::ListQuery& query)
{
    Q_ASSERT(m_descriptor);
    Busy busy(this);
    // The filter is cleared first so that no filter from an earlier runQuery applies to this
    // statement.
    m_model->setFilter({});
    m_model->open(query);
}

void TfrmBaseQueryManager::printRows(TBillType type, const reports::ReportPeriod& period)
{
    // The rows are read from the database as the pages are made, in the order shown,
    // so a long list prints without being held; the report window is modal, so the
    // model outlives it.
    const reports::DataSet rows = queries::modelRows(*m_model);
    // A print service handed to the constructor takes precedence over the report window;
    // currentRow is -1 when the grid is empty.
    if (m_services.print) m_services.print(this, type, rows, currentRow(), period);
    else TfrmReport::ShowReport(dm(), type, rows, currentRow(), period, this);
}

void TfrmBaseQueryManager::openData()
{
    // Only std::exception is caught here, and its text is appended to "初始化失败。".
    try {
        RefreshRecord();
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("初始化失败。") + errorText(e));
    }
}

// ------------------------------------------------------------ TfrmBaseQueryLeftManager

TfrmBaseQueryLeftManager::TfrmBaseQueryLeftManager(Tdm& dm, QueryServices services, QWidget* parent)
    : TfrmBaseQueryManager(dm, std::move(services), parent)
{
    auto* tabs = new QTabWidget(client());
    tabs->setObjectName(QStringLiteral("pgcLeft"));
    // The panel keeps a fixed width of 190 pixels whatever the window's size.
    tabs->setFixedWidth(190);
    // A panel of many conditions scrolls on a low screen instead of making the window
    // taller than the screen, which would put "生成报表" out of reach.
    auto* scroll = new QScrollArea(tabs);
    scroll->setObjectName(QStringLiteral("scrConditions"));
    // The page is resized to the scroll area's width, and with the horizontal bar off only
    // vertical scrolling happens.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget;
    scroll->setWidget(page);
    tabs->addTab(scroll, QStringLiteral("查询信息"));
    auto* left = new QVBoxLayout(page);
    left->setContentsMargins(6, 6, 6, 6);

    const QDate today = app::Clock::today();
    const auto dateBox = [&](const char* name, const QString& caption, const QDate& date) {
        left->addWidget(new QLabel(caption, page));
        auto* d = new QDateEdit(date, page);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        left->addWidget(d);
        return d;
    };
    // The period starts on the first day of the current month and ends on its last; daysInMonth
    // gives 28 to 31 to match the month.
    m_date1 = dateBox("dDate1", QStringLiteral("开始日期 "), QDate(today.year(), today.month(), 1));
    m_date2 = dateBox("dDate2", QStringLiteral("结束日期 "), QDate(today.year(), today.month(), today.daysInMonth()));
    m_conditions = new QVBoxLayout;
    left->addLayout(m_conditions);
    m_btnCount = new QPushButton(QStringLiteral("生成报表"), page);
    m_btnCount->setObjectName(QStringLiteral("btnCount"));
    left->addWidget(m_btnCount);
    left->addStretch();
    // The base constructor gave client() a QHBoxLayout holding the grid, so inserting at index 0
    // puts the panel to the left of it.
    static_cast<QHBoxLayout*>(client()->layout())->insertWidget(0, tabs);
    connect(m_btnCount, &QPushButton::clicked, this, [this] { guarded([this] { RefreshRecord(); }); });
}

reports::ReportPeriod TfrmBaseQueryLeftManager::period() const
{
    // Both ends are taken at 00:00 of their dates.
    return {QDateTime(m_date1->date(), QTime(0, 0)), QDateTime(m_date2->date(), QTime(0, 0))};
}

void TfrmBaseQueryLeftManager::addAuditChoice()
{
    // A second call adds nothing, so there are always three buttons, in the order audited, not
    // audited, all.
    if (!m_audit.isEmpty()) return;
    auto* group = new QGroupBox(QStringLiteral("状态选项"));
    group->setObjectName(QStringLiteral("rgState"));
    auto* box = new QVBoxLayout(group);
    const char* captions[] = {"统计已审核单据", "统计未审核单据", "统计全部单据"};
    const char* names[] = {"rbAudited", "rbNotAudited", "rbAll"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(captions[i]), group);
        b->setObjectName(QString::fromLatin1(names[i]));
        box->addWidget(b);
        m_audit << b;
        connect(b, &QRadioButton::clicked, this, [this] { guarded([this] { RefreshRecord(); }); });
    }
    // setChecked does not emit clicked, so setting this default does not build the report.
    m_audit.front()->setChecked(true);
    m_conditions->addWidget(group);
}

QRadioButton* TfrmBaseQueryLeftManager::rbAudit(queries::AuditChoice choice) const
{
    if (m_audit.isEmpty()) return nullptr;
    switch (choice) {
    case queries::AuditChoice::Audited: return m_audit[0];
    case queries::AuditChoice::NotAudited: return m_audit[1];
    case queries::AuditChoice::All: break;
    }
    // All, and any other value, land on the third button.
    return m_audit[2];
}

queries::AuditChoice TfrmBaseQueryLeftManager::auditChoice() const
{
    // With no buttons offered, or with 统计全部单据 checked, the answer is All; otherwise 统计未审核单据 gives
    // NotAudited, and anything else gives Audited.
    if (m_audit.isEmpty() || m_audit[2]->isChecked()) return queries::AuditChoice::All;
    return m_audit[1]->isChecked() ? queries::AuditChoice::NotAudited : queries::AuditChoice::Audited;
}

queries::Conditions TfrmBaseQueryLeftManager::periodConditions(const QString& dateField, const QString& auditField) const
{
    queries::Conditions c;
    c.period(dateField, m_date1->date(), m_date2->date());
    // An empty auditField leaves out the audit condition even when the choice is offered.
    if (!auditField.isEmpty()) c.audit(auditField, auditChoice());
    return c;
}

} // namespace kv::ui
