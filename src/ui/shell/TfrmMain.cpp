/*
 * Main window after login: it builds the tab strip, registers its own commands and all windows in
 * m_registry, builds the menu bar from the menu catalogue and the status bar, and sets up the
 * reminders panel. Menu actions, status-bar links and reminders all end in execute, which looks
 * the item up in the registry: tab entries go to ShowMPIForm, which keeps one tab per class in
 * m_windows, and others run with the window context. MenuPop enables actions by the operator's
 * rights, which runMenuItem respects and execute does not. The first Show counts the reminders and
 * then, one event later, opens the start-up windows; leaving passes through closeEvent, steered by
 * m_restart and m_leaving.
 */
#include "bills/Reminders.h"
#include "shell/TfrmMain.h"

#include "admin/AutoBackup.h"
#include "app/MenuCatalog.h"
#include "session/ModuleRights.h"
#include "app/Maker.h"
#include "common/Prompter.h"
#include "common/VersionInfo.h"
#include "db/SqliteBackup.h"
#include "session/Tdm.h"
#include "forms/base/TfrmBase.h"
#include "forms/base/TfrmProcess.h"
#include "shell/ItemIcons.h"
#include "shell/ReminderPanel.h"
#include "shell/TfrmHelp.h"
#include "shell/TfrmUI.h"
#include "widgets/Desktop.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace kv::ui {

namespace {
// Shown by execute for any item the registry does not know.
const QString kNotProvided = QStringLiteral("该功能尚未提供。");
// With kFrameAllowance the window needs 1216 x 828 of free screen before it opens unmaximised.
const QSize kOwnSize(1200, 780);
// What a title bar and frame add to the window's own size.
const QSize kFrameAllowance(16, 48);
} // namespace

TfrmMain::TfrmMain(Tdm& dm, QWidget* parent) : QMainWindow(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmMain"));
    // A set without a company name shows no empty brackets.
    const QString company = dm.company.name.trimmed();
    setWindowTitle(QStringLiteral("Korvelta ") + GetVersionNumber()
                   + (company.isEmpty() ? QString() : QStringLiteral(" - 【") + company + QStringLiteral("】")));
    setWindowIcon(itemIcon(QStringLiteral("mmSpInfo")));
    resize(kOwnSize);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    m_tabs->setDocumentMode(true);
    m_tabs->setTabsClosable(true);
    m_tabs->setMovable(false);
    m_tabs->setStyleSheet(QStringLiteral(
        "QTabBar::tab { padding: 6px 14px; margin-right: 1px; background: #e3eaf4; border: 1px solid #c2cfdf;"
        " border-bottom: none; border-top-left-radius: 4px; border-top-right-radius: 4px; color: #2b3a4d; }"
        "QTabBar::tab:selected { background: #ffffff; color: #0f4fa8; font-weight: bold; }"
        "QTabBar::tab:hover:!selected { background: #eef3fa; }"));
    setCentralWidget(m_tabs);
    // The page brought to the front also gets the keyboard focus.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int i) {
        if (QWidget* w = m_tabs->widget(i)) {
            w->raise();
            w->setFocus();
        }
    });
    // Double-clicking a tab closes the current page through its own close(), so the page can still
    // refuse or tidy up.
    connect(m_tabs->tabBar(), &QTabBar::tabBarDoubleClicked, this, [this](int) {
        if (QWidget* w = m_tabs->currentWidget()) w->close();
    });
    // The tab's close button goes through the same close() as a double click.
    connect(m_tabs, &QTabWidget::tabCloseRequested, this, [this](int i) {
        if (QWidget* w = m_tabs->widget(i)) w->close();
    });

    // buildMenu must come before MenuPop at the end of the constructor, because MenuPop finds its
    // actions through m_items.
    registerShellCommands();
    registerAllWindows(m_registry);
    buildMenu();
    buildStatusBar();

    m_reminders = new ReminderPanel(this);
    m_reminders->hide();
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // With 10 pixels a tick, growReminders takes the panel from 0 to 250 pixels in 25 ticks, about
    // two seconds.
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, &TfrmMain::growReminders);
    // A reminder opens its list only for an operator who may open it from the menu.
    connect(m_reminders, &ReminderPanel::openItem, this, [this](const QString& item) {
        // runMenuItem refuses items that are disabled by the operator's rights or have no menu
        // action.
        if (!runMenuItem(item)) ShowTip(QStringLiteral("对不起，您没有查看该应用的权限，请与管理员联系。"));
    });
    connect(m_reminders, &ReminderPanel::neverAgainClicked, this, [this] {
        // SysTip set to 1 keeps the panel from coming back on later starts.
        guarded([this] { m_dm.settings.write(QStringLiteral("SysTip"), 1); });
        m_timer->stop();
        m_reminders->hide();
    });
    // The panel floats over the client area: it stays with the home page and steps aside
    // while another page is in front, so it never covers a grid.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        const QWidget* page = m_tabs->currentWidget();
        // No page at all also counts as the home page.
        const bool home = !page || page->objectName() == QLatin1String("frmUI");
        // Remembers that the panel was showing, so coming back to the home page shows it again.
        if (!home && m_reminders->isVisible()) {
            m_remindersAside = true;
            m_reminders->hide();
        } else if (home && m_remindersAside) {
            m_remindersAside = false;
            m_reminders->show();
            m_reminders->raise();
        }
    });
    connect(m_reminders, &ReminderPanel::refreshClicked, this, [this] {
        guarded([this] {
            // Counts the reminders again into the data module, then runs the whole showing
            // sequence with the new numbers.
            bills::GetSysTip(m_dm);
            showReminders();
        });
    });

    // The rights are applied only after the menu exists.
    MenuPop();
}

