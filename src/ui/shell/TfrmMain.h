#pragma once
#include "forms/base/Shell.h"
#include "shell/WindowRegistry.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class QLabel;
class QTabWidget;
class QTimer;

namespace kv { class Tdm; }

namespace kv::ui {

class ReminderPanel;
class TfrmBase;

// The main window: the main menu (by the menu catalogue, with the operator's rights), the
// tab strip that holds one page per window class, the status bar and the reminders
// panel. It is created after login with the open data module.
class TfrmMain : public QMainWindow, public Shell {
    Q_OBJECT
public:
    explicit TfrmMain(Tdm& dm, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Opens the window of that class in a tab, or brings its open tab forward.
    TfrmBase* ShowMPIForm(const QString& className, const WindowRegistry::TabFactory& create);
    // Shows the window at its own size where the screen has room for it, maximised where
    // it has not, so the status bar and the bottom of every page stay on the screen.
    void showOnScreen();
    // Whether a screen whose free area is room is too small for the window's own size.
    static bool opensMaximizedOn(const QSize& room);
    // Opens the home page in the first tab (the end of start-up).
    void showHomePage();

    // Shell
    void CloseMPISheet(TfrmBase* window) override;
    bool isMenuItemEnabled(const QString& itemName) const override;
    bool runMenuItem(const QString& itemName) override;
    void restartIntoLogin() override;

    // Runs what the item does whatever the rights (the reminders open their lists so).
    void execute(const QString& itemName);
    // "关闭打开的所有页面": asks every page to close, from the last tab to the first.
    void closeAllPages();
    // The showing steps of the reminders panel (also after "刷新").
    void showReminders();
    // MenuPop: enables or disables the items one level below the menu bar by the
    // current operator's rights.
    void MenuPop();

    WindowRegistry& registry() { return m_registry; }
    QAction* menuItem(const QString& name) const;
    QTabWidget* tabs() const { return m_tabs; }
    ReminderPanel* reminders() const { return m_reminders; }
    QTimer* reminderTimer() const { return m_timer; }
    QLabel* statusPanel(int index) const { return m_status.value(index); }
    TfrmBase* openWindow(const QString& className) const { return m_windows.value(className); }

    // Leaving: the question unless OutIfTip is 1; refused → false. restart: the program
    // starts again whatever the answer.
    bool confirmAndClose(bool restart);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildMenu();
    void buildStatusBar();
    void registerShellCommands();
    void growReminders();
    void placeReminders();
    void firstPaint();
    void runAutoBackup();
    void finishPages();
    WindowContext context();

    Tdm& m_dm;
    WindowRegistry m_registry;
    QTabWidget* m_tabs;
    ReminderPanel* m_reminders;
    QTimer* m_timer;
    QList<QLabel*> m_status;
    QHash<QString, QPointer<TfrmBase>> m_windows; // class name → open window
    QHash<QString, QAction*> m_items;             // lower-case item name → menu action
    bool m_firstPaintDone = false;
    bool m_remindersAside = false; // shown, but hidden while a page other than the home page is in front
    bool m_restart = false;
    bool m_leaving = false;
};

} // namespace kv::ui
