#pragma once
#include "PhoneSite.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QSslConfiguration>
#include <optional>

namespace kv::web {

// Qt's HTTP server in front of the site: turns each request into a WebRequest and the
// site's answer into the response. One thread serves; password checks run beside it.
class WebServer : public QAbstractHttpServer {
public:
    explicit WebServer(PhoneSite& site) : m_site(site) {}

    // Listens on the address, over TLS when given its configuration, through a server that
    // holds every request to kMaxRequestBytes before Qt reads it. The port; 0 when it
    // cannot listen.
    quint16 serve(const QHostAddress& address, quint16 port, const std::optional<QSslConfiguration>& tls = std::nullopt);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    PhoneSite& m_site;
};

} // namespace kv::web
