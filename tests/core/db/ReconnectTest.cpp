// A client keeps working when its database server restarts under it: the next action
// opens the connection again, reads run again, nothing half-done is taken for done, and
// a bill being typed is saved with all its lines. The test owns the cluster it restarts.

#include "DbFixture.h"
#include "app/AppContext.h"
#include "bills/BillKind.h"
#include "bills/BillStore.h"
#include "db/schema/Schema.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace kv;
using db::Database;
using db::DbError;

namespace {

int freePort()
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

// A PostgreSQL cluster of the test's own, on a free port of 127.0.0.1, removed at the end.
class OwnCluster {
public:
    bool start()
    {
        const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (versions.isEmpty() || !m_dir.isValid()) return false;
        m_bin = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(versions.last());
        m_port = freePort();
        if (::getuid() == 0 && QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres"), m_dir.path()}) != 0) return false;
        if (!run(QStringLiteral("initdb"), {QStringLiteral("-D"), data(), QStringLiteral("-U"), QStringLiteral("postgres"),
                                           QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                                           QStringLiteral("--locale=C.UTF-8")}))
            return false;
        return ctl(QStringLiteral("start"));
    }
    bool restart() { return ctl(QStringLiteral("restart")); }
    bool stop() { return run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data(), QStringLiteral("-w"), QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("stop")}); }
    bool startAgain() { return ctl(QStringLiteral("start")); }
    ~OwnCluster()
    {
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

private:
    QString data() const { return m_dir.filePath(QStringLiteral("data")); }
    bool ctl(const QString& verb)
    {
        const QString opts = QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -c unix_socket_directories=%2 -c fsync=off")
                                 .arg(m_port)
                                 .arg(m_dir.path());
        return run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data(), QStringLiteral("-w"), QStringLiteral("-m"), QStringLiteral("fast"),
                                              QStringLiteral("-l"), m_dir.filePath(QStringLiteral("log")), QStringLiteral("-o"), opts, verb});
    }
    bool run(const QString& program, const QStringList& args)
    {
        QProcess p;
        if (::getuid() == 0) p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), m_bin + program} + args);
        else p.start(m_bin + program, args);
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir m_dir;
    QString m_bin;
    int m_port = 0;
};

#define START_OWN_CLUSTER(c)                                                                  \
    OwnCluster c;                                                                             \
    if (!c.start()) {                                                                         \
        if (qEnvironmentVariableIntValue("KORVELTA_REQUIRE_PG") == 1) FAIL() << "cannot start a PostgreSQL cluster"; \
        GTEST_SKIP() << "no PostgreSQL binaries to start a cluster";                          \
    }

QString failureOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const DbError& e) {
        return e.message();
    }
    return QStringLiteral("(no failure)");
}

TEST(Reconnect, TheNextActionAfterAServerRestartOpensTheConnectionAgain)
{
    START_OWN_CLUSTER(cluster);
    auto db = Database::openPostgres(cluster.options(QStringLiteral("postgres")));
    db->exec("CREATE TABLE t (x INTEGER)");
    db->exec("INSERT INTO t VALUES (1)");

    // A read runs again on the new connection.
    ASSERT_TRUE(cluster.restart());
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM t").toInt(), 1);
    EXPECT_EQ(db->reconnectCount(), 1);

    // A transaction begins on the new connection and commits.
    ASSERT_TRUE(cluster.restart());
    {
        db::Transaction tx(*db);
        db->exec("INSERT INTO t VALUES (:x)", {{"x", 2}});
        tx.commit();
    }
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM t").toInt(), 2);

    // A lone write is not repeated behind the person's back: it is reported, and the
    // connection is ready for them to look and do it again.
    ASSERT_TRUE(cluster.restart());
    const QString lone = failureOf([&] { db->exec("INSERT INTO t VALUES (:x)", {{"x", 3}}); });
    EXPECT_TRUE(lone.contains("已重新连接")) << lone.toStdString();
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM t").toInt(), 2);

    // A transaction the restart cut off is rolled back whole; the next one works.
    {
        db::Transaction tx(*db);
        db->exec("INSERT INTO t VALUES (:x)", {{"x", 4}});
        ASSERT_TRUE(cluster.restart());
        EXPECT_NE(failureOf([&] { db->exec("INSERT INTO t VALUES (:x)", {{"x", 5}}); }), QString("(no failure)"));
    }
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM t").toInt(), 2);

    // A server that stays away is reported after the retries, and found again later.
    ASSERT_TRUE(cluster.stop());
    EXPECT_TRUE(failureOf([&] { db->scalar("SELECT COUNT(*) FROM t"); }).contains("重新连接失败"));
    ASSERT_TRUE(cluster.startAgain());
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM t").toInt(), 2);
}

TEST(Reconnect, ABillTypedBeforeARestartIsSavedWithAllItsLines)
{
    START_OWN_CLUSTER(cluster);
    Database::openPostgres(cluster.options(QStringLiteral("postgres")))->exec("CREATE DATABASE shop");
    QTemporaryDir dir;
    const QString appDir = dir.path() + QLatin1Char('/');
    Tdm tdm(appDir, appDir + QStringLiteral("cred/credentials.ini"));
    tdm.setConnection(Database::openPostgres(cluster.options(QStringLiteral("shop"))));
    db::schema::createAccountSet(tdm.con());
    tdm.settings.load();
    tdm.currentOperator = {QStringLiteral("admin"), QStringLiteral("张三")};
    tdm.con().exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓')");
    tdm.con().exec("INSERT INTO ZlCustom (CusCode, CusName) VALUES ('K00001', '甲供应商')");
    app::ScopedClock clock{QDateTime(QDate(2026, 3, 12), QTime(9, 30, 0))};

    const bills::BillKind& kind = bills::billKind(QStringLiteral("CKJH"));
    bills::Bill bill;
    bill.header = {{kind.personColumn, QStringLiteral("王五")},
                   {"UnitCode", "K00001"},
                   {"TheUnit", QStringLiteral("甲供应商")},
                   {"CKid", 1},
                   {"dDate", QDate(2026, 3, 12)}};
    for (int sh = 1; sh <= 3; ++sh) {
        bills::BillLine l;
        l.SH = sh;
        l.values = {{"SpCode", QStringLiteral("S0000%1").arg(sh)},
                    {"SpName", QStringLiteral("商品%1").arg(sh)},
                    {"SpQty", QVariant::fromValue(Currency::fromInt(sh))},
                    {"SpPrice", QVariant::fromValue(Currency::fromInt(10))},
                    {"JK", QVariant::fromValue(Currency::fromInt(1))},
                    {"JKPrice", QVariant::fromValue(Currency::fromInt(10))},
                    {"SpMoney", QVariant::fromValue(Currency::fromInt(10 * sh))}};
        bill.lines.append(l);
    }

    ASSERT_TRUE(cluster.restart());
    const bills::SaveResult saved = bills::saveNewBill(tdm, kind, bill);
    ASSERT_FALSE(saved.billCode.isEmpty());
    EXPECT_EQ(tdm.con().scalar("SELECT COUNT(*) FROM CKJH_2 WHERE BillCode=:c", {{"c", saved.billCode}}).toInt(), 3);
    EXPECT_EQ(Currency::fromVariant(tdm.con().scalar("SELECT BillMoney FROM CKJH WHERE BillCode=:c", {{"c", saved.billCode}})),
              Currency::fromInt(60));
}

} // namespace
