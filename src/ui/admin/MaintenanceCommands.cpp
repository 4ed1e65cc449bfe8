/*
 * Binds main-menu item names to handlers in the WindowRegistry. Backup, restore and compaction act
 * on the open account set in place and refuse any non-SQLite connection with a hint. Restore and
 * compaction run "mmClose" before they touch the file. The other items open a dialog built from
 * the Tdm and the main window, and the log opens as a tab. Each operation reports through a
 * RuleResult, which is true when it holds an error message.
 */
#include "admin/MaintenanceCommands.h"

#include "admin/Maintenance.h"
#include "admin/TfrmAbout.h"
#include "admin/TfrmInitSys.h"
#include "admin/TfrmSQL.h"
#include "admin/TfrmSendMail.h"
#include "admin/TfrmStartTip.h"
#include "admin/TfrmSysLog.h"
#include "admin/TfrmSysSet.h"
#include "admin/WaitCursor.h"
#include "app/Maker.h"
#include "common/Prompter.h"
#include "session/Tdm.h"
#include "forms/base/Shell.h"
#include "forms/base/TfrmProcess.h"
#include "shell/WindowRegistry.h"

#include <QDir>

namespace kv::ui {

namespace {

QString setFilter() { return app::kMakerName + QStringLiteral("软件账套文件 (*.db)"); }
QString backupDir(const Tdm& dm) { return QDir(dm.appDir).filePath(QStringLiteral("Backup")); }

void backup(const WindowContext& c)
{
    if (!c.dm.con().isSqlite()) return ShowWarning(admin::serverHint(admin::Maintenance::Backup));
    // Making the Backup folder under appDir lets the save dialog open inside it on first use.
    QDir().mkpath(backupDir(c.dm));
    const QString chosen = prompter().saveFileName(QStringLiteral("备份当前帐套"), backupDir(c.dm), setFilter());
    if (chosen.isEmpty()) return;
    RuleResult r;
    {
        // The wait cursor lives only inside the braces, so it is restored before any message box
        // appears.
        WaitCursor wait;
        r = admin::backupAccountSet(c.dm, admin::backupTargetPath(chosen));
    }
    if (r) return ShowError(r.message);
    ShowTip(QStringLiteral("已成功备份当前账套。"));
}

void restore(const WindowContext& c)
{
    if (!c.dm.con().isSqlite()) return ShowWarning(admin::serverHint(admin::Maintenance::Restore));
    const QString chosen = prompter().openFileName(QStringLiteral("恢复当前帐套文件"), backupDir(c.dm), setFilter());
    if (chosen.isEmpty()) return;
    Answers answers;
    // The first call runs with no answers and can return a question instead of restoring. Once the
    // user agrees, the question's key is added and the second call does the work, filling kept
    // with the path where the replaced set was saved.
    RuleResult r = admin::restoreAccountSet(c.dm, chosen, answers);
    if (r.asks()) {
        if (!AskYesNo(r.message)) return;
        answers.insert(r.key);
        // The pages read the set that is about to go; none may hold a statement open.
        c.shell.runMenuItem(QStringLiteral("mmClose"));
        QString kept;
        {
            WaitCursor wait;
            r = admin::restoreAccountSet(c.dm, chosen, answers, &kept);
        }
        if (!r) {
            ShowTip(QStringLiteral("数据恢复成功，程序将重新启动，请重新登陆。\n恢复前的账套已保存为：") + QDir::toNativeSeparators(kept));
            c.shell.restartIntoLogin();
            return;
        }
    }
    // Reached when the first call returned a plain error, or when the second call failed.
    ShowError(r.message);
}

void compact(const WindowContext& c)
{
    if (!c.dm.con().isSqlite()) return ShowWarning(admin::serverHint(admin::Maintenance::Compact));
    // Answering "否" runs a backup instead and stops, so compaction needs the menu item to be
    // chosen again.
    if (!AskYesNo(QStringLiteral("警告！在执行账套数据维护前，为了保证您的数据安全，推荐先备份一次数据后再执行此操作，点击【否】按钮执行数据备份，\n"
                                 "点击【是】按钮放弃备份数据立即执行账套数据维护。"))) {
        backup(c);
        return;
    }
    c.shell.runMenuItem(QStringLiteral("mmClose"));
    RuleResult r;
    {
        WaitCursor wait;
        // The progress window exists only for the scope and closes as soon as compaction returns.
        TfrmProcess progress(c.mainWindow);
        progress.showNow();
        r = admin::compactAccountSet(c.dm);
    }
    if (r) return ShowError(r.message);
    ShowTip(QStringLiteral("系统维护成功。"));
}

// Fits any dialog built from (Tdm&, QWidget*) that has showModal.
template <class W>
void modal(const WindowContext& c)
{
    W w(c.dm, c.mainWindow);
    w.showModal();
}

} // namespace

void registerMaintenanceCommands(WindowRegistry& r)
{
    r.addCommand(QStringLiteral("mmSysSet"), modal<TfrmSysSet>);
    r.addCommand(QStringLiteral("mmBackup"), backup);
    r.addCommand(QStringLiteral("mmRest"), restore);
    r.addCommand(QStringLiteral("mmReBuildData"), compact);
    r.addCommand(QStringLiteral("mmSQL"), modal<TfrmSQL>);
    r.addTab(QStringLiteral("mmLog"), QStringLiteral("TfrmSysLog"), [](const WindowContext& c) { return new TfrmSysLog(c.dm); });
    r.addCommand(QStringLiteral("mmClean"), modal<TfrmInitSys>);
    r.addCommand(QStringLiteral("N26"), modal<TfrmSendMail>);
    r.addCommand(QStringLiteral("N65"), modal<TfrmAbout>);
    // After the start tip closes, item "N40" runs only when manualWanted() is true.
    r.addCommand(QStringLiteral("TfrmStartTip"), [](const WindowContext& c) {
        TfrmStartTip tip(c.dm, c.mainWindow);
        tip.showModal();
        if (tip.manualWanted()) c.shell.runMenuItem(QStringLiteral("N40"));
    });
}

} // namespace kv::ui
