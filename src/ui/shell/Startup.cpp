/*
 * Runs the start of the program in order: reads the start-up modes and settings, shows the
 * account-set window when MultiDB or DBType is 929, creates the data module with a progress window
 * wired into the Tdm callbacks, and finally shows the login. The StartupDialogs hooks replace the
 * two modal shows when set. The file also holds an application-wide event filter that shows every
 * tool tip for a fixed time.
 */
#include "shell/Startup.h"

#include "admin/TfrmLogin.h"
#include "admin/TfrmNetConfig.h"
#include "admin/TfrmSelectDB.h"
#include "common/Prompter.h"
#include "session/Connection.h"
#include "session/Tdm.h"
#include "forms/base/TfrmProcess.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <memory>

namespace kv::ui {

namespace {

// Replaces Qt's own tool tip display with one that stays for m_ms milliseconds.
class ToolTipDuration : public QObject {
public:
    ToolTipDuration(int ms, QObject* parent) : QObject(parent), m_ms(ms) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        // Events for non-widgets or widgets without a tip fall through to Qt's normal handling.
        if (!w || w->toolTip().isEmpty()) return false;
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), w->toolTip(), w, {}, m_ms);
        // Returning true keeps Qt from showing its own tip as well.
        return true;
    }

private:
    int m_ms;
};

// The progress window of the server connections, made when first needed.
void installProgress(Tdm& dm, std::shared_ptr<std::unique_ptr<TfrmProcess>> window)
{
    dm.showProgress = [window](const QString& text) {
        // The window is made on the first message only, and lives as long as some copy of the
        // shared pointer does.
        if (!*window) *window = std::make_unique<TfrmProcess>();
        (*window)->setMessage(text);
        (*window)->showNow();
    };
    dm.closeProgress = [window] {
        if (*window) (*window)->hide();
    };
}

} // namespace

void installToolTipDuration(int milliseconds)
{
    // Owned by qApp; every call adds one more filter.
    qApp->installEventFilter(new ToolTipDuration(milliseconds, qApp));
}

bool startUp(Tdm& dm, const StartupDialogs& dialogs)
{
    const app::Settings::StartupModes modes = app::Settings::readStartupModes(dm.settings.iniPath());
    // The account-set window needs the server settings and the default set password.
    dm.settings.read();
    if (modes.multiDB == 929 || modes.dbType == 929) {
        TfrmSelectDB select(dm, modes.dbType);
        // A catalogue that cannot be opened ends the start before the window shows.
        if (!select.openCatalog()) return false;
        if (dialogs.selectDB) dialogs.selectDB(select);
        else select.showModal();
        if (!select.CanLogin()) return false;
    }

    auto progress = std::make_shared<std::unique_ptr<TfrmProcess>>();
    installProgress(dm, progress);
    try {
        dm.DataModuleCreate();
    } catch (const db::ConnectError& e) {
        ShowError(e.message());
        // The network settings window lets the user correct the server details, but the start
        // still ends here.
        if (e.serverMode()) {
            TfrmNetConfig config(dm.settings);
            config.showModal();
        }
        return false;
    } catch (const std::exception& e) {
        ShowError(errorText(e));
        return false;
    }
    // Clearing the callbacks drops their copies of the shared pointer, so the progress window goes
    // with the local progress when startUp returns.
    dm.showProgress = nullptr;
    dm.closeProgress = nullptr;

    TfrmLogin login(dm);
    if (dialogs.login) dialogs.login(login);
    else login.showModal();
    return login.CanLogin();
}

} // namespace kv::ui
