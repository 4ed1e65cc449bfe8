/*
 * The constructor binds a listening socket to a kernel-chosen loopback port and starts one thread
 * running loop(), which serves accepted connections one at a time. Each connection is read until
 * its headers and Content-Length body have arrived, parsed into a Request, and answered from the
 * current reply. The test thread calls setReply() and requests(), so both share the reply and the
 * request list under m_mutex. The destructor raises m_stop, and every wait notices it within one
 * 50 ms poll.
 */
#pragma once
// A one-thread HTTP/1.1 server on 127.0.0.1 for tests of the lookup exchange: it records
// each request and answers with the reply set by the test.
#include <QByteArray>
#include <QList>
#include <QString>

#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace kv::test {

class TinyHttpServer {
public:
    struct Request {
        QByteArray requestLine;   // "POST /path?query HTTP/1.1"
        QByteArray contentType;
        QByteArray body;
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        bool silent = false;      // never answer (time-out tests)
    };

    TinyHttpServer()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, which getsockname then reads back into m_port.
        a.sin_port = 0;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listen, 8);
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { loop(); });
    }
    ~TinyHttpServer()
    {
        // Must precede join: loop() only ends when waitReadable sees m_stop after a poll timeout.
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }

    // "127.0.0.1:port", what WEBURL holds.
    QString hostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    void setReply(Reply r)
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_reply = std::move(r);
    }
    QList<Request> requests() const
    {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_requests;
    }

private:
    // Polls in 50 ms slices so a stop request ends any wait, and returns false only once m_stop is
    // set.
    bool waitReadable(int fd) const
    {
        while (!m_stop) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) return true;
        }
        return false;
    }

    void loop()
    {
        while (waitReadable(m_listen)) {
            const int c = ::accept(m_listen, nullptr, nullptr);
            if (c >= 0) serve(c);
        }
    }

    void serve(int c)
    {
        QByteArray in;
        qsizetype headerEnd = -1;
        qsizetype need = -1;
        char buf[4096];
        while (waitReadable(c)) {
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            in.append(buf, n);
            // Example: with the blank line at index 100 and Content-Length 20, need = 100 + 4 + 20
            // = 124 bytes.
            if (headerEnd < 0 && (headerEnd = in.indexOf("\r\n\r\n")) >= 0) {
                need = headerEnd + 4 + contentLength(in.left(headerEnd));
            }
            if (need >= 0 && in.size() >= need) break;
        }
        Request r;
        const QList<QByteArray> lines = in.left(headerEnd).split('\n');
        r.requestLine = lines.value(0).trimmed();
        for (const QByteArray& l : lines)
            if (l.toLower().startsWith("content-type:")) r.contentType = l.mid(13).trimmed();
        r.body = in.mid(headerEnd + 4);
        Reply reply;
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_requests.append(r);
            // The reply is copied under the lock, so a setReply from the test thread cannot change
            // it mid-answer.
            reply = m_reply;
        }
        // Holds the connection unanswered until the client closes or the server stops, so the
        // client runs into its time-out.
        if (reply.silent) {
            while (waitReadable(c)) {
                if (::recv(c, buf, sizeof buf, 0) <= 0) break; // the client gave up
            }
        } else {
            const QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Type: text/html\r\n"
                + "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
            ::send(c, out.constData(), size_t(out.size()), MSG_NOSIGNAL);
        }
        ::close(c);
    }

    static qsizetype contentLength(const QByteArray& head)
    {
        // Header names are matched case-insensitively. Without the header the result is 0, so only
        // the headers are awaited.
        for (const QByteArray& l : head.split('\n'))
            if (l.toLower().startsWith("content-length:")) return l.mid(15).trimmed().toLongLong();
        return 0;
    }

    int m_listen = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    // Mutable so the const requests() can lock it.
    mutable std::mutex m_mutex;
    Reply m_reply;
    QList<Request> m_requests;
};

} // namespace kv::test
