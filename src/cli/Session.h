#pragma once
#include "session/Tdm.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

namespace kv::cli {

// Who runs the command line and where: the run-time directory (as the desktop program
// finds it unless --home names one), the account set and the operator. The password
// never comes from the command line itself (it would show in the process list).
struct Login {
    QString home;          // empty: the application directory (KORVELTA_HOME or the program's)
    QString accountSet;    // empty: the default account set
    QString user = QStringLiteral("admin");
    bool userGiven = false; // --user was on the command line
    QString password;
    // KORVELTA_TOKEN: a machine token logs its own operator in instead of a password.
    QString token;
};

// The run-time directory of a login, ending with "/": the one given, else the
// application directory (laid out first when the program is installed).
QString homeDirectory(const Login& login);

// The catalogue of account sets of a run-time directory: data/MultiDB.db, or the server's
// MutilDB when SysSet.ini says server mode. Throws CliError when there is none.
std::unique_ptr<db::Database> openCatalog(const QString& home);

// The program's refusal when the operator lacks the right to a menu item or a button.
inline const QString kNoRightText = QStringLiteral("对不起，您没有查看该应用的权限，请与管理员联系。");

// An open account set with a logged-in operator: the data module the core functions take,
// the rights of the operator, and the operation log.
class Session {
public:
    // Opens the account set as the desktop program does (SysSet.ini's DBType) and logs the
    // operator in by the login rules. Throws CliError with the reason.
    static std::unique_ptr<Session> open(const Login& login);
    // Around a data module that is already connected (tests, benchmarks); logs in.
    Session(std::unique_ptr<Tdm> owned, Tdm* tdm, const Login& login);

    Tdm& tdm() { return *m_tdm; }
    db::Database& db() { return m_tdm->con(); }

    // Refuses with kNoRightText unless the operator may use the menu item and, when given,
    // the control of the window it opens, exactly as the main menu and ModuleIfTrue would.
    void require(const QString& menuItem, const QString& control = {});

    // Records a change in SysLog: "命令行：" + what.
    void log(const QString& what);

    // What this run has changed is on disk (see db::makeDurable): called before a line
    // that reports a change goes out.
    void makeDurable();

private:
    std::unique_ptr<Tdm> m_owned;
    Tdm* m_tdm;
    // Rights are read once per run, as a window reads them once when it opens.
    QHash<QString, bool> m_rights;
    int m_changesOnDisk = 0;
};

} // namespace kv::cli
