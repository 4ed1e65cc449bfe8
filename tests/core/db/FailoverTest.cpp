// A standby takes over: sixteen clients post purchase bills to a primary whose standby
// confirms every commit (synchronous replication); the primary dies at once, the standby
// is promoted, and each client, whose settings list both servers, reconnects to it and
// carries on. No bill a client was told is saved is missing, and stock equals the audited
// lines. Both servers are the test's own, on 127.0.0.1.

#include "StockCheck.h"
#include "app/AppContext.h"
#include "bills/BillKind.h"
#include "bills/SaveAndAudit.h"
#include "db/ServerList.h"
#include "session/Tdm.h"
#include "db/schema/Schema.h"

#include "OwnCluster.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <QSet>
#include <atomic>
#include <mutex>
#include <thread>

using namespace kv;
using db::Database;

namespace {

bills::Bill purchaseOf(int client, int n)
{
    const bills::BillKind& kind = bills::billKind(QStringLiteral("CKJH"));
    bills::Bill bill;
    bill.header = {{kind.personColumn, QStringLiteral("王五")},
                   {"UnitCode", "K00001"},
                   {"TheUnit", QStringLiteral("甲供应商")},
                   {"CKid", 1},
                   {"dDate", QDate(2026, 3, 12)}};
    for (int sh = 1; sh <= 3; ++sh) {
        const QString code = QStringLiteral("S0000%1").arg((client + n + sh) % 3 + 1);
        bills::BillLine l;
        l.SH = sh;
        l.values = {{"SpCode", code},
                    {"SpName", code},
                    {"SpQty", QVariant::fromValue(Currency::fromInt(sh))},
                    {"SpPrice", QVariant::fromValue(Currency::fromInt(10))},
                    {"JK", QVariant::fromValue(Currency::fromInt(1))},
                    {"JKPrice", QVariant::fromValue(Currency::fromInt(10))},
                    {"SpMoney", QVariant::fromValue(Currency::fromInt(10 * sh))}};
        bill.lines.append(l);
    }
    return bill;
}

TEST(Failover, ClientsCarryOnAgainstThePromotedStandbyAndNoConfirmedBillIsLost)
{
    ::kv::test::OwnCluster primary;
    // The primary is started with replication settings; with no PostgreSQL binaries the test
    // skips, unless the environment flag demands a failure.
    if (!primary.start({QStringLiteral("wal_level=replica"), QStringLiteral("max_wal_senders=4"), QStringLiteral("synchronous_commit=on")})) {
        if (qEnvironmentVariableIntValue("KORVELTA_REQUIRE_PG") == 1) FAIL() << "cannot start a PostgreSQL cluster";
        GTEST_SKIP() << "no PostgreSQL binaries to start a cluster";
    }
    Database::openPostgres(primary.options(QStringLiteral("postgres")))->exec("CREATE DATABASE shop");
    {
        auto setup = Database::openPostgres(primary.options(QStringLiteral("shop")));
        db::schema::createAccountSet(*setup);
        setup->exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓')");
        setup->exec("INSERT INTO ZlCustom (CusCode, CusName) VALUES ('K00001', '甲供应商')");
        for (int sh = 1; sh <= 3; ++sh)
            setup->exec("INSERT INTO ZlSpInfo (SpCode, SpName, SpPrice, SpOutPrice) VALUES (:c, :n, 10, 15)",
                        {{"c", QStringLiteral("S0000%1").arg(sh)}, {"n", QStringLiteral("商品%1").arg(sh)}});
    }
    ::kv::test::OwnCluster standby;
    ASSERT_TRUE(standby.startStandbyOf(primary, {QStringLiteral("wal_level=replica"), QStringLiteral("max_wal_senders=4")}));
    {
        // Commits wait for the standby only once it is there to confirm them.
        auto p = Database::openPostgres(primary.options(QStringLiteral("postgres")));
        // 'walreceiver' matches the application name a PostgreSQL standby uses by default, so the
        // standby becomes the synchronous one.
        p->exec("ALTER SYSTEM SET synchronous_standby_names = 'walreceiver'");
        p->exec("SELECT pg_reload_conf()");
        QElapsedTimer t;
        t.start();
        // The loop polls until exactly one standby streams in sync, giving up after 30 s.
        while (p->scalar("SELECT COUNT(*) FROM pg_stat_replication WHERE sync_state = 'sync' AND state = 'streaming'").toInt() != 1)
            ASSERT_LT(t.elapsed(), 30000) << "the standby never became synchronous";
    }

    // What every client's settings say: both servers, writes to whichever takes them.
    db::PgOptions both = primary.options(QStringLiteral("shop"));
    // A non-empty result fails the test. Listing both ports with read-write target attributes
    // makes each connection land on whichever server accepts writes, which is the standby once it
    // has been promoted.
    ASSERT_FALSE(db::applyServerList(both, QStringLiteral("127.0.0.1, 127.0.0.1"),
                                     QStringLiteral("%1,%2").arg(primary.port()).arg(standby.port())));
    EXPECT_EQ(both.targetSessionAttrs, "read-write");
    // Doubling from 100 ms over 9 attempts waits 100×(2^9−1) = 51100 ms in all.
    both.reconnectAttempts = 9; // about 50 s in all, doubling from 100 ms
    both.retryDelayMs = 100;

    QTemporaryDir dir;
    const QString appDir = dir.path() + QLatin1Char('/');
    app::ScopedClock clock{QDateTime(QDate(2026, 3, 12), QTime(9, 30, 0))};
    // Loading once writes the settings file before any thread starts, so clients never race to
    // create it.
    Tdm(appDir, appDir + QStringLiteral("cred/credentials.ini")).settings.load(); // the settings file, written once
    constexpr int kClients = 16;
    std::atomic<bool> failedOver{false}, stop{false};
    std::atomic<int> saved{0}, savedAfter{0};
    std::mutex lock;
    QSet<QString> confirmed;
    QList<int> afterPerClient(kClients, 0);
    QStringList setupFailures;
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            Tdm tdm(appDir, appDir + QStringLiteral("cred/credentials.ini"));
            try {
                tdm.setConnection(Database::openPostgres(both));
            } catch (const std::exception& e) {
                std::lock_guard g(lock);
                setupFailures << QString::fromUtf8(e.what());
                return;
            }
            tdm.dbType = 929;
            tdm.settings.load();
            tdm.currentOperator = {QStringLiteral("admin"), QStringLiteral("张三")};
            const bills::BillKind& kind = bills::billKind(QStringLiteral("CKJH"));
            for (int n = 0; !stop; ++n) {
                // The flag is read before the save, so a bill counts as after the switch only if
                // it began after the primary died.
                const bool after = failedOver;
                try {
                    const bills::SaveAndAuditResult r = bills::saveAndAudit(tdm, kind, purchaseOf(c, n), true, true);
                    // A bill that was not audited was never confirmed, so it is neither recorded
                    // nor counted.
                    if (!r.audited()) continue;
                    std::lock_guard g(lock);
                    confirmed.insert(r.save.billCode);
                    ++saved;
                    if (after) {
                        ++savedAfter;
                        ++afterPerClient[c];
                    }
                } catch (const std::exception&) {
                    // The server went away under this bill: it was not confirmed; type it again.
                }
            }
        });

    QElapsedTimer t;
    t.start();
    while (saved < 200 && t.elapsed() < 60000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(primary.kill());
    // The flag is raised between kill and promote, so bills begun before the kill never count as
    // after the switch.
    failedOver = true;
    ASSERT_TRUE(standby.promote());
    t.restart();
    const auto everyClientCarriedOn = [&] {
        std::lock_guard g(lock);
        // Every client must have saved at least three bills after the switch.
        return std::all_of(afterPerClient.cbegin(), afterPerClient.cend(), [](int n) { return n >= 3; });
    };
    while (!everyClientCarriedOn() && t.elapsed() < 90000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop = true;
    for (std::thread& th : clients) th.join();
    ASSERT_TRUE(setupFailures.isEmpty()) << setupFailures.join('|').toStdString();
    EXPECT_TRUE(everyClientCarriedOn()) << "bills after the switch: " << savedAfter.load();

    auto now = Database::openPostgres(standby.options(QStringLiteral("shop")));
    QSet<QString> stored;
    // Only audited bills count as stored; any confirmed code absent from the promoted standby is
    // reported as missing.
    for (const db::Row& r : now->rows("SELECT BillCode FROM CKJH WHERE IsSH = TRUE")) stored.insert(r.text("BillCode"));
    const QSet<QString> missing = confirmed - stored;
    EXPECT_TRUE(missing.isEmpty()) << QStringList(missing.values()).join(',').toStdString();
    EXPECT_GE(confirmed.size(), 200);
    EXPECT_TRUE(::kv::test::stockRowsOffAuditedLines(*now).isEmpty());
}

} // namespace
