#pragma once
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

namespace kv::web {

// The most a request (head and body) may hold: a login form needs well under 4 KB.
inline constexpr qsizetype kMaxRequestBytes = 16 * 1024;

// Watches a connection's requests before the HTTP server reads them (Qt's server keeps a
// request's bytes until it is complete, however many): one past `limit` is answered 413
// (431 for a head that does not end) and the connection closed, its bytes never handed
// on. The socket takes at most twice the limit from the network before it is read.
void limitRequests(QTcpSocket* socket, qsizetype limit);

// A listening server whose connections are watched so, handed to QAbstractHttpServer::bind
// (which takes each by nextPendingConnection and only then reads it).
template <class Base>
class LimitedServer : public Base {
public:
    explicit LimitedServer(qsizetype limit = kMaxRequestBytes) : m_limit(limit) {}
    QTcpSocket* nextPendingConnection() override
    {
        QTcpSocket* socket = Base::nextPendingConnection();
        if (socket) limitRequests(socket, m_limit);
        return socket;
    }

private:
    const qsizetype m_limit;
};
using LimitedTcpServer = LimitedServer<QTcpServer>;
using LimitedSslServer = LimitedServer<QSslServer>;

} // namespace kv::web
