#include "TradeFixture.h"
#include "bills/BillPosting.h"
#include "bills/BillStore.h"
#include "masterdata/CodeChange.h"

#include <QElapsedTimer>
#include <QMutex>
#include <atomic>
#include <iostream>
#include <random>
#include <thread>

using namespace kv;
using namespace kv::bills;

namespace {

constexpr int kClients = 8;
constexpr int kMillis = 2500;

// Eight clients of one database audit and cancel the same bills over the same goods at
// once. Each connection lives in the thread that opened it.
class BillConcurrencyTest : public test::TradeTest {
protected:
    template <typename Body>
    QStringList runClients(Body body)
    {
        QMutex mutex;
        QStringList errors;
        std::vector<std::thread> threads;
        for (int c = 0; c < kClients; ++c)
            threads.emplace_back([&, c] {
                try {
                    body(test::openSameDatabase(db()), c);
                } catch (const std::exception& e) {
                    QMutexLocker lock(&mutex);
                    errors << QString::fromUtf8(e.what());
                }
            });
        for (auto& t : threads) t.join();
        return errors;
    }
};

TEST_P(BillConcurrencyTest, AuditAndCancelPostEveryBillExactlyOnce)
{
    struct Entry { const BillKind* kind; QString code; };
    std::vector<Entry> bills;
    for (int i = 0; i < 6; ++i) {
        bills.push_back({&CKJH, save(CKJH, 1 + i % 2, {{"S00001", "3", "10.5"}, {"S00002", "2", "4"}, {"S00003", "1", "7"}})});
        bills.push_back({&SXCH, save(SXCH, 1 + i % 2, {{"S00003", "2", "15"}, {"S00001", "1", "15"}})});
        bills.push_back({&CKTH, save(CKTH, 1, {{"S00002", "1", "6"}, {"S00001", "1", "9"}})});
    }
    std::vector<std::atomic<int>> audits(bills.size()), cancels(bills.size());
    std::atomic<int> operations{0};

    const QStringList errors = runClients([&](std::unique_ptr<db::Database> db, int client) {
        db::Database& conn = *db;
        std::mt19937 rng(client);
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < kMillis) {
            const size_t b = rng() % bills.size();
            const QString man = QStringLiteral("客户端%1").arg(client);
            if (rng() % 2) {
                if (auditBill(conn, *bills[b].kind, bills[b].code, man) == Outcome::Done) ++audits[b];
            } else if (cancelAudit(conn, *bills[b].kind, bills[b].code, man) == Outcome::Done) {
                ++cancels[b];
            }
            ++operations;
        }
    });
    EXPECT_EQ(errors, QStringList{});
    std::cout << "[          ] " << operations << " audits and cancels by " << kClients << " clients in " << kMillis
              << " ms\n";

    // Each bill was posted once per audit that succeeded and taken back once per cancel.
    QMap<std::pair<int, QString>, Currency> count, money, cosQty;
    for (size_t b = 0; b < bills.size(); ++b) {
        const auto stored = loadBill(db(), *bills[b].kind, bills[b].code);
        const bool audited = stored->header.boolean("IsSH");
        EXPECT_EQ(audits[b] - cancels[b], audited ? 1 : 0) << bills[b].code.toStdString();
        if (!audited) continue;
        const StockPosting& p = bills[b].kind->postings.first();
        const int ck = stored->header.integer("CKid");
        for (const db::Row& l : stored->lines) {
            const std::pair key{ck, l.text("SpCode")};
            count[key] += l.money("SpQty") * p.count;
            money[key] += l.money("SpMoney") * p.money;
            cosQty[key] += l.money("SpQty") * p.cosQty;
        }
    }
    for (const db::Row& r : db().rows("SELECT * FROM StockInfo")) {
        const std::pair key{r.integer("StockID"), r.text("SpCode")};
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(key.first).arg(key.second).toStdString());
        EXPECT_EQ(r.money("SpCount"), count.value(key));
        EXPECT_EQ(r.money("SpMoney"), money.value(key));
        EXPECT_EQ(r.money("SpCosQty"), cosQty.value(key));
    }
}

// Each save is handed a number no other client holds: its header is written once.
TEST_P(BillConcurrencyTest, NewBillsSavedAtOnceGetDistinctNumbers)
{
    constexpr int kEach = 8;
    std::atomic<int> headerWrites{0};
    const QStringList errors = runClients([&](std::unique_ptr<db::Database> conn, int client) {
        conn->setStatementObserver([&](const QString& sql) {
            if (sql.startsWith(QLatin1String("INSERT INTO CKJH ("))) ++headerWrites;
        });
        Tdm other(m_tdm->appDir, m_tdm->settings.credentialsPath());
        other.currentOperator.name = QStringLiteral("客户端%1").arg(client);
        other.setConnection(std::move(conn));
        for (int i = 0; i < kEach; ++i) {
            const SaveResult r = saveNewBill(other, CKJH, bill(CKJH, 1, {{"S00001", "1", "1"}}));
            if (r.outcome != Outcome::Done) throw std::runtime_error("save refused");
        }
    });
    EXPECT_EQ(errors, QStringList{});
    QStringList expected;
    for (int i = 1; i <= kClients * kEach; ++i) expected << QStringLiteral("JH.20150312-%1").arg(i, 5, 10, QLatin1Char('0'));
    QStringList stored;
    for (const db::Row& r : db().rows("SELECT BillCode FROM CKJH ORDER BY BillCode")) stored << r.text("BillCode");
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CKJH_2").toInt(), kClients * kEach);
    EXPECT_EQ(headerWrites, kClients * kEach);
}

