// korvelta-web: read-only pages of sales, stock and receivables for the owner's phone,
// served over HTTPS on the shop's network.

#include "PhoneSite.h"
#include "TlsFiles.h"
#include "WebServer.h"

#include "admin/AccountSets.h"
#include "cli/Session.h"
#include "session/Connection.h"
#include "session/Tdm.h"
#include "db/schema/AccountSetFiles.h"
#include "web/ReadOnlyConnection.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTextStream>

using namespace kv;

namespace {

// Prints the message to stderr with the program's name in front and hands back the exit code, so
// main can return it directly: 2 for bad arguments, 3 for an account set that is not registered, 1
// for other failures.
int fail(const QString& message, int code = 1)
{
    QTextStream(stderr) << "korvelta-web: " << message << Qt::endl;
    return code;
}

// A DbError carries its own message text; any other exception falls back to what(), read as UTF-8.
QString messageOf(const std::exception& e)
{
    if (auto d = dynamic_cast<const db::DbError*>(&e)) return d->message();
    return QString::fromUtf8(e.what());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvelta-web"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("给手机看的只读页面：销售、库存、往来和单据。"));
    parser.addHelpOption();
    const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("运行目录（默认 KORVELTA_HOME 或程序目录）。"), QStringLiteral("dir"));
    const QCommandLineOption set(QStringLiteral("set"), QStringLiteral("账套名称（须在账套列表中）。"), QStringLiteral("name"));
    const QCommandLineOption listen(QStringLiteral("listen"), QStringLiteral("监听地址和端口，默认 127.0.0.1:8443。"), QStringLiteral("addr:port"),
                                    QStringLiteral("127.0.0.1:8443"));
    const QCommandLineOption cert(QStringLiteral("cert"), QStringLiteral("证书文件（PEM）；不给则用运行目录 web/ 下自动生成的自签名证书。"), QStringLiteral("file"));
    const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("私钥文件（PEM），与 --cert 一起给。"), QStringLiteral("file"));
    const QCommandLineOption http(QStringLiteral("http"), QStringLiteral("不加密的 HTTP，只能在本机回环地址上。"));
    const QCommandLineOption idle(QStringLiteral("idle"), QStringLiteral("会话闲置多少秒后过期，默认 900。"), QStringLiteral("seconds"), QStringLiteral("900"));
    parser.addOptions({home, set, listen, cert, key, http, idle});
    // process() handles --help and unknown options itself, so the checks below only see a parsed
    // command line.
    parser.process(app);

    if (!parser.isSet(set)) return fail(QStringLiteral("请用 --set 指定账套。"), 2);
    if (parser.isSet(cert) != parser.isSet(key)) return fail(QStringLiteral("--cert 和 --key 要一起给。"), 2);
    const QString listenText = parser.value(listen);
    // The last colon splits host from port, so colons inside an IPv6 address stay in the host:
    // "[::1]:8443" gives host "[::1]", stripped to "::1", and port 8443. With no colon, or a colon
    // in front, the host is empty, the address is null and the check below rejects it.
    const int colon = listenText.lastIndexOf(QLatin1Char(':'));
    bool portOk = false;
    const int port = listenText.mid(colon + 1).toInt(&portOk);
    QString host = colon > 0 ? listenText.left(colon) : QString();
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) host = host.mid(1, host.size() - 2);
    const QHostAddress address(host);
    // A port that does not parse, or falls outside 1..65535, fails here, so the quint16 cast later
    // cannot wrap.
    if (address.isNull() || !portOk || port < 1 || port > 65535)
        return fail(QStringLiteral("--listen 应写作 地址:端口，如 192.168.1.10:8443：%1").arg(listenText), 2);
    const bool plain = parser.isSet(http);
    // Passwords and session cookies cross the network only encrypted.
    if (plain && !address.isLoopback()) return fail(QStringLiteral("--http 只能用于本机回环地址（127.0.0.1 或 ::1）。"), 2);
    bool idleOk = false;
    const int idleSeconds = parser.value(idle).toInt(&idleOk);
    // Zero, a negative number or text is refused; the value becomes the session idle limit in the
    // site options.
    if (!idleOk || idleSeconds < 1) return fail(QStringLiteral("--idle 应是正整数秒。"), 2);

    cli::Login login;
    login.home = parser.value(home);
    const QString homeDir = cli::homeDirectory(login);
    Tdm tdm(homeDir);
    tdm.currentAccountSet = parser.value(set).trimmed();
    std::unique_ptr<db::Database> reader;
    try {
        // The name must be in the catalog before the data module is created, so an unknown set
        // ends with code 3 before its data module is created.
        if (!admin::isRegisteredAccountSet(*cli::openCatalog(homeDir), tdm.currentAccountSet))
            return fail(QStringLiteral("账套“%1”不在账套列表中。").arg(tdm.currentAccountSet), 3);
        tdm.DataModuleCreate();
        // A second, read-only connection; the site gets both it and the main connection, and
        // reader is declared before site so it outlives it.
        reader = web::openReadOnly(tdm.con());
    } catch (const std::exception& e) {
        return fail(QStringLiteral("打开账套“%1”失败：%2").arg(tdm.currentAccountSet, messageOf(e)));
    }

    web::PhoneSite::Options options;
    options.secureTransport = !plain;
    options.limits.idleSeconds = idleSeconds;
    web::PhoneSite site(tdm.con(), *reader, options);
    web::WebServer server(site);
    QTextStream out(stdout);
    std::optional<QSslConfiguration> tlsConfiguration;
    if (!plain) {
        try {
            // Empty --cert and --key values are passed on as they are; the help text says a
            // self-signed certificate under the home directory's web folder is used then.
            const web::TlsFiles tls = web::loadOrMakeTls(parser.value(cert), parser.value(key), homeDir + QStringLiteral("web"), host);
            tlsConfiguration = QSslConfiguration::defaultConfiguration();
            tlsConfiguration->setLocalCertificate(tls.certificate);
            tlsConfiguration->setPrivateKey(tls.key);
            tlsConfiguration->setProtocol(QSsl::SecureProtocols);
            // The fingerprint is printed whether the certificate was loaded or just generated;
            // made only changes the wording.
            out << (tls.made ? "已生成自签名证书，" : "证书") << "SHA-256 指纹：" << web::sha256Fingerprint(tls.certificate) << Qt::endl;
        } catch (const std::exception& e) {
            return fail(QString::fromUtf8(e.what()));
        }
    }
    // serve returns 0 only when listening fails; the URL below shows the requested port.
    if (server.serve(address, quint16(port), tlsConfiguration) == 0) return fail(QStringLiteral("无法监听 %1。").arg(listenText));
    // host holds the address without brackets, so an IPv6 address is wrapped again to form a valid
    // URL.
    const QString shown = address.protocol() == QAbstractSocket::IPv6Protocol ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    out << "korvelta-web：账套“" << tdm.currentAccountSet << "”，" << (plain ? "http" : "https") << "://" << shown << ':' << port << "/" << Qt::endl;
    // Requests are served only inside this event loop; main returns when it ends.
    return app.exec();
}
