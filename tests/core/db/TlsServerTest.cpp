// verify-full against a server of the test's own with TLS on: its certificate is signed by
// a certificate authority made here with openssl for the name "localhost". The right name
// is accepted, another name for the same server is refused, and a server without TLS is
// refused instead of being used in clear.

#include "DbFixture.h"
#include "OwnCluster.h"
#include "ScopedEnv.h"

#include <QFile>

using namespace kv;

namespace {

bool openssl(const QStringList& args, const QString& dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// ca.crt, and server.crt/server.key for DNS:localhost signed by it, in dir.
bool makeCertificates(const QString& dir)
{
    QFile ext(dir + QStringLiteral("/server.ext"));
    if (!ext.open(QIODevice::WriteOnly)) return false;
    ext.write("subjectAltName=DNS:localhost\n");
    ext.close();
    return openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.crt", "-days", "2",
                    "-subj", "/CN=Korvelta test CA"}, dir)
        && openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost"}, dir)
        && openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key", "-CAcreateserial", "-out", "server.crt",
                    "-days", "2", "-extfile", "server.ext"}, dir);
}

QString failureOf(const db::PgOptions& o)
{
    try {
        db::Database::openPostgres(o);
    } catch (const db::DbError& e) {
        return e.message();
    }
    return {};
}

TEST(TlsServer, VerifyFullAcceptsTheCertifiedNameOnlyAndNeverFallsBackToClear)
{
    test::OwnCluster cluster;
    const QString tls = cluster.filePath(QStringLiteral("tls"));
    ASSERT_TRUE(QDir().mkpath(tls));
    ASSERT_TRUE(makeCertificates(tls)) << "openssl";
    QFile::setPermissions(tls + QStringLiteral("/server.key"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (::getuid() == 0) ASSERT_EQ(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("postgres"), tls}), 0);
    if (!cluster.start({QStringLiteral("ssl=on"), QStringLiteral("ssl_cert_file=%1/server.crt").arg(tls),
                        QStringLiteral("ssl_key_file=%1/server.key").arg(tls)})) {
        if (qEnvironmentVariableIntValue("KORVELTA_REQUIRE_PG") == 1) FAIL() << "cannot start a PostgreSQL cluster";
        GTEST_SKIP() << "no PostgreSQL binaries to start a cluster";
    }
    // libpq's own setting for the authority to trust (~/.postgresql/root.crt otherwise).
    const test::ScopedEnv rootCert("PGSSLROOTCERT", (tls + QStringLiteral("/ca.crt")).toUtf8());

    db::PgOptions o = cluster.options(QStringLiteral("postgres"));
    o.sslMode = QStringLiteral("verify-full");
    o.host = QStringLiteral("localhost");
    {
        auto con = db::Database::openPostgres(o);
        EXPECT_TRUE(con->scalar(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")).toBool());
    }
    // The same server under a name its certificate does not carry.
    o.host = QStringLiteral("127.0.0.1");
    const QString wrongName = failureOf(o);
    EXPECT_TRUE(wrongName.contains(QStringLiteral("does not match"))) << wrongName.toStdString();
    // prefer takes the encrypted connection without checking the name.
    o.sslMode = QStringLiteral("prefer");
    EXPECT_EQ(failureOf(o), QString());

    // A server without TLS is refused under verify-full.
    if (const auto plain = test::testServer()) {
        db::PgOptions p = *plain;
        p.sslMode = QStringLiteral("verify-full");
        EXPECT_FALSE(failureOf(p).isEmpty());
    }
}

} // namespace
