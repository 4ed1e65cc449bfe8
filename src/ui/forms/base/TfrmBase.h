#pragma once
#include <QDialog>
#include <QPointer>
#include <functional>

namespace kv { class Tdm; }

namespace kv::ui {

class Shell;

// The root of every window. A window is a dialog shown modally over the main window, or
// a page living in a tab of the main window (setTabbed). The Enter key moves to the next
// control in tab order, as a clerk typing a record expects; buttons, lists and multi-line
// boxes keep their own Enter, and a control can keep it by setting keepEnterKey().
class TfrmBase : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBase(QWidget* parent = nullptr, Tdm* dm = nullptr);

    Tdm& dm() const;
    bool hasDm() const { return m_dm != nullptr; }

    void setEnterAsTab(bool on) { m_enterAsTab = on; }
    bool enterAsTab() const { return m_enterAsTab; }
    // The control handles Enter itself (a search box that runs the search).
    static void keepEnterKey(QWidget* control);

    // A tabbed window is a page of the main window, not a dialog of its own.
    void setTabbed(Shell* shell);
    bool isTabbed() const { return m_tabbed; }
    Shell* shell() const { return m_shell; }

    // Shows the window modally and returns when it is closed.
    int showModal();
    // The program ends: the closing steps run (layouts saved) without asking.
    void closeForProgramEnd() { runFormClose(); }

protected:
    // Runs once, when the window is first shown; an error is shown and the window stays.
    virtual void formShow() {}
    // Asked before the window closes; false keeps it open.
    virtual bool formCloseQuery() { return true; }
    // Runs when the window closes (saving layouts); errors are ignored.
    virtual void formClose() {}

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    void done(int result) override;

private:
    friend class EnterAsTabFilter;
    bool moveFocusOn(QWidget* from);
    void runFormClose();

    Tdm* m_dm;
    Shell* m_shell = nullptr;
    bool m_tabbed = false;
    bool m_enterAsTab = true;
    bool m_shown = false;
    bool m_closed = false;
};

// The text of an error for a message box: the engine's message of a database error,
// what() of anything else.
QString errorText(const std::exception& e);
// Runs a command of a button or menu item; an error is shown with ShowError instead of
// leaving through the event loop.
void guarded(const std::function<void()>& command);

} // namespace kv::ui
