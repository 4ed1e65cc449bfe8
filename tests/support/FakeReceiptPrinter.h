#pragma once
#include "bills/counter/EscPos.h"

#include <QStringDecoder>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace kv::test {

// A network receipt printer on 127.0.0.1 that keeps every byte it is sent; each
// connection closed by the sender counts as one job.
class FakeReceiptPrinter {
public:
    FakeReceiptPrinter()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] { m_bytes += s->readAll(); });
                QObject::connect(s, &QTcpSocket::disconnected, [this, s] {
                    m_bytes += s->readAll();
                    ++m_jobs;
                    s->deleteLater();
                });
            }
        });
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    bool waitForJobs(int n) { return QTest::qWaitFor([&] { return m_jobs >= n; }, 5000); }
    // The last document sent.
    QByteArray lastJob() const { return m_bytes.mid(m_bytes.lastIndexOf(bills::kEscPosReset)); }

    QByteArray m_bytes;
    int m_jobs = 0;

private:
    QTcpServer m_server;
};

// The text lines of an ESC/POS document: what lies between the reset (and the drawer
// pulse) and the cut, decoded from GB18030.
inline QStringList printedLines(QByteArray doc)
{
    doc.remove(0, bills::kEscPosReset.size());
    if (doc.startsWith(bills::kEscPosKick)) doc.remove(0, bills::kEscPosKick.size());
    doc.truncate(doc.indexOf(bills::kEscPosCut));
    QStringDecoder gb("GB18030");
    QString text = gb.decode(doc);
    while (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    return text.split(QLatin1Char('\n'));
}

} // namespace kv::test