TfrmMain::~TfrmMain() = default;

bool TfrmMain::opensMaximizedOn(const QSize& room)
{
    // A room of 1366 x 728 is too low for 828, so the window opens maximised; an invalid room
    // never maximises.
    const QSize want = kOwnSize + kFrameAllowance;
    return room.isValid() && (want.width() > room.width() || want.height() > room.height());
}

void TfrmMain::showOnScreen()
{
    // Without a screen the window simply shows at its own size.
    if (screen() && opensMaximizedOn(screen()->availableGeometry().size())) {
        // The screen's size also where no window manager maximises.
        setGeometry(screen()->availableGeometry());
        showMaximized();
    } else {
        show();
    }
}

WindowContext TfrmMain::context() { return WindowContext{m_dm, *this, this}; }

void TfrmMain::registerShellCommands()
{
    WindowRegistry& r = m_registry;
    // mmOut leaves after the usual question; N9 also starts the program again, whatever the
    // answer.
    r.addCommand(QStringLiteral("mmClose"), [this](const WindowContext&) { closeAllPages(); });
    r.addCommand(QStringLiteral("mmOut"), [this](const WindowContext&) { confirmAndClose(false); });
    r.addCommand(QStringLiteral("N9"), [this](const WindowContext&) { confirmAndClose(true); });
    r.addCommand(QStringLiteral("mmNetConn"), [this](const WindowContext&) {
        // With DBType 326 the server connection window is not opened.
        if (m_dm.settings.dbType() == 326) {
            ShowWarning(QStringLiteral("单机版不需要设置服务器连接信息。"));
            return;
        }
        execute(QStringLiteral("TfrmNetConfig"));
    });
    r.addCommand(QStringLiteral("N40"), [this](const WindowContext&) { TfrmHelp::showFor(this); });
    r.addCommand(QStringLiteral("N24"), [](const WindowContext&) { openWithDefaultProgram(app::kMakerWebSite); });
    r.addCommand(QStringLiteral("QQQQ1"), [](const WindowContext&) { openWithDefaultProgram(app::kMakerSupportUrl); });
    // N19 does whatever item N26 does.
    r.addCommand(QStringLiteral("N19"), [this](const WindowContext&) { execute(QStringLiteral("N26")); });
    r.addCommand(QStringLiteral("N3"), [this](const WindowContext&) {
        if (!AskYesNo(QStringLiteral("提示：升级到网络版之前请您确认是否已经联系了Korvelta并获得了网络版服务器端管理程序,是否现在就升级？"))) return;
        // Only the setting is written; the change takes effect when the program starts again.
        m_dm.settings.write(QStringLiteral("DBType"), 929);
        ShowTip(QStringLiteral("已成功升级到网络版，请重新启动软件。"));
    });
    r.addCommand(QStringLiteral("N4"), [this](const WindowContext&) {
        if (!AskYesNo(QStringLiteral("提示：转换到单机版后数据不会自动同步，需重新录入，是否现在就转换？"))) return;
        m_dm.settings.write(QStringLiteral("DBType"), 326);
        ShowTip(QStringLiteral("已成功转换为单机版，请重新启动软件。"));
    });
    r.addTab(QStringLiteral("TfrmUI"), QStringLiteral("TfrmUI"), [](const WindowContext& c) { return new TfrmUI(c.dm, c.shell); });
}

