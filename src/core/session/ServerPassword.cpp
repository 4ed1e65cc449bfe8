/*
 * Builds the text a saved server password is bound to. It is built the same way from the settings
 * being edited and from the stored settings, so the two can be compared.
 */
#include "session/ServerPassword.h"

#include "app/Settings.h"

namespace kv::admin {

QString passwordBinding(const ServerConfig& c)
{
    // Only the server name is lower-cased; e.g. ' Srv ', port 5432, login sa gives srv:5432:sa.
    const QString where = c.linkFlag == 1 ? c.serverIP.trimmed().toLower()
                                          : QStringLiteral("lookup/") + c.wanUser.trimmed();
    return where + QLatin1Char(':') + c.port.trimmed() + QLatin1Char(':') + c.loginName.trimmed();
}

QString passwordBinding(const app::Settings& settings)
{
    ServerConfig c;
    // Any LinkFlag other than 2 counts as local network, as in ServerConfig's default.
    c.linkFlag = settings.linkFlag() == 2 ? 2 : 1;
    c.serverIP = settings.serverIP();
    c.port = settings.serverPort();
    c.loginName = settings.loginNetName();
    c.wanUser = settings.wanUser();
    return passwordBinding(c);
}

} // namespace kv::admin
