#include "LimitedServer.h"

#include "RequestFraming.h"

#include <QObject>
#include <QTimer>

namespace kv::web {

namespace {

QByteArray refusal(RequestFraming::Verdict v)
{
    switch (v) {
    case RequestFraming::Verdict::HeadTooLarge: return "431 Request Header Fields Too Large";
    case RequestFraming::Verdict::TooLarge: return "413 Payload Too Large";
    default: return "400 Bad Request";
    }
}

} // namespace

void limitRequests(QTcpSocket* socket, qsizetype limit)
{
    socket->setReadBufferSize(2 * limit);
    struct Watch {
        RequestFraming framing;
        qint64 seen = 0;       // bytes waiting that were seen before the HTTP server read them
        qint64 discarded = -1; // counted once the request was refused
    };
    auto w = std::make_shared<Watch>(Watch{RequestFraming(limit)});
    const auto drop = [socket, w] {
        // Nothing of a refused request reaches the HTTP server, nor stays held for it.
        if (socket->isTransactionStarted()) socket->commitTransaction();
        w->discarded += socket->skip(socket->bytesAvailable());
        if (w->discarded > 1024 * 1024) socket->disconnectFromHost();
    };
    const auto watch = [socket, w, drop] {
        if (w->discarded >= 0) {
            drop();
            return true;
        }
        // Connected before the HTTP server's own reader, which then reads all there is:
        // what is available past what was seen is new.
        const QByteArray fresh = socket->peek(socket->bytesAvailable()).mid(w->seen);
        w->seen = 0;
        const RequestFraming::Verdict v = w->framing.feed(fresh);
        if (v == RequestFraming::Verdict::Fine) return false;
        socket->write("HTTP/1.1 " + refusal(v) + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        w->discarded = 0;
        drop();
        // Closed at once, the connection would be reset with the client's bytes still
        // arriving, and the answer lost: what it still sends is read and dropped for a
        // moment (at most a MiB) first.
        QTimer::singleShot(1000, socket, [socket] { socket->disconnectFromHost(); });
        return true;
    };
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [watch] { watch(); });
    if (socket->bytesAvailable() > 0 && !watch()) w->seen = socket->bytesAvailable();
}

} // namespace kv::web
