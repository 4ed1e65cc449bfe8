/*
 * Opens a command-line session. Session::open resolves the home directory and the account set and
 * opens the data module; the constructor then logs the operator in. Any failure throws CliError,
 * so every Session that exists has an operator set. require checks the operator's menu and control
 * rights, and log writes a system log line marked as coming from the command line.
 */
#include "cli/Session.h"

#include "admin/ModuleRights.h"
#include "admin/SysLog.h"
#include "app/AppContext.h"
#include "cli/CliError.h"
#include "common/PasswordHash.h"
#include "db/schema/AccountSetFiles.h"

namespace kv::cli {

namespace {

QString messageOf(const std::exception& e)
{
    // Database errors carry their own message; any other exception falls back to what().
    if (auto d = dynamic_cast<const db::DbError*>(&e)) return d->message();
    return QString::fromUtf8(e.what());
}

// The login of the desktop's login dialog, for an operator given by code.
void logIn(Tdm& tdm, const QString& code, const QString& password)
{
    const auto row = tdm.con().firstRow(
        QStringLiteral("SELECT UserCode, UserName, UserPassWord, UseState FROM ZlUserInfo WHERE LOWER(UserCode)=LOWER(:sCode)"),
        {{QStringLiteral("sCode"), code.trimmed()}});
    if (code.trimmed().isEmpty()) throw CliError(QStringLiteral("请键入用户编码。"), CliError::Refused);
    if (!row) throw CliError(QStringLiteral("此用户编码不存在。"), CliError::Refused);
    // A disabled account and a wrong password get the same refusal text; the password is trimmed
    // before it is checked.
    if (row->integer(QStringLiteral("UseState")) != 1 || !verifyPassword(row->rawText(QStringLiteral("UserPassWord")), password.trimmed()))
        throw CliError(QStringLiteral("登陆失败，用户名或密码错误，请重新输入您的密码。"), CliError::Refused);
    tdm.currentOperator = {row->text(QStringLiteral("UserCode")), row->text(QStringLiteral("UserName"))};
}

} // namespace

std::unique_ptr<Session> Session::open(const Login& login)
{
    QString home = login.home.isEmpty() ? app::applicationDirectory() : login.home;
    // Ensures a trailing slash, so file names can be appended straight to home.
    if (!home.endsWith(QLatin1Char('/'))) home += QLatin1Char('/');
    auto tdm = std::make_unique<Tdm>(home);
    tdm->currentAccountSet = login.accountSet.trimmed().isEmpty() ? QString::fromUtf8(db::schema::kDefaultAccountSet)
                                                                   : login.accountSet.trimmed();
    try {
        tdm->DataModuleCreate();
    } catch (const std::exception& e) {
        throw CliError(QStringLiteral("打开账套“%1”失败：%2").arg(tdm->currentAccountSet, messageOf(e)));
    }
    // The raw pointer is taken before the unique_ptr is moved into the Session.
    Tdm* raw = tdm.get();
    return std::make_unique<Session>(std::move(tdm), raw, login.user, login.password);
}

Session::Session(std::unique_ptr<Tdm> owned, Tdm* tdm, const QString& user, const QString& password)
    : m_owned(std::move(owned)), m_tdm(tdm)
{
    logIn(*m_tdm, user, password);
}

void Session::require(const QString& menuItem, const QString& control)
{
    const QString code = m_tdm->currentOperator.code;
    const auto states = admin::menuItemStates({menuItem}, admin::menuRights(db(), code));
    // A menu item missing from the states counts as allowed; only an explicit denial refuses it.
    bool allowed = states.value(menuItem, true);
    if (allowed && !control.isEmpty())
        allowed = !admin::deniedControls(db(), code, menuItem).contains(control, Qt::CaseInsensitive);
    if (!allowed) throw CliError(kNoRightText, CliError::Refused);
}

void Session::log(const QString& what)
{
    admin::writeSysLog(db(), m_tdm->currentOperator.name, QStringLiteral("命令行：") + what);
}

} // namespace kv::cli