void TfrmMain::buildMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* menu = nullptr;
    // Catalogue order decides the bar: a heading opens a menu and the entries after it fill that
    // menu until the next heading; entries before any heading, or after a heading with no items,
    // are skipped.
    for (const admin::MenuEntry& e : admin::mainMenuEntries()) {
        if (e.isHeading()) {
            // A heading counts as a menu only if some entry names it as its parent.
            const bool hasItems = std::any_of(admin::mainMenuEntries().begin(), admin::mainMenuEntries().end(),
                                              [&](const admin::MenuEntry& x) { return x.parent == e.name; });
            if (!hasItems) {
                // A heading that is an item itself ("问题反馈").
                QAction* a = bar->addAction(e.caption);
                a->setObjectName(e.name);
                a->setVisible(!e.hidden);
                connect(a, &QAction::triggered, this, [this, name = e.name] { execute(name); });
                // Keys are lower-cased so menuItem finds an action whatever the case of the name.
                m_items.insert(e.name.toLower(), a);
                // Entries after a heading that is itself an item are not added to the previous
                // menu.
                menu = nullptr;
                continue;
            }
            menu = bar->addMenu(e.caption);
            menu->setObjectName(e.name);
            menu->menuAction()->setObjectName(e.name);
            menu->menuAction()->setVisible(!e.hidden);
            continue;
        }
        if (!menu) continue;
        if (e.separator) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(itemIcon(e.name), e.caption);
        a->setObjectName(e.name);
        a->setVisible(!e.hidden);
        if (!e.shortcut.isEmpty()) a->setShortcut(QKeySequence(e.shortcut));
        connect(a, &QAction::triggered, this, [this, name = e.name] { execute(name); });
        m_items.insert(e.name.toLower(), a);
    }
}

void TfrmMain::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // DBType 929 selects which of the two edition texts the last panel shows.
    const bool server = m_dm.settings.dbType() == 929;
    const QString link = QStringLiteral("<a href=\"%1\" style=\"color:#1f5fbf;\">%2</a>");
    const QStringList texts = {
        QStringLiteral("当前帐套：") + m_dm.currentAccountSet,
        QStringLiteral("操作员：[") + m_dm.currentOperator.code + QStringLiteral("]") + m_dm.currentOperator.name,
        link.arg(QStringLiteral("N24"), QStringLiteral("官方网站：") + QString(app::kMakerWebSite).remove(QStringLiteral("https://"))),
        link.arg(QStringLiteral("N26"), QStringLiteral("问题反馈：发送电子邮件")),
        QStringLiteral("程序版本号：") + GetFileVersionText(),
        server ? QStringLiteral("网络版") : QStringLiteral("单机版"),
    };
    // Stretch factors for the six panels, in the same order as texts.
    const QList<int> stretch = {2, 2, 2, 2, 1, 0};
    for (int i = 0; i < texts.size(); ++i) {
        auto* l = new QLabel(texts[i], bar);
        l->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        l->setContentsMargins(6, 0, 6, 0);
        // Only the third and fourth panels are links; their href is an item name, passed to
        // execute.
        if (i == 2 || i == 3) {
            l->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
            connect(l, &QLabel::linkActivated, this, &TfrmMain::execute);
        }
        bar->addWidget(l, stretch[i]);
        m_status << l;
    }
}

void TfrmMain::MenuPop()
{
    QStringList items;
    // Only real items get states: separators and headings are left out.
    for (const admin::MenuEntry& e : admin::mainMenuEntries())
        if (!e.separator && !e.isHeading()) items << e.name;
    // Items without a menu action are passed over.
    const auto states = admin::menuItemStates(items, admin::menuRights(m_dm.con(), m_dm.currentOperator.code));
    for (auto it = states.constBegin(); it != states.constEnd(); ++it)
        if (QAction* a = menuItem(it.key())) a->setEnabled(it.value());
}

