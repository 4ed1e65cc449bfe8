#pragma once
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace kv::web {

struct TlsFiles {
    QSslCertificate certificate;
    QSslKey key;
    bool made = false; // made just now
};

// The certificate and key given, or the server's own in `directory` (web.crt, web.key),
// made at first start as a self-signed certificate for `host` by the openssl command:
// the directory only the owner may enter, the key only the owner may read. Throws
// std::runtime_error with the reason.
TlsFiles loadOrMakeTls(const QString& certFile, const QString& keyFile, const QString& directory, const QString& host);

// "AB:CD:..." of the certificate's SHA-256 digest: what a phone's browser shows to compare.
QString sha256Fingerprint(const QSslCertificate& certificate);

} // namespace kv::web
