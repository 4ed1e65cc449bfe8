/*
 * Registers the administration commands with the window registry under their menu names. The user
 * manager opens as a tab, lock runs directly, and the password, question and server-connection
 * dialogs run modally.
 */
#include "admin/AdminWindows.h"

#include "admin/MaintenanceCommands.h"
#include "admin/TfrmLockSys.h"
#include "admin/TfrmModPWD.h"
#include "admin/TfrmModWenTi.h"
#include "admin/TfrmNetConfig.h"
#include "admin/TfrmUserManager.h"
#include "session/Tdm.h"
#include "shell/WindowRegistry.h"

namespace kv::ui {

void registerAdminWindows(WindowRegistry& r)
{
    registerMaintenanceCommands(r);
    // The factory builds a new TfrmUserManager from the context's Tdm each time it is called.
    r.addTab(QStringLiteral("mmOperMan"), QStringLiteral("TfrmUserManager"),
             [](const WindowContext& c) { return new TfrmUserManager(c.dm); });
    r.addCommand(QStringLiteral("mmLock"), [](const WindowContext& c) { TfrmLockSys::lockSystem(c.dm, c.mainWindow); });
    r.addCommand(QStringLiteral("mmModPas"), [](const WindowContext& c) {
        TfrmModPWD dlg(c.dm, c.mainWindow);
        dlg.showModal();
    });
    r.addCommand(QStringLiteral("mmModWen"), [](const WindowContext& c) {
        TfrmModWenTi dlg(c.dm, c.mainWindow);
        dlg.showModal();
    });
    // The main window's "服务器连接设置" opens it by class name in server mode.
    r.addCommand(QStringLiteral("TfrmNetConfig"), [](const WindowContext& c) {
        // Unlike the others, this dialog receives only the settings, not the whole Tdm.
        TfrmNetConfig dlg(c.dm.settings, c.mainWindow);
        dlg.showModal();
    });
}

} // namespace kv::ui