// A number stored by a writer that does not count (an earlier version of the program, a
// hand-made row) is passed over: the next save takes the number after the day's highest.
TEST_P(BillConcurrencyTest, NumbersStoredBesideTheCounterArePassedOver)
{
    EXPECT_EQ(save(CKJH, 1, {{"S00001", "1", "1"}}), "JH.20150312-00001");
    db().exec("INSERT INTO CKJH (BillCode, dDate, IsSH) VALUES ('JH.20150312-00002', '2015-03-12', FALSE), "
              "('JH.20150312-00007', '2015-03-12', FALSE)");
    EXPECT_EQ(save(CKJH, 1, {{"S00001", "1", "1"}}), "JH.20150312-00008");
    EXPECT_EQ(save(CKJH, 1, {{"S00001", "1", "1"}}), "JH.20150312-00009");
    // Another day starts again from 1.
    app::ScopedClock nextDay{QDateTime(QDate(2015, 3, 13), QTime(8, 0))};
    EXPECT_EQ(save(CKJH, 1, {{"S00001", "1", "1"}}), "JH.20150313-00001");
}

// A goods code changed while a bill naming it is being saved: the change waits for the
// save, which holds the goods, and then rewrites its lines too, so no bill is left on a
// code that no longer exists.
TEST_P(BillConcurrencyTest, ACodeChangeWaitsForTheSaveOfABillNamingIt)
{
    if (engine() == db::Engine::SQLite) GTEST_SKIP() << "SQLite's write lock keeps the two apart";
    // The saving client holds the goods as the save does; its bill is not committed yet.
    auto saver = test::openSameDatabase(db());
    db::Transaction saving(*saver);
    ASSERT_TRUE(saver->exists("SELECT SpCode FROM ZlSpInfo WHERE SpCode = 'S00002' FOR KEY SHARE"));
    saver->exec("INSERT INTO SXCH (BillCode, UnitCode, CKid, IsSH) VALUES ('SX.1', 'K00002', 1, FALSE)");
    saver->exec("INSERT INTO SXCH_2 (BillCode, SH, SpCode, SpQty) VALUES ('SX.1', 1, 'S00002', 1)");
    std::atomic<bool> renamed{false};
    std::thread renamer([&] {
        auto conn = test::openSameDatabase(db());
        EXPECT_TRUE(masterdata::rewriteCode(*conn, masterdata::MasterKind::Goods, "S00002", "S00009").isOk());
        renamed = true;
    });
    // The change is waiting for the saving client's lock.
    QElapsedTimer waited;
    waited.start();
    while (db().scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND wait_event_type = 'Lock'").toInt() == 0
           && waited.elapsed() < 10000)
        std::this_thread::yield();
    EXPECT_FALSE(renamed);
    saving.commit();
    renamer.join();
    EXPECT_EQ(db().scalar("SELECT SpCode FROM SXCH_2 WHERE BillCode = 'SX.1'").toString(), "S00009");
}

// A save, new or edited, holds every master its bill names until it commits: a delete of
// its goods, its warehouse or its partner waits for it.
TEST_P(BillConcurrencyTest, ASaveHoldsEveryMasterItNamesUntilItCommits)
{
    if (engine() == db::Engine::SQLite) GTEST_SKIP() << "SQLite's write lock keeps the two apart";
    const char* deletes[] = {"DELETE FROM ZlSpInfo WHERE SpCode = 'S00002'", "DELETE FROM ZlCKInfo WHERE ID = 2",
                             "DELETE FROM ZlCustom WHERE CusCode = 'K00002'"};
    const Bill in = bill(SXCH, 2, {{"S00001", "1", "10"}, {"S00002", "1", "10"}});
    const QString stored = save(SXCH, 2, {{"S00001", "1", "10"}});
    for (bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "edited" : "new");
        std::atomic<bool> holding{false}, release{false};
        SaveResult saved;
        std::thread saver([&] {
            Tdm other(m_tdm->appDir, m_tdm->settings.credentialsPath());
            other.currentOperator.name = QStringLiteral("客户端");
            other.setConnection(test::openSameDatabase(db()));
            // The log row is written last, when the bill holds all it names.
            other.con().setStatementObserver([&](const QString& sql) {
                if (!sql.startsWith(QLatin1String("INSERT INTO SysLog"))) return;
                holding = true;
                while (!release) std::this_thread::yield();
            });
            Bill b = in;
            b.BillCode = edited ? stored : QString();
            saved = saveBill(other, SXCH, b, !edited);
        });
        while (!holding) std::this_thread::yield();
        std::atomic<int> done{0};
        std::vector<std::thread> deleters;
        for (const char* sql : deletes)
            deleters.emplace_back([&, sql] {
                auto conn = test::openSameDatabase(db());
                db::Transaction t(*conn); // rolled back: the masters stay
                try {
                    conn->exec(QString::fromLatin1(sql));
                } catch (const std::exception&) {
                }
                ++done;
            });
        QElapsedTimer waited;
        waited.start();
        while (db().scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND wait_event_type = 'Lock'").toInt() < 3
               && waited.elapsed() < 10000)
            std::this_thread::yield();
        EXPECT_EQ(done, 0) << "a delete went through while the save held its masters";
        release = true;
        saver.join();
        for (auto& d : deleters) d.join();
        EXPECT_EQ(saved.outcome, Outcome::Done);
        EXPECT_EQ(done, 3);
    }
}

INSTANTIATE_ON_BOTH_ENGINES(BillConcurrencyTest);

} // namespace
