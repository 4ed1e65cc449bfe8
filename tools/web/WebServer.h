#pragma once
#include "PhoneSite.h"

#include <QAbstractHttpServer>

namespace kv::web {

// Qt's HTTP server in front of the site: turns each request into a WebRequest and the
// site's answer into the response. One thread serves; password checks run beside it.
class WebServer : public QAbstractHttpServer {
public:
    explicit WebServer(PhoneSite& site) : m_site(site) {}

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    PhoneSite& m_site;
};

} // namespace kv::web
