/*
 * Finds the server's certificate and private key, either from given files or from web.crt and
 * web.key in a directory of its own, where they are made once by the openssl command when missing.
 * Files are read as PEM. The key is tried as EC and then RSA, and any failure throws
 * std::runtime_error with a message naming the file. sha256Fingerprint formats a certificate's
 * digest for comparing by eye.
 */
#include "TlsFiles.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <stdexcept>
#include <sys/stat.h>

namespace kv::web {

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(QStringLiteral("无法读取文件：%1").arg(path).toStdString());
    return f.readAll();
}

QSslKey keyOf(const QByteArray& pem)
{
    // EC is tried first; a null key from both means the file holds neither.
    for (QSsl::KeyAlgorithm a : {QSsl::Ec, QSsl::Rsa}) {
        QSslKey k(pem, a, QSsl::Pem, QSsl::PrivateKey);
        if (!k.isNull()) return k;
    }
    return {};
}

void makeSelfSigned(const QString& cert, const QString& key, const QString& host)
{
    const bool ip = !QHostAddress(host).isNull();
    QString names = QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1");
    if (host != QLatin1String("127.0.0.1") && host != QLatin1String("localhost") && !host.isEmpty())
        names += (ip ? QStringLiteral(",IP:") : QStringLiteral(",DNS:")) + host;
    QProcess p;
    // The key is written readable by the owner alone from its first byte.
    const mode_t old = ::umask(077);
    p.start(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
             QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("825"),
             QStringLiteral("-subj"), QStringLiteral("/CN=korvelta-web"), QStringLiteral("-addext"), names, QStringLiteral("-keyout"), key,
             QStringLiteral("-out"), cert});
    const bool started = p.waitForStarted();
    ::umask(old);
    if (!started) throw std::runtime_error("无法运行 openssl 生成证书（需要 openssl 软件包）。");
    p.waitForFinished(60000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(QStringLiteral("openssl 生成证书失败：%1").arg(QString::fromLocal8Bit(p.readAllStandardError()).trimmed()).toStdString());
    // The key is set to owner read and write again after openssl has finished.
    QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

TlsFiles loadOrMakeTls(const QString& certFile, const QString& keyFile, const QString& directory, const QString& host)
{
    TlsFiles out;
    QString cert = certFile, key = keyFile;
    // With no certificate file given, the key file given is ignored and both come from the
    // directory.
    if (cert.isEmpty()) {
        QDir().mkpath(directory);
        // Owner-only entry is set even on a directory that already existed.
        QFile::setPermissions(directory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        cert = QDir(directory).filePath(QStringLiteral("web.crt"));
        key = QDir(directory).filePath(QStringLiteral("web.key"));
        if (!QFile::exists(cert) || !QFile::exists(key)) {
            makeSelfSigned(cert, key, host);
            // made is true only when the files were generated in this call.
            out.made = true;
        }
    }
    const auto certs = QSslCertificate::fromData(readAll(cert), QSsl::Pem);
    if (certs.isEmpty()) throw std::runtime_error(QStringLiteral("证书文件不是 PEM 证书：%1").arg(cert).toStdString());
    // A file with several certificates yields the first one.
    out.certificate = certs.first();
    out.key = keyOf(readAll(key));
    if (out.key.isNull()) throw std::runtime_error(QStringLiteral("密钥文件不是 PEM 私钥：%1").arg(key).toStdString());
    return out;
}

QString sha256Fingerprint(const QSslCertificate& certificate)
{
    // 32 digest bytes become 32 upper-case hex pairs joined by colons, 95 characters.
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

} // namespace kv::web
