#include "WebServer.h"

#include "LimitedServer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QPointer>
#include <QTcpSocket>
#include <memory>

namespace kv::web {

namespace {

// Larger bodies than a login form are not read as one (and the connection refuses any
// request past kMaxRequestBytes before it is read at all).
constexpr qsizetype kMaxBody = 4096;

QByteArray methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    default: return "OTHER";
    }
}

} // namespace

quint16 WebServer::serve(const QHostAddress& address, quint16 port, const std::optional<QSslConfiguration>& tls)
{
    std::unique_ptr<QTcpServer> server;
    if (tls) {
        auto ssl = std::make_unique<LimitedSslServer>();
        ssl->setSslConfiguration(*tls);
        server = std::move(ssl);
    } else {
        server = std::make_unique<LimitedTcpServer>();
    }
    if (!server->listen(address, port)) return 0;
    const quint16 bound = server->serverPort();
    bind(server.release()); // the HTTP server owns it now
    return bound;
}

bool WebServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    WebRequest r;
    r.method = methodName(request.method());
    r.path = request.url().path();
    // A form sent by GET writes a space as "+", which QUrlQuery keeps as a plus.
    r.query = QUrlQuery(request.url().query(QUrl::FullyEncoded).replace(QLatin1Char('+'), QStringLiteral("%20")));
    for (const auto& [name, value] : request.headers()) r.headers.insert(name.toLower(), value);
    r.body = request.body().left(kMaxBody);
    // A login is answered when its password has been checked, meanwhile other requests
    // are served; the phone may have gone by then.
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    m_site.handle(r, [responder, socket = QPointer<QTcpSocket>(socket)](const WebResponse& answer) {
        if (!socket || !socket->isOpen()) return;
        QHttpServerResponse response(answer.contentType, answer.body, QHttpServerResponse::StatusCode(answer.status));
        for (const auto& [name, value] : answer.headers) response.addHeader(name, value);
        response.write(std::move(*responder));
    });
    return true;
}

void WebServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound).write(makeResponder(request, socket));
}

} // namespace kv::web
