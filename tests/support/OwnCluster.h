/*
 * Each step of a cluster's life runs one PostgreSQL program through run, which uses runuser to act
 * as the postgres user when the process is root, and counts a step as done only on a zero exit
 * within two minutes. start runs initdb and then starts the server; startStandbyOf copies a
 * running primary instead. Later calls (kill, stop, restart, promote, startAgain) reuse the data
 * directory and port chosen then. The destructor stops the server immediately, and the
 * QTemporaryDir member then removes the directory.
 */
#pragma once
// A PostgreSQL cluster a test starts for itself (to restart it, or to give it settings the
// shared test server does not have), on a free port of 127.0.0.1, removed at the end.
#include "db/Database.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kv::test {

// Asks the kernel for a free loopback port by binding port 0 and reading the port back, then
// closes the socket; returns 0 when bind or getsockname fails.
inline int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// start or startStandbyOf must come first: they set the program directory, the port and the data
// directory that every other call uses.
class OwnCluster {
public:
    // settings: further "-c name=value" options of the server (TLS, for one).
    bool start(const QStringList& settings = {})
    {
        m_settings = settings;
        // The newest installed version is taken as the last directory in name order.
        const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (versions.isEmpty() || !m_dir.isValid()) return false;
        m_bin = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(versions.last());
        m_port = freePort();
        // When running as root, the temporary directory is handed to postgres, since initdb and
        // the server run as that user.
        if (::getuid() == 0 && QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres"), m_dir.path()}) != 0) return false;
        // Trust authentication lets options() connect without any password.
        if (!run(QStringLiteral("initdb"), {QStringLiteral("-D"), data(), QStringLiteral("-U"), QStringLiteral("postgres"),
                                           QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                                           QStringLiteral("--locale=C.UTF-8")}))
            return false;
        return ctl(QStringLiteral("start"));
    }
    // A streaming standby of `primary` (started with wal_level=replica): its data copied by
    // pg_basebackup, which also points it at the primary; started on a port of its own.
    bool startStandbyOf(const OwnCluster& primary, const QStringList& settings = {})
    {
        m_settings = settings;
        m_bin = primary.m_bin;
        m_port = freePort();
        if (!m_dir.isValid()) return false;
        if (::getuid() == 0 && QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres"), m_dir.path()}) != 0) return false;
        // -R writes the settings that make the copy a standby of the primary, and -X stream also
        // copies the WAL written during the backup.
        if (!run(QStringLiteral("pg_basebackup"), {QStringLiteral("-D"), data(), QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                                                   QStringLiteral("-p"), QString::number(primary.m_port), QStringLiteral("-U"),
                                                   QStringLiteral("postgres"), QStringLiteral("-R"), QStringLiteral("-X"), QStringLiteral("stream")}))
            return false;
        return ctl(QStringLiteral("start"));
    }
    // Ends the server at once, as a power cut would (no shutdown checkpoint).
    bool kill() { return run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data(), QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")}); }
    // A standby becomes a primary that takes writes.
    bool promote() { return run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data(), QStringLiteral("-w"), QStringLiteral("promote")}); }
    bool restart() { return ctl(QStringLiteral("restart")); }
    bool stop() { return run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data(), QStringLiteral("-w"), QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("stop")}); }
    bool startAgain() { return ctl(QStringLiteral("start")); }
    ~OwnCluster()
    {
        // m_bin is set only once a start got past finding the binaries, so a cluster that never
        // started is not stopped.
        if (!m_bin.isEmpty())
            run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data(), QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")});
    }

    db::PgOptions options(const QString& database) const
    {
        db::PgOptions o;
        o.host = QStringLiteral("127.0.0.1");
        o.port = m_port;
        o.user = QStringLiteral("postgres");
        o.database = database;
        o.retryDelayMs = 100;
        o.reconnectAttempts = 5;
        return o;
    }

    // A directory of the cluster's own (owned by the server's user), for its files.
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    int port() const { return m_port; }

private:
    QString data() const { return m_dir.filePath(QStringLiteral("data")); }
    bool ctl(const QString& verb)
    {
        // The Unix socket is put in the cluster's own directory, so the server needs no system
        // socket directory.
        QString opts = QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -c unix_socket_directories=%2 -c fsync=off")
                           .arg(m_port)
                           .arg(m_dir.path());
        // Each caller setting becomes one more -c option, so it must hold no spaces.
        for (const QString& s : m_settings) opts += QStringLiteral(" -c ") + s;
        return run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data(), QStringLiteral("-w"), QStringLiteral("-m"), QStringLiteral("fast"),
                                              QStringLiteral("-l"), m_dir.filePath(QStringLiteral("log")), QStringLiteral("-o"), opts, verb});
    }
    bool run(const QString& program, const QStringList& args)
    {
        QProcess p;
        // As root, the program is run through runuser as postgres, since PostgreSQL refuses to run
        // as root.
        if (::getuid() == 0) p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), m_bin + program} + args);
        else p.start(m_bin + program, args);
        // A timeout, a crash or a nonzero exit all count as failure.
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir m_dir;
    QStringList m_settings;
    QString m_bin;
    int m_port = 0;
};

} // namespace kv::test

// Declares the cluster in the test's own scope and starts it. If it cannot start, the test fails
// when KORVELTA_REQUIRE_PG=1 and is skipped otherwise.
#define START_OWN_CLUSTER(c)                                                                                    \
    ::kv::test::OwnCluster c;                                                                                   \
    if (!c.start()) {                                                                                           \
        if (qEnvironmentVariableIntValue("KORVELTA_REQUIRE_PG") == 1) FAIL() << "cannot start a PostgreSQL cluster"; \
        GTEST_SKIP() << "no PostgreSQL binaries to start a cluster";                                            \
    }
