#include "cli/Session.h"

#include "admin/AccountSets.h"
#include "session/ModuleRights.h"
#include "session/SysLog.h"
#include "app/AppContext.h"
#include "cli/CliError.h"
#include "db/Durability.h"
#include "admin/Login.h"
#include "admin/MachineTokens.h"
#include "session/Connection.h"
#include "db/schema/AccountSetFiles.h"

#include <QFileInfo>
#include <QThread>
#include <future>

namespace kv::cli {

namespace {

QString messageOf(const std::exception& e)
{
    if (auto d = dynamic_cast<const db::DbError*>(&e)) return d->message();
    return QString::fromUtf8(e.what());
}

// The login dialog's checks for an operator given by code; its name is the stored one.
// A machine token names its operator itself; a --user beside it must be that one.
void logIn(Tdm& tdm, const Login& login)
{
    if (!login.token.isEmpty()) {
        if (const auto refusal = admin::TokenLogin(tdm, login.token)) throw CliError(refusal->message, CliError::Refused);
        if (login.userGiven && tdm.currentOperator.code.compare(login.user.trimmed(), Qt::CaseInsensitive) != 0)
            throw CliError(QStringLiteral("令牌属于操作员 %1，与 --user %2 不符。").arg(tdm.currentOperator.code, login.user),
                           CliError::Refused);
        return;
    }
    const auto op = admin::operatorByCode(tdm.con(), login.user);
    const QString name = op ? op->name : QStringLiteral("-");
    if (const auto refusal = admin::logIn(tdm, login.user, name, login.password))
        throw CliError(refusal->message, CliError::Refused);
}

} // namespace

QString homeDirectory(const Login& login)
{
    QString home = login.home;
    if (home.isEmpty()) {
        home = app::applicationDirectory();
        db::schema::layoutInstalledAppDir(home);
    }
    return home.endsWith(QLatin1Char('/')) ? home : home + QLatin1Char('/');
}

std::unique_ptr<db::Database> openCatalog(const QString& home)
{
    Tdm tdm(home);
    tdm.settings.read();
    if (app::Settings::readStartupModes(tdm.settings.iniPath()).dbType == 929) {
        tdm.ConnToMutil();
        return std::move(tdm.catalogConnection);
    }
    const QString path = home + QStringLiteral("data/") + QString::fromLatin1(db::schema::kCatalogFile);
    if (!QFileInfo(path).isFile()) throw CliError(QStringLiteral("账套管理文件不存在：%1").arg(path));
    return db::Database::openSqlite(path);
}

std::unique_ptr<Session> Session::open(const Login& login)
{
    const QString home = homeDirectory(login);
    auto tdm = std::make_unique<Tdm>(home);
    tdm->currentAccountSet = login.accountSet.trimmed().isEmpty() ? QString::fromUtf8(db::schema::kDefaultAccountSet)
                                                                   : login.accountSet.trimmed();
    const QString set = tdm->currentAccountSet;
    const auto openFailed = [&](const std::exception& e) {
        return CliError(QStringLiteral("打开账套“%1”失败：%2").arg(set, messageOf(e)));
    };
    // The desktop program offers only the sets of the catalogue; a name given here is held
    // to the same list, so that no other file or database is opened as a set.
    std::shared_future<bool> listed;
    const auto requireListed = [&] {
        bool registered = false;
        try {
            registered = listed.get();
        } catch (const CliError&) {
            throw;
        } catch (const std::exception& e) {
            throw openFailed(e);
        }
        if (!registered)
            throw CliError(QStringLiteral("账套“%1”不在账套列表中，不能打开。（korvelta-cli sets list 列出已登记的账套）").arg(set),
                           CliError::Refused);
    };
    if (!login.accountSet.trimmed().isEmpty()) {
        // The catalogue is read on a connection of its own, on a server while the set's
        // connection opens beside it (a connection is round trips of waiting, and the two
        // wait together); nothing is read from the set before the answer.
        const bool server = app::Settings::readStartupModes(tdm->settings.iniPath()).dbType == 929;
        listed = std::async(server ? std::launch::async : std::launch::deferred,
                            [home, set] { return admin::isRegisteredAccountSet(*openCatalog(home), set); })
                     .share();
        if (server) tdm->checkListed = requireListed;
        else requireListed();
    }
    try {
        try {
            tdm->DataModuleCreate();
        } catch (const db::ConnectError& e) {
            // A set not listed is refused as such, whatever its connection did.
            if (listed.valid()) requireListed();
            // A server that is restarting or a network that blinked: one more try after a pause.
            if (!e.serverMode()) throw;
            QThread::sleep(1);
            tdm->DataModuleCreate();
        }
    } catch (const CliError&) {
        throw;
    } catch (const std::exception& e) {
        if (listed.valid()) requireListed();
        throw openFailed(e);
    }
    tdm->checkListed = nullptr;
    Tdm* raw = tdm.get();
    return std::make_unique<Session>(std::move(tdm), raw, login);
}

Session::Session(std::unique_ptr<Tdm> owned, Tdm* tdm, const Login& login) : m_owned(std::move(owned)), m_tdm(tdm)
{
    logIn(*m_tdm, login);
}

void Session::require(const QString& menuItem, const QString& control)
{
    const QString key = menuItem + QLatin1Char('/') + control;
    auto it = m_rights.constFind(key);
    if (it == m_rights.cend()) {
        const QString code = m_tdm->currentOperator.code;
        const auto states = admin::menuItemStates({menuItem}, admin::menuRights(db(), code));
        bool allowed = states.value(menuItem, true);
        if (allowed && !control.isEmpty())
            allowed = !admin::deniedControls(db(), code, menuItem).contains(control, Qt::CaseInsensitive);
        it = m_rights.insert(key, allowed);
    }
    if (!*it) throw CliError(kNoRightText, CliError::Refused);
}

void Session::makeDurable()
{
    db::makeDurable(db(), &m_changesOnDisk);
}

void Session::log(const QString& what)
{
    admin::writeSysLog(db(), m_tdm->currentOperator.name, QStringLiteral("命令行：") + what);
}

} // namespace kv::cli