QAction* TfrmMain::menuItem(const QString& name) const { return m_items.value(name.toLower()); }

bool TfrmMain::isMenuItemEnabled(const QString& itemName) const
{
    const QAction* a = menuItem(itemName);
    return a && a->isEnabled();
}

bool TfrmMain::runMenuItem(const QString& itemName)
{
    // Nothing runs when the item is disabled or has no action.
    if (!isMenuItemEnabled(itemName)) return false;
    execute(itemName);
    return true;
}

void TfrmMain::execute(const QString& itemName)
{
    const WindowRegistry::Entry* entry = m_registry.find(itemName);
    if (!entry) {
        ShowTip(kNotProvided);
        return;
    }
    try {
        // Entries with a create factory open as a tab; the others run their command with the
        // window context.
        if (entry->create) ShowMPIForm(entry->className, entry->create);
        else entry->run(context());
    } catch (const std::exception& e) {
        // The settings window reports any failure to open with one fixed text.
        if (itemName.compare(QLatin1String("mmSysSet"), Qt::CaseInsensitive) == 0) ShowMessageBox(QStringLiteral("打开窗体失败。"));
        else ShowError(errorText(e));
    }
}

TfrmBase* TfrmMain::ShowMPIForm(const QString& className, const WindowRegistry::TabFactory& create)
{
    // operator[] inserts an empty QPointer for a new class; the QPointer becomes null when its
    // window is deleted, so a closed window is made again on the next open.
    QPointer<TfrmBase>& ref = m_windows[className];
    if (!ref) {
        TfrmBase* w = create(context());
        // The factory's window becomes a plain child widget of the tab strip.
        w->setParent(m_tabs, Qt::Widget);
        w->setTabbed(this);
        const int index = m_tabs->addTab(w, w->windowIcon(), w->windowTitle().trimmed());
        // The home page has no close button: it stays for the whole run.
        if (qobject_cast<TfrmUI*>(w)) m_tabs->tabBar()->setTabButton(index, QTabBar::RightSide, nullptr);
        ref = w;
    }
    m_tabs->setCurrentWidget(ref);
    ref->show();
    ref->setFocus();
    return ref;
}

void TfrmMain::showHomePage()
{
    execute(QStringLiteral("TfrmUI"));
}

void TfrmMain::CloseMPISheet(TfrmBase* window)
{
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        // Every class entry that points to this window is removed, so a later open creates a new
        // one.
        if (it.value() == window) it = m_windows.erase(it);
        else ++it;
    }
    for (int i = m_tabs->count() - 1; i >= 0; --i) {
        if (m_tabs->widget(i) != window) continue;
        m_tabs->removeTab(i);
        window->hide();
        window->deleteLater();
        // The tab to the left becomes current; after closing the first tab the tab widget picks
        // the next page itself.
        if (i > 0) {
            m_tabs->setCurrentIndex(i - 1);
            if (QWidget* w = m_tabs->currentWidget()) {
                w->raise();
                w->setFocus();
            }
        }
        // Only the last tab holding the window is removed.
        return;
    }
}

void TfrmMain::closeAllPages()
{
    // Going backwards keeps the remaining indexes valid while pages remove their tabs.
    for (int i = m_tabs->count() - 1; i >= 0; --i)
        if (QWidget* w = m_tabs->widget(i)) w->close();
}

void TfrmMain::showReminders()
{
    // Starts from hidden with height 0, so every show grows the panel again from nothing.
    m_remindersAside = false;
    m_reminders->hide();
    m_reminders->resize(m_reminders->width(), 0);
    m_timer->stop();
    if (!m_dm.settings.showReminders()) return;
    // No panel when every count is 0 or below, and none when there are no counts at all.
    if (std::all_of(m_dm.sysTips.begin(), m_dm.sysTips.end(), [](int n) { return n <= 0; })) return;
    m_reminders->setCounts(m_dm.sysTips);
    placeReminders();
    m_reminders->show();
    m_reminders->raise();
    m_timer->start();
}

void TfrmMain::growReminders()
{
    // Stops once the height passes 243: ticks go 0, 10, ... 240, 250, then the timer stops.
    if (m_reminders->height() <= 243) {
        m_reminders->resize(m_reminders->width(), m_reminders->height() + 10);
        placeReminders();
    } else {
        m_timer->stop();
    }
}

