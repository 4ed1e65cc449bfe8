// Receipts taken, audited and cancelled by several clients at once over the same sales
// bills and the same bank account.

#include "MoneyFixture.h"
#include "bills/BillStore.h"

#include <QElapsedTimer>
#include <optional>
#include <QMutex>
#include <atomic>
#include <thread>

using namespace kv;
using namespace kv::bills;

namespace {

constexpr int kClients = 8;
constexpr int kRounds = 20;
constexpr int kMillis = 4000;

class ReceiptConcurrencyTest : public test::MoneyTest {};

// Each client names the three bills in an order of its own, as clerks pick them. Nobody
// may be told of a deadlock, and afterwards the account and every bill's settled amount
// are what the receipts left audited say.
TEST_P(ReceiptConcurrencyTest, ClientsSettlingTheSameBillsIntoOneAccountNeverFail)
{
    const QStringList bills{"SX.20150310-00001", "SX.20150310-00002", "SX.20150310-00003"};
    for (const QString& b : bills) document("SXCH", b, "K00001", "1000");
    // A shop's history of other customers' bills, analysed: the server reads the settled
    // bills through their index in the order the lines name them.
    db().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
              "INSERT INTO SXCH (BillCode, dDate, UnitCode, TheUnit, BillMoney, NotGetMoney, GetedMoney, IsSH) "
              "SELECT 'SX.20140101-' || (10000 + i), '2014-01-01', 'K00002', 'K00002', 10, 0, 0, TRUE FROM n");
    db().exec("ANALYZE");
    QMutex mutex;
    QStringList errors;
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c)
        threads.emplace_back([&, c] {
            try {
                Tdm clerk(m_tdm->appDir, m_tdm->settings.credentialsPath());
                clerk.currentOperator.name = QStringLiteral("客户端%1").arg(c);
                clerk.setConnection(test::openSameDatabase(db()));
                QStringList order = bills.mid(c % 3) + bills.mid(0, c % 3);
                if (c % 2) std::reverse(order.begin(), order.end());
                QElapsedTimer timer;
                timer.start();
                for (int round = 0; round < kRounds && timer.elapsed() < kMillis; ++round) {
                    const SaveResult saved = saveNewBill(clerk, SXSK, settleBill(SXSK, "K00001", 1, false,
                                                                                 {{order[0], "1"}, {order[1], "2"}, {order[2], "3"}}));
                    if (saved.outcome != Outcome::Done) throw std::runtime_error("save refused");
                    if (auditBill(clerk.con(), SXSK, saved.billCode, clerk.currentOperator.name) != Outcome::Done)
                        throw std::runtime_error("audit refused");
                    if (round % 2 && cancelAudit(clerk.con(), SXSK, saved.billCode, clerk.currentOperator.name) != Outcome::Done)
                        throw std::runtime_error("cancel refused");
                }
            } catch (const std::exception& e) {
                QMutexLocker lock(&mutex);
                errors << QString::fromUtf8(e.what());
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(errors, QStringList{});

    const int audited = db().scalar("SELECT COUNT(*) FROM SXSK WHERE IsSH = TRUE").toInt();
    EXPECT_GT(audited, 0);
    EXPECT_EQ(Currency::fromVariant(db().scalar("SELECT BankMoney FROM ZlBank WHERE iID = 1")), Currency::fromInt(6 * audited));
    QMap<QString, Currency> settled;
    for (const db::Row& r : db().rows("SELECT l.BusBillCode, l.ThisGet FROM SXSK_2 l JOIN SXSK h ON h.BillCode = l.BillCode WHERE h.IsSH = TRUE"))
        settled[r.text("BusBillCode")] += r.money("ThisGet");
    for (const QString& b : bills)
        EXPECT_EQ(Currency::fromVariant(db().scalar("SELECT GetedMoney FROM SXCH WHERE BillCode = :c", {{"c", b}})), settled.value(b))
            << b.toStdString();
}

// An audit takes the bills it settles before the account. Another writer holding a bill
// and then asking for the account waits for nothing the audit holds: neither is broken
// off as a deadlock's victim, and the audit goes through once the other is done.
TEST_P(ReceiptConcurrencyTest, AnAuditTakesTheSettledBillsBeforeTheAccount)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite lets one writer in at a time";
    document("SXCH", "SX.20150310-00001", "K00001", "1000");
    const SaveResult saved = saveSettle(SXSK, "K00001", 1, false, {{"SX.20150310-00001", "100"}});
    ASSERT_EQ(saved.outcome, Outcome::Done);

    auto other = test::openSameDatabase(db());
    db::Transaction holding(*other);
    other->rows("SELECT BillCode FROM SXCH WHERE BillCode = 'SX.20150310-00001' FOR UPDATE");
    std::optional<Outcome> audited;
    QString error;
    std::thread auditor([&] {
        try {
            auto conn = test::openSameDatabase(db());
            audited = auditBill(*conn, SXSK, saved.billCode, QStringLiteral("张三"));
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
    });
    // The audit waits for the bill the other writer holds.
    QElapsedTimer waited;
    waited.start();
    while (db().scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND wait_event_type = 'Lock'").toInt() == 0
           && waited.elapsed() < 10000)
        std::this_thread::yield();
    try {
        other->rows("SELECT iID FROM ZlBank WHERE iID = 1 FOR UPDATE");
    } catch (const db::DbError& e) {
        ADD_FAILURE() << "the other writer was broken off: " << e.message().toStdString();
    }
    { auto done = std::move(holding); }
    auditor.join();
    EXPECT_EQ(error, QString());
    EXPECT_EQ(audited, std::optional<Outcome>(Outcome::Done));
    EXPECT_EQ(bank(1), "100.0000");
}

INSTANTIATE_ON_BOTH_ENGINES(ReceiptConcurrencyTest);

} // namespace
