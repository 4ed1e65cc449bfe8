// Receipts taken, audited and cancelled by several clients at once over the same sales
// bills and the same bank account.

#include "MoneyFixture.h"
#include "bills/BillStore.h"

#include <QElapsedTimer>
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
                Tdm clerk(tdm->appDir, tdm->settings.credentialsPath());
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

INSTANTIATE_ON_BOTH_ENGINES(ReceiptConcurrencyTest);

} // namespace