void TfrmMain::placeReminders()
{
    // Anchored 20 pixels from the right and 40 above the status bar; as the panel grows its top
    // moves up and its bottom stays put.
    m_reminders->move(width() - m_reminders->width() - 20, height() - m_reminders->height() - statusBar()->height() - 40);
}

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Keeps the panel in its corner when the window changes size.
    placeReminders();
}

bool TfrmMain::event(QEvent* event)
{
    // Only the first Show event does this; later shows, such as after a restore, do not.
    if (event->type() == QEvent::Show && !m_firstPaintDone) {
        m_firstPaintDone = true;
        // Counted only now that the panel may show, so opening a set never waits for them.
        if (m_dm.settings.showReminders()) guarded([this] { bills::GetSysTip(m_dm); });
        showReminders();
        // After the first paint: modal windows must not open inside the show.
        QTimer::singleShot(0, this, &TfrmMain::firstPaint);
    }
    return QMainWindow::event(event);
}

void TfrmMain::firstPaint()
{
    guarded([this] {
        const WindowContext ctx = context();
        // The stock warning needs both the setting and IfShowStockWarning; an entry missing from
        // the registry or without a run command is skipped.
        if (m_dm.settings.stockWarningAtStart()) {
            const WindowRegistry::Entry* warning = m_registry.find(QStringLiteral("TfrmShowStockWarning"));
            if (warning && warning->run && m_dm.IfShowStockWarning()) warning->run(ctx);
        }
        if (m_dm.settings.showStartTip()) {
            const WindowRegistry::Entry* tip = m_registry.find(QStringLiteral("TfrmStartTip"));
            if (tip && tip->run) tip->run(ctx);
        }
    });
}

bool TfrmMain::confirmAndClose(bool restart)
{
    // closeEvent reads m_restart during close(); it is reset afterwards so a later close does not
    // restart.
    m_restart = restart;
    const bool closed = close();
    m_restart = false;
    return closed;
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // m_leaving makes any later close event pass without the question, as from restartIntoLogin.
    if (m_leaving) {
        event->accept();
        return;
    }
    const bool ask = m_dm.settings.askOnExit();
    // A restart ends this instance whatever the answer.
    if (ask && !AskYesNo(QStringLiteral("退出软件吗？")) && !m_restart) {
        event->ignore();
        return;
    }
    m_leaving = true;
    // A copy, because confirmAndClose resets m_restart once close() returns.
    const bool restart = m_restart;
    finishPages();
    m_timer->stop();
    // Only a program that really ends closes its connection and backs up: the answer No
    // keeps working on the open account set.
    runAutoBackup();
    if (m_dm.connection) m_dm.connection->close();
    if (restart) startProgramAgain();
    event->accept();
}

void TfrmMain::restartIntoLogin()
{
    // Unlike closeEvent, this asks nothing and makes no backup; setting m_leaving first lets the
    // close() below pass straight through.
    m_leaving = true;
    finishPages();
    m_timer->stop();
    if (m_dm.connection) m_dm.connection->close();
    startProgramAgain();
    close();
}

void TfrmMain::finishPages()
{
    for (int i = m_tabs->count() - 1; i >= 0; --i) {
        // Only pages that are TfrmBase are told the program is ending.
        if (auto* w = qobject_cast<TfrmBase*>(m_tabs->widget(i))) w->closeForProgramEnd();
    }
}

void TfrmMain::runAutoBackup()
{
    // The plan comes from the settings, the program folder, the current account set and the
    // present time.
    const admin::AutoBackupPlan plan = admin::planAutoBackup(m_dm.settings, m_dm.appDir, m_dm.currentAccountSet, app::Clock::now());
    if (plan.kind == admin::AutoBackupPlan::Kind::None) return;
    if (plan.kind == admin::AutoBackupPlan::Kind::MissingDirectory) {
        ShowTip(QStringLiteral("指定的自动备份目录不存在，本次备份不成功，请在系统管理-系统全局参数设置处重新指定目录。"));
        return;
    }
    // The progress window lives only until this method returns.
    TfrmProcess progress(this);
    progress.showNow();
    try {
        admin::runAutoBackup(m_dm.con(), plan, m_dm.currentAccountSet);
    } catch (const std::exception&) {
        progress.hide();
        ShowWarning(QStringLiteral("本次自动备份不成功，请手工备份。"));
    }
}

} // namespace kv::ui
