// Requests past the size a login form needs are refused at the connection, before Qt's
// HTTP server holds them: by their declared length, by what a chunked body or a head that
// never ends has sent; the server keeps serving other phones.

#include "DbFixture.h"
#include "LimitedServer.h"
#include "PhoneSite.h"
#include "RequestFraming.h"
#include "WebServer.h"
#include "web/ReadOnlyConnection.h"

#include <QFile>
#include <QTcpSocket>
#include <QTest>

using namespace kv;
using namespace kv::web;

namespace {

using Verdict = RequestFraming::Verdict;

// Each case's bytes go in one piece and a byte at a time, with the same verdict.
TEST(RequestFramingTest, FollowsRequestsAndRefusesThoseOverTheLimit)
{
    const QByteArray get = "GET /sales HTTP/1.1\r\nHost: a\r\n\r\n";
    const QByteArray post = "POST /login HTTP/1.1\r\nContent-Length: 5\r\n\r\nab=cd";
    // Each case pairs bytes with the verdict expected once they have all been fed.
    const struct {
        const char* what;
        QByteArray bytes;
        Verdict verdict;
    } cases[] = {
        {"requests one after another", get + post + get + post, Verdict::Fine},
        {"bare line feeds", "GET / HTTP/1.1\nHost: a\n\nGET / HTTP/1.1\n\n", Verdict::Fine},
        {"a body of the limit", "POST / HTTP/1.1\r\nContent-Length: 60\r\n\r\n" + QByteArray(60, 'x'), Verdict::Fine},
        {"a body declared past the limit", "POST / HTTP/1.1\r\nContent-Length: 10485760\r\n\r\n", Verdict::TooLarge},
        {"a head that never ends", "GET / HTTP/1.1\r\nX-A: " + QByteArray(200, 'a'), Verdict::HeadTooLarge},
        {"a small chunked body", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nab=c\r\n0\r\n\r\n" + get, Verdict::Fine},
        {"a chunk declared past the limit", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nA00000\r\n", Verdict::TooLarge},
        {"small chunks past the limit", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + QByteArray("8\r\nabcdefgh\r\n").repeated(20), Verdict::TooLarge},
        {"a length that is no number", "POST / HTTP/1.1\r\nContent-Length: 5x\r\n\r\n", Verdict::Malformed},
        {"two lengths", "POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n", Verdict::Malformed},
    };
    // A fresh framer per pass. The byte-at-a-time pass checks that a verdict does not depend on
    // where reads split the stream.
    for (const auto& c : cases) {
        RequestFraming whole(150);
        EXPECT_EQ(whole.feed(c.bytes), c.verdict) << c.what;
        RequestFraming bytewise(150);
        // Starts at Fine so that the verdict after the last byte is what gets compared.
        Verdict last = Verdict::Fine;
        for (char b : c.bytes) last = bytewise.feed(QByteArrayView(&b, 1));
        EXPECT_EQ(last, c.verdict) << c.what << " (a byte at a time)";
    }
}

// Resident memory in KiB from VmRSS. Where /proc/self/status can't be read it returns 0, and the
// growth checks then compare 0 with 0.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

class RequestLimitTest : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_reader = engine() == db::Engine::SQLite ? openReadOnly(db()) : test::openSameDatabase(db());
        PhoneSite::Options o;
        o.secureTransport = false;
        m_site = std::make_unique<PhoneSite>(db(), *m_reader, o);
        m_server = std::make_unique<WebServer>(*m_site);
        // Port 0 lets the system pick a free port. A result of 0 means the server did not start.
        m_port = m_server->serve(QHostAddress::LocalHost, 0);
        ASSERT_NE(m_port, 0);
    }
    // Sends `head`, then `filler` again and again (never more than 256 KiB waiting to go)
    // until `total` bytes went or the server answered. The answer's status line; with
    // `closed`, whether the server closed the connection afterwards.
    QByteArray send(const QByteArray& head, const QByteArray& filler, qint64 total, qint64* sent, bool* closed = nullptr)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 10000)) return {};
        *sent = socket.write(head);
        QByteArray answer;
        // Refills the socket whenever bytes are written, cutting the last piece so that no more
        // than total goes out. It stops at the end of the answer's head or when the connection
        // drops.
        const auto more = [&] {
            while (*sent < total && !answer.contains("\r\n\r\n") && socket.state() == QAbstractSocket::ConnectedState
                   && socket.bytesToWrite() < 256 * 1024)
                *sent += socket.write(filler.left(qMin<qint64>(filler.size(), total - *sent)));
        };
        QObject::connect(&socket, &QTcpSocket::bytesWritten, &socket, more);
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { answer += socket.readAll(); });
        more();
        // Waits until the server closes the connection or the answer's head has arrived.
        QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState || answer.contains("\r\n\r\n"); }, 60000);
        answer += socket.readAll();
        // Waits up to 10 more seconds to see whether the server closes the connection.
        if (closed) *closed = QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 10000);
        // Returns only the status line. It is empty when no answer came or the connection never
        // opened.
        return answer.left(answer.indexOf("\r\n"));
    }
    // A page still comes on a new connection.
    void expectServing()
    {
        qint64 sent = 0;
        // total 0 sends the head alone.
        EXPECT_EQ(send("GET /login HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", {}, 0, &sent), "HTTP/1.1 200 OK");
    }
    std::unique_ptr<db::Database> m_reader;
    std::unique_ptr<PhoneSite> m_site;
    std::unique_ptr<WebServer> m_server;
    quint16 m_port = 0;
};

