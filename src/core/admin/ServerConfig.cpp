/*
 * Reads and saves the server connection settings in two modes: LinkFlag 1 is a direct server by
 * address, port and login, and LinkFlag 2 is a lookup by user and password. readServerConfig
 * normalises what is stored. saveServerConfig checks the chosen mode before writing anything.
 * savedPasswordQuestion, asked beforehand, decides which password is saved.
 */
#include "admin/ServerConfig.h"

#include "app/Settings.h"
#include "common/Base64.h"
#include "db/ServerList.h"

namespace kv::admin {

namespace {
Refusal<ServerField> refuse(const char* message, ServerField field) { return {QString::fromUtf8(message), field}; }
}

ServerConfig readServerConfig(const app::Settings& settings)
{
    ServerConfig c;
    // Any stored value but 2 reads as mode 1.
    c.linkFlag = settings.linkFlag() == 2 ? 2 : 1;
    c.serverIP = settings.serverIP().trimmed();
    if (c.serverIP.isEmpty()) c.serverIP = QStringLiteral("127.0.0.1");
    c.port = settings.serverPort().trimmed();
    c.loginName = settings.loginNetName().trimmed();
    c.password = settings.serverPassword();
    c.wanUser = settings.wanUser().trimmed();
    c.wanPassword = DecodeBase64(settings.wanPassword().trimmed());
    return c;
}

Check<ServerField> saveServerConfig(app::Settings& settings, const ServerConfig& c)
{
    if (c.linkFlag == 1) {
        if (c.serverIP.trimmed().isEmpty()) return refuse("服务器名或IP地址不能为空。", ServerField::Address);
        if (c.port.trimmed().isEmpty()) return refuse("请输入服务器端口号。", ServerField::Port);
        db::PgOptions probe;
        // Address and port are applied to a throwaway PgOptions only to get applyServerList's
        // objection, which is shown on the port field.
        if (const auto wrong = db::applyServerList(probe, c.serverIP, c.port)) return Refusal<ServerField>{*wrong, ServerField::Port};
        if (c.loginName.trimmed().isEmpty()) return refuse("数据库用户名不能为空。默认为：sa", ServerField::LoginName);
        settings.write(QStringLiteral("LinkFlag"), 1);
        settings.write(QStringLiteral("ServerIP"), c.serverIP.trimmed());
    } else {
        if (c.wanUser.trimmed().isEmpty()) return refuse("请输入Lumora的用户名。", ServerField::WanUser);
        if (c.wanPassword.trimmed().isEmpty()) return refuse("请输入Lumora的验证密码。", ServerField::WanPassword);
        settings.write(QStringLiteral("LinkFlag"), 2);
        settings.write(QStringLiteral("WanUser"), c.wanUser.trimmed());
        settings.write(QStringLiteral("WanPsw"), EncodeBase64(c.wanPassword.trimmed()));
    }
    settings.write(QStringLiteral("ServerPort"), c.port.trimmed());
    settings.write(QStringLiteral("LoginNetName"), c.loginName.trimmed());
    settings.write(QStringLiteral("PWD"), c.password.trimmed());
    // An empty password also clears the binding that savedPasswordQuestion later compares against.
    settings.write(QStringLiteral("PWDServer"), c.password.trimmed().isEmpty() ? QString() : passwordBinding(c));
    return std::nullopt;
}

std::optional<QString> savedPasswordQuestion(const app::Settings& settings, const ServerConfig& c)
{
    const QString saved = settings.serverPassword().trimmed();
    // No question when nothing is saved, or when the box holds something other than the saved
    // password, i.e. a newly typed one.
    if (saved.isEmpty() || c.password.trimmed() != saved) return std::nullopt;
    if (settings.str(QStringLiteral("PWDServer")) == passwordBinding(c)) return std::nullopt;
    return QStringLiteral("服务器地址、端口或数据库用户名已更改。要把已保存的数据库密码发送给新的服务器吗？");
}

} // namespace kv::admin
