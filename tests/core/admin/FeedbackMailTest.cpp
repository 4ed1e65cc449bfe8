// The feedback mail against a small SMTP server the test runs on 127.0.0.1 with a
// certificate made for the run: a server without TLS hears nothing, TLS servers get the
// message, encoded and escaped, from the account the settings name.

#include "DbFixture.h"

#include "admin/FeedbackMail.h"
#include "app/Settings.h"

#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <future>
#include <mutex>

using namespace kv;

namespace {

enum class Tls { None, StartTls, Implicit };

// One SMTP server in a thread of its own: it answers EHLO, STARTTLS (when it offers it),
// AUTH, MAIL, RCPT and DATA, and keeps what it was told.
class SmtpServer : public QThread {
public:
    // The constructor starts the thread and then blocks on the promise until run() has bound its
    // listener, so port() is valid as soon as construction returns.
    SmtpServer(Tls tls, QString certFile, QString keyFile) : m_tls(tls), m_cert(std::move(certFile)), m_key(std::move(keyFile))
    {
        start();
        m_port = m_ready.get_future().get();
    }
    // quit() ends the event loop that run() entered with exec(), and wait() joins the thread, so
    // the listener and its sockets go away on the server's own thread before the members are
    // destroyed.
    ~SmtpServer() override
    {
        quit();
        wait();
    }
    quint16 port() const { return m_port; }
    QByteArray data() const
    {
        // The accessors copy under m_mutex because the server thread writes these fields while the
        // test thread reads them.
        std::lock_guard lock(m_mutex);
        return m_data;
    }
    // What the client authenticated with, decoded and run together.
    QByteArray credentials() const
    {
        std::lock_guard lock(m_mutex);
        return m_credentials;
    }
    QStringList commands() const
    {
        std::lock_guard lock(m_mutex);
        return m_commands;
    }

protected:
    void run() override
    {
        QFile cf(m_cert), kf(m_key);
        cf.open(QIODevice::ReadOnly);
        kf.open(QIODevice::ReadOnly);
        const QSslCertificate cert(&cf, QSsl::Pem);
        // The key is read as EC to match the "-newkey ec" key that SetUp makes with openssl.
        const QSslKey key(&kf, QSsl::Ec, QSsl::Pem);
        // QTcpServer hands out plain sockets; the TLS one is built from the descriptor.
        struct Listener : QTcpServer {
            std::function<void(qintptr)> m_onIncoming;
            void incomingConnection(qintptr fd) override { m_onIncoming(fd); }
        } listener;
        // Each connection keeps its own buffer, DATA flag and count of AUTH answers in
        // shared_ptrs, so the readyRead lambda, which captures by value, sees the same state on
        // every call.
        listener.m_onIncoming = [&](qintptr fd) {
            auto* s = new QSslSocket(&listener);
            s->setSocketDescriptor(fd);
            s->setLocalCertificate(cert);
            s->setPrivateKey(key);
            auto buffer = std::make_shared<QByteArray>();
            auto inData = std::make_shared<bool>(false);
            auto authSteps = std::make_shared<int>(0); // challenges still to answer
            auto say = [s](const char* line) { s->write(QByteArray(line) + "\r\n"); };
            QObject::connect(s, &QSslSocket::readyRead, s, [=, this] {
                // Bytes can arrive split or several commands at once, so they are appended to the
                // buffer and the loop handles whole lines until none is left, then returns to wait
                // for more.
                buffer->append(s->readAll());
                while (true) {
                    if (*inData) {
                        // In DATA mode the message ends at CRLF.CRLF: everything before it is
                        // kept, the five terminator bytes are dropped, and the loop goes on with
                        // whatever follows.
                        const qsizetype end = buffer->indexOf("\r\n.\r\n");
                        if (end < 0) return;
                        {
                            std::lock_guard lock(m_mutex);
                            m_data = buffer->left(end);
                        }
                        buffer->remove(0, end + 5);
                        *inData = false;
                        say("250 queued");
                        continue;
                    }
                    // Every line, AUTH answers included, is recorded before it is acted on; the
                    // tests look for MAIL FROM and RCPT TO in this list.
                    const qsizetype nl = buffer->indexOf("\r\n");
                    if (nl < 0) return;
                    const QByteArray line = buffer->left(nl);
                    buffer->remove(0, nl + 2);
                    {
                        std::lock_guard lock(m_mutex);
                        m_commands << QString::fromUtf8(line);
                    }
                    const QByteArray verb = line.split(' ').first().toUpper();
                    // While answers are still due, a line is not a command but a base64 answer:
                    // its decoded bytes are added to m_credentials, and the last answer gets 235.
                    if (*authSteps > 0) {
                        {
                            std::lock_guard lock(m_mutex);
                            m_credentials += QByteArray::fromBase64(line);
                        }
                        if (--*authSteps == 0) say("235 accepted");
                        else say("334 UGFzc3dvcmQ6");
                        continue;
                    }
                    // STARTTLS is offered only by a StartTls server that is not yet encrypted, and
                    // AUTH only on an encrypted link, so a plain server never offers a way to log
                    // in.
                    if (verb == "EHLO" || verb == "HELO") {
                        s->write("250-localhost\r\n");
                        if (m_tls == Tls::StartTls && !s->isEncrypted()) s->write("250-STARTTLS\r\n");
                        if (s->isEncrypted()) s->write("250-AUTH PLAIN LOGIN\r\n");
                        say("250 SIZE 1000000");
                    } else if (verb == "STARTTLS" && m_tls == Tls::StartTls) {
                        say("220 go ahead");
                        // The 220 goes out in clear before the handshake starts, which is the
                        // order the client expects.
                        s->startServerEncryption();
                    } else if (verb == "AUTH") {
                        // AUTH PLAIN can carry its base64 on the same line, and AUTH LOGIN can
                        // carry the user name there; whatever is given is decoded into
                        // m_credentials at once.
                        const QList<QByteArray> parts = line.split(' ');
                        const bool login = parts.value(1).toUpper() == "LOGIN";
                        if (parts.size() > 2) {
                            std::lock_guard lock(m_mutex);
                            m_credentials += QByteArray::fromBase64(parts[2]);
                        }
                        *authSteps = login ? 2 - int(parts.size() > 2) : int(parts.size() <= 2);
                        // Worked cases: LOGIN alone needs 2 answers; LOGIN with the user needs 1;
                        // PLAIN with its data needs 0 and is accepted here; PLAIN alone needs 1.
                        // Each case gets its own prompt.
                        if (*authSteps == 0) say("235 accepted");
                        else say(login && parts.size() <= 2 ? "334 VXNlcm5hbWU6" : login ? "334 UGFzc3dvcmQ6" : "334 ");
                    } else if (verb == "DATA") {
                        *inData = true;
                        // After 354, incoming bytes go to the DATA branch until the terminator
                        // arrives.
                        say("354 end with .");
                    } else if (verb == "QUIT") {
                        say("221 bye");
                        s->disconnectFromHost();
                    } else {
                        // Every other verb, MAIL and RCPT included, is accepted with 250 and not
                        // checked.
                        say("250 OK");
                    }
                }
            });
            // With implicit TLS the greeting is sent only after the handshake finishes, through
            // the encrypted signal; otherwise the greeting is sent at once in clear.
            if (m_tls == Tls::Implicit) {
                QObject::connect(s, &QSslSocket::encrypted, s, [say] { say("220 localhost ESMTP"); });
                s->startServerEncryption();
            } else {
                say("220 localhost ESMTP");
            }
        };
        // Port 0 lets the system pick a free port. The promise hands that port over before exec()
        // starts the loop that handles connections.
        listener.listen(QHostAddress::LocalHost, 0);
        m_ready.set_value(listener.serverPort());
        exec();
    }

private:
    Tls m_tls;
    QString m_cert, m_key;
    quint16 m_port = 0;
    std::promise<quint16> m_ready;
    mutable std::mutex m_mutex;
    QByteArray m_data;
    QByteArray m_credentials;
    QStringList m_commands;
};

class FeedbackMailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS backend";
        // A certificate for this run only, for the name the client connects to.
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                  "-keyout", m_dir.filePath("key.pem"), "-out", m_dir.filePath("cert.pem"), "-days", "1",
                                  "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        // The setup fails if openssl does not finish within 30 s or exits non-zero; its stderr is
        // shown.
        ASSERT_TRUE(openssl.waitForFinished(30000));
        ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
        // The password goes to the separate credentials file; RequiredFieldsComeFirst checks that
        // it never reaches SysSet.ini.
        m_settings = std::make_unique<app::Settings>(m_dir.path() + "/", m_dir.filePath("SysSet.ini"), m_dir.filePath("cred/credentials.ini"));
        m_settings->load();
        m_settings->write("MailServer", "127.0.0.1");
        m_settings->write("MailUser", "shop@example.cn");
        m_settings->write("MailPassword", "s3cret");
        m_settings->write("MailTo", "support@example.cn");
        m_settings->write("MailCAFile", m_dir.filePath("cert.pem"));
    }
    // Both None and StartTls servers get "starttls". The None server therefore tests a client that
    // must stop when STARTTLS is not offered.
    std::unique_ptr<SmtpServer> serve(Tls tls)
    {
        auto s = std::make_unique<SmtpServer>(tls, m_dir.filePath("cert.pem"), m_dir.filePath("key.pem"));
        m_settings->write("MailPort", s->port());
        m_settings->write("MailSecurity", tls == Tls::Implicit ? "smtps" : "starttls");
        return s;
    }
    // The headers end at the first blank line; the rest is base64 broken into lines, which are
    // joined and then decoded.
    QString bodyOf(const QByteArray& data)
    {
        const qsizetype start = data.indexOf("\r\n\r\n");
        return QString::fromUtf8(QByteArray::fromBase64(data.mid(start + 4).replace("\r\n", "")));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<app::Settings> m_settings;
    // The feedback has an email with spaces around it, three empty fields and a problem with
    // markup and a newline. The expected body has the email trimmed, the markup escaped and the
    // newline turned into <br>.
    const admin::Feedback m_feedback{" a@b.cn ", "", "", "", "第一行 <script>alert(1)</script>\n第二行"};
};