// 10485760 bytes, the same size as the declared length the framing case table refuses.
constexpr qint64 kTenMiB = 10 * 1024 * 1024;

TEST_P(RequestLimitTest, ALargeBodyIsRefusedBeforeItIsRead)
{
    const qint64 before = residentKiB();
    const QByteArray head = "POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: http://127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                            "Content-Length: " + QByteArray::number(kTenMiB) + "\r\n\r\n";
    qint64 sent = 0;
    bool closed = false;
    // total is the whole request, head plus 10 MiB, in 64 KiB pieces.
    EXPECT_EQ(send(head, QByteArray(64 * 1024, 'a'), head.size() + kTenMiB, &sent, &closed), "HTTP/1.1 413 Payload Too Large");
    // Less than half went out, so the refusal came while the body was still arriving.
    EXPECT_LT(sent, kTenMiB / 2);
    EXPECT_TRUE(closed);
    // Memory grew by less than 4 MiB (4 × 1024 KiB).
    EXPECT_LT(residentKiB() - before, 4 * 1024);
    expectServing();

    // A chunked body is counted as it comes.
    const QByteArray chunked = "POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Each chunk is 0x400 = 1024 bytes, sent with its size line and CRLF.
    EXPECT_EQ(send(chunked, "400\r\n" + QByteArray(1024, 'a') + "\r\n", kTenMiB, &sent), "HTTP/1.1 413 Payload Too Large");
    EXPECT_LT(sent, kTenMiB / 2);
    expectServing();
}

TEST_P(RequestLimitTest, AHeadThatNeverEndsIsRefusedAndClosed)
{
    const qint64 before = residentKiB();
    qint64 sent = 0;
    bool closed = false;
    // The head never gets its blank line. It grows by header lines of over 1000 bytes each.
    EXPECT_EQ(send("GET /sales HTTP/1.1\r\nHost: 127.0.0.1\r\n", "X-Padding: " + QByteArray(1000, 'a') + "\r\n", kTenMiB, &sent, &closed),
              "HTTP/1.1 431 Request Header Fields Too Large");
    EXPECT_LT(sent, kTenMiB / 2);
    EXPECT_TRUE(closed);
    EXPECT_LT(residentKiB() - before, 4 * 1024);
    expectServing();
    // A login form well within the limit still arrives whole.
    const QByteArray form = "code=admin&password=";
    // An admin login with the site's own origin still gets its 303.
    EXPECT_EQ(send("POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: http://127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                   "Content-Length: " + QByteArray::number(form.size()) + "\r\n\r\n" + form,
                   {}, 0, &sent),
              "HTTP/1.1 303 See Other");
}

} // namespace

// Runs each TEST_P once per database engine.
INSTANTIATE_ON_BOTH_ENGINES(RequestLimitTest);
