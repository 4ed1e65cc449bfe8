#pragma once
#include <QString>

namespace kv::app { class Settings; }

namespace kv::admin {

// The server settings (section Servercfg) as the server window edits them.
struct ServerConfig {
    int linkFlag = 1;        // 1 local network, 2 the address-lookup service
    QString serverIP;
    QString port;
    QString loginName;
    QString password;        // PWD
    QString wanUser;
    QString wanPassword;     // WanPsw decoded
};

// What a saved server password is bound to, as libpq's password file binds one: the
// server (or the lookup account that finds it), the port and the login; the database is
// any on that server. The connection sends PWD only where its binding matches.
QString passwordBinding(const ServerConfig& config);
QString passwordBinding(const app::Settings& settings);

} // namespace kv::admin
