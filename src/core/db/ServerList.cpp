/*
 * Checks a comma-separated host list and port list and writes them into PgOptions. When they don't
 * fit, it returns a message and leaves the options untouched.
 */
#include "db/ServerList.h"

namespace kv::db {

std::optional<QString> applyServerList(PgOptions& o, const QString& hosts, const QString& ports)
{
    QStringList hostList;
    for (const QString& h : hosts.split(QLatin1Char(','))) hostList << h.trimmed();
    if (hostList.contains(QString())) return QStringLiteral("服务器地址不能为空：%1").arg(hosts);
    QList<int> portList;
    for (const QString& p : ports.split(QLatin1Char(','))) {
        bool ok = false;
        const int port = p.trimmed().toInt(&ok);
        if (!ok || port <= 0 || port > 65535) return QStringLiteral("服务器端口号无效：%1").arg(ports.trimmed());
        portList << port;
    }
    // One port serves every host, or there is one port per host. Hosts "a,b" are accepted with
    // "5432" but refused with "1,2,3".
    if (portList.size() != 1 && portList.size() != hostList.size())
        return QStringLiteral("服务器端口应为一个，或与服务器地址一一对应：%1 个地址，%2 个端口。").arg(hostList.size()).arg(portList.size());
    o.host = hostList.join(QLatin1Char(','));
    o.port = portList.first();
    // A single port leaves ports empty. Several hosts without a chosen session attribute ask for
    // read-write.
    o.ports = portList.size() > 1 ? portList : QList<int>();
    if (hostList.size() > 1 && o.targetSessionAttrs.isEmpty()) o.targetSessionAttrs = QStringLiteral("read-write");
    return std::nullopt;
}

} // namespace kv::db