TEST_F(FeedbackMailTest, RequiredFieldsComeFirst)
{
    // A blank email is refused first with field "email", then a blank problem with "problem",
    // before any server is contacted.
    EXPECT_EQ(admin::sendFeedback(*m_settings, {" ", "", "", "", "x"}).field, "email");
    EXPECT_EQ(admin::sendFeedback(*m_settings, {"a@b.cn", "", "", "", "  "}).field, "problem");
    // The password lives in the credentials file, never in SysSet.ini.
    QFile ini(m_dir.filePath("SysSet.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains("s3cret"));
}

TEST_F(FeedbackMailTest, APlainServerIsNotToldAnything)
{
    auto server = serve(Tls::None);
    const RuleResult r = admin::sendFeedback(*m_settings, m_feedback);
    ASSERT_TRUE(r.refused());
    EXPECT_TRUE(r.message.startsWith("问题提交失败：您可以手工写邮件致 support@example.cn")) << r.message.toStdString();
    // No AUTH, MAIL or DATA may reach a server that offered no TLS, so neither credentials nor
    // message are sent in clear.
    for (const QString& c : server->commands()) EXPECT_FALSE(c.startsWith("AUTH") || c.startsWith("MAIL") || c.startsWith("DATA")) << c.toStdString();
    EXPECT_TRUE(server->data().isEmpty());
}

TEST_F(FeedbackMailTest, TlsServersGetTheEscapedUtf8Message)
{
    // Each kind gets a fresh server, and serve() rewrites the port and security setting before the
    // send.
    for (Tls tls : {Tls::StartTls, Tls::Implicit}) {
        auto server = serve(tls);
        const RuleResult r = admin::sendFeedback(*m_settings, m_feedback);
        ASSERT_TRUE(r.isOk()) << r.message.toStdString();
        const QByteArray data = server->data();
        EXPECT_TRUE(data.contains("Content-Type: text/html; charset=UTF-8"));
        EXPECT_TRUE(data.contains("Subject: =?UTF-8?B?"));
        EXPECT_EQ(bodyOf(data), "用户邮件：a@b.cn<br>QQ号码:<br>公司名称:<br>联系电话：<br>反馈问题："
                                "第一行 &lt;script&gt;alert(1)&lt;/script&gt;<br>第二行");
        EXPECT_TRUE(server->commands().contains("MAIL FROM:<shop@example.cn>")) << server->commands().join('|').toStdString();
        EXPECT_TRUE(server->commands().contains("RCPT TO:<support@example.cn>"));
        // Whichever AUTH form the client chose, the decoded answers must hold both the user and
        // the password.
        EXPECT_TRUE(server->credentials().contains("shop@example.cn") && server->credentials().contains("s3cret"));
    }
}

TEST_F(FeedbackMailTest, AnUntrustedOrUnreachableServerIsAFailure)
{
    auto server = serve(Tls::Implicit);
    // With no CA file the self-signed certificate is not trusted, so the send must fail before any
    // data is sent.
    m_settings->write("MailCAFile", "");
    EXPECT_TRUE(admin::sendFeedback(*m_settings, m_feedback).refused());
    EXPECT_TRUE(server->data().isEmpty());
    m_settings->write("MailCAFile", m_dir.filePath("cert.pem"));
    const quint16 closed = server->port();
    // Destroying the server closes its port, so the second send meets a refused connection.
    server.reset();
    m_settings->write("MailPort", closed);
    EXPECT_TRUE(admin::sendFeedback(*m_settings, m_feedback).refused());
    // With no server configured, the message points to the [Mail] settings.
    m_settings->write("MailServer", "");
    EXPECT_TRUE(admin::sendFeedback(*m_settings, m_feedback).message.contains("[Mail]"));
}

} // namespace
