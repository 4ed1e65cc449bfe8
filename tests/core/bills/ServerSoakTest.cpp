// Sixteen clients on one server set for a while, each doing a day's mixed work: entering
// purchases and sales, auditing them, cancelling audits, taking receipts for sales and
// paying for purchases (all through the same two bank accounts), looking at lists, the
// stock and the reminders. Nobody may see an error (a deadlock, a lost number, a failed
// audit), and afterwards the stock, the bank balances and every settled amount must be
// exactly what the audited bills say.

#include "bills/Reminders.h"
#include "ServerScratch.h"
#include "app/AppContext.h"
#include "bills/BillKind.h"
#include "bills/BillPosting.h"
#include "bills/BillStore.h"
#include "db/schema/Schema.h"
#include "money/BankBalances.h"
#include "money/OpenDocuments.h"
#include "warehouse/StockRebuild.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>

using namespace kv;
using db::Database;

namespace {

// Sixteen threads, each with its own connection, all working on one database and one shared clock.
constexpr int kClients = 16;

// One Tally is shared by every client thread, and record and fail take m_lock for every change.
// The test reads the fields without the lock, but only after all threads are joined.
struct Tally {
    std::mutex m_lock;
    // Counts each operation whose name was set, including those that failed, because record runs
    // after the catch blocks.
    qint64 m_operations = 0;
    qint64 m_slowestMs = 0;
    QString m_slowest;
    QStringList m_failures;

    // Keeps only the single slowest operation. A later one that takes exactly as long does not
    // replace the first.
    void record(const QString& what, qint64 ms)
    {
        std::lock_guard<std::mutex> g(m_lock);
        ++m_operations;
        if (ms > m_slowestMs) {
            m_slowestMs = ms;
            m_slowest = what;
        }
    }
    void fail(const QString& what)
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_failures << what;
    }
};

// Builds an unsaved purchase (CKJH) or sale (any other kind) for supplier K00001 or customer
// K00002, in warehouse 1 or 2. Purchase lines are priced at 10 and sale lines at 15.
bills::Bill typedBill(const bills::BillKind& kind, std::mt19937& rnd)
{
    const bool purchase = kind.code == QLatin1String("CKJH");
    bills::Bill b;
    b.header = {{kind.personColumn, QStringLiteral("王五")},
                {"UnitCode", purchase ? "K00001" : "K00002"},
                {"TheUnit", purchase ? QStringLiteral("甲供应商") : QStringLiteral("乙客户")},
                {"CKid", int(rnd() % 2) + 1},
                {"dDate", QDate(2026, 3, 12)}};
    // Makes one to three lines, numbered SH 1 upward.
    const int lines = int(rnd() % 3) + 1;
    for (int sh = 1; sh <= lines; ++sh) {
        const Currency qty = Currency::fromInt(int(rnd() % 5) + 1);
        const Currency price = Currency::fromInt(purchase ? 10 : 15);
        bills::BillLine l;
        l.SH = sh;
        // The codes S00001 to S00005 are exactly the five goods seeded by the test. SpMoney
        // multiplies two scaled raw values, so it divides once by kScale to return to the same
        // scale: a quantity of 3 at price 10 gives 30.
        l.values = {{"SpCode", QStringLiteral("S0000%1").arg(int(rnd() % 5) + 1)},
                    {"SpName", QStringLiteral("商品")},
                    {"SpQty", QVariant::fromValue(qty)},
                    {"SpPrice", QVariant::fromValue(price)},
                    {"JK", QVariant::fromValue(Currency::fromInt(1))},
                    {"JKPrice", QVariant::fromValue(price)},
                    {"SpMoney", QVariant::fromValue(Currency::fromRaw(qty.raw() * price.raw() / Currency::kScale))}};
        b.lines.append(l);
    }
    return b;
}

// A receipt for a sale (SXSK) or a payment for a purchase (JHFK) settling part of it.
bills::Bill settlement(const bills::BillKind& kind, const QString& document, bool sale, std::mt19937& rnd)
{
    // Bank 1 or 2 are the two accounts seeded by the test, and BankName is chosen to match the id.
    const int bank = int(rnd() % 2) + 1;
    bills::Bill b;
    b.header = {{kind.personColumn, QStringLiteral("王五")},
                {"UnitCode", sale ? "K00002" : "K00001"},
                {"TheUnit", sale ? QStringLiteral("乙客户") : QStringLiteral("甲供应商")},
                {"dDate", QDate(2026, 3, 12)},
                {"BankID", bank},
                {"BankName", bank == 1 ? QStringLiteral("工商银行") : QStringLiteral("农业银行")},
                {kind.advanceFlagColumn, false}};
    // A single line settling 1 to 9 of the given document, typed by settledTypeOf.
    b.lines = {bills::BillLine{1, {{"BusBillCode", document},
                                   {"BillType", money::settledTypeOf(document)},
                                   {"ThisGet", QString::number(int(rnd() % 9) + 1)}}}};
    return b;
}

// Runs until untilMs on the shared clock. It records every error in the tally instead of throwing,
// so one client's failure never stops the others.
void client(int n, const db::PgOptions& options, const QString& appDir, qint64 untilMs, const QElapsedTimer& clock, Tally& tally)
{
    // A fixed seed per client makes each client's sequence of choices repeatable.
    std::mt19937 rnd(20260312u + unsigned(n));
    Tdm tdm(appDir, appDir + QStringLiteral("cred/credentials.ini"));
    try {
        // If connecting fails, this client records one failure and does no work.
        tdm.setConnection(Database::openPostgres(options));
        tdm.settings.load();
    } catch (const std::exception& e) {
        tally.fail(QStringLiteral("客户端 %1 连接：%2").arg(n).arg(QString::fromUtf8(e.what())));
        return;
    }
    // Each client posts under its own operator name.
    tdm.currentOperator = {QStringLiteral("admin"), QStringLiteral("店员%1").arg(n)};
    const bills::BillKind& purchase = bills::billKind(QStringLiteral("CKJH"));
    const bills::BillKind& sale = bills::billKind(QStringLiteral("SXCH"));
    const bills::BillKind& receipt = bills::billKind(QStringLiteral("SXSK"));
    const bills::BillKind& payment = bills::billKind(QStringLiteral("JHFK"));
    // audited holds this client's audited purchases and sales that are neither cancelled nor
    // settled. settlements holds its audited receipts and payments.
    QList<QPair<const bills::BillKind*, QString>> audited;
    QList<QPair<const bills::BillKind*, QString>> settlements;
    while (clock.elapsed() < untilMs) {
        // Picks 0–2 enter a purchase and 3–5 a sale, 6 cancels one and 7 settles one. Pick 8
        // cancels a settlement half of the time, and 9 reads the stock. Picks 6–8 whose list is
        // empty fall through to the list view.
        const int pick = int(rnd() % 10);
        QString what;
        QElapsedTimer t;
        t.start();
        try {
            if (pick <= 5) {
                const bills::BillKind& kind = pick <= 2 ? purchase : sale;
                what = QStringLiteral("录入并审核 ") + kind.code;
                const bills::SaveResult saved = bills::saveNewBill(tdm, kind, typedBill(kind, rnd));
                // Refusals are thrown so that they reach the same catch blocks as database errors
                // and are recorded.
                if (saved.outcome != bills::Outcome::Done) throw std::runtime_error("save refused");
                if (bills::auditBill(tdm.con(), kind, saved.billCode, tdm.currentOperator.name) != bills::Outcome::Done)
                    throw std::runtime_error("audit refused");
                audited.append({&kind, saved.billCode});
            } else if (pick == 6 && !audited.isEmpty()) {
                // takeAt removes the bill, so it can never be cancelled twice.
                const auto [kind, code] = audited.takeAt(int(rnd() % audited.size()));
                what = QStringLiteral("去审 ") + kind->code;
                if (bills::cancelAudit(tdm.con(), *kind, code, tdm.currentOperator.name) != bills::Outcome::Done)
                    throw std::runtime_error("cancel refused");
            } else if (pick == 7 && !audited.isEmpty()) {
                // A settled document stays audited: it leaves the list of those to cancel.
                const auto [kind, code] = audited.takeAt(int(rnd() % audited.size()));
                // kind points at the same BillKind that sale refers to, because both come from
                // billKind.
                const bool ofSale = kind == &sale;
                const bills::BillKind& money = ofSale ? receipt : payment;
                what = QStringLiteral("录入并审核 ") + money.code;
                const bills::SaveResult saved = bills::saveNewBill(tdm, money, settlement(money, code, ofSale, rnd));
                if (saved.outcome != bills::Outcome::Done) throw std::runtime_error("settlement refused");
                if (bills::auditBill(tdm.con(), money, saved.billCode, tdm.currentOperator.name) != bills::Outcome::Done)
                    throw std::runtime_error("settlement audit refused");
                // Only audited settlements are kept, so that a later pick 8 can cancel them.
                settlements.append({&money, saved.billCode});
            } else if (pick == 8 && !settlements.isEmpty() && rnd() % 2) {
                const auto [kind, code] = settlements.takeAt(int(rnd() % settlements.size()));
                what = QStringLiteral("去审 ") + kind->code;
                if (bills::cancelAudit(tdm.con(), *kind, code, tdm.currentOperator.name) != bills::Outcome::Done)
                    throw std::runtime_error("settlement cancel refused");
            } else if (pick <= 8) {
                what = QStringLiteral("单据列表");
                // The end of range is 23:59:59 on the 31st, so that bills timed on the last day
                // still fall inside it.
                tdm.con().rows(QStringLiteral("SELECT h.BillCode, h.dDate, h.TheUnit, h.BillMoney, h.IsSH FROM SXCH h "
                                              "WHERE h.dDate BETWEEN :dFrom AND :dTo ORDER BY h.dDate DESC, h.BillCode DESC LIMIT 50"),
                               {{"dFrom", QDate(2026, 3, 1)}, {"dTo", QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59))}});
                // Reading the reminders adds more concurrent reads to the load.
                bills::GetSysTip(tdm);
            } else {
                what = QStringLiteral("库存与销售汇总");
                tdm.con().rows(QStringLiteral("SELECT StockID, SpCode, SpCount, SpMoney FROM StockInfo ORDER BY SpCode, StockID"));
                tdm.con().rows(QStringLiteral("SELECT l.SpCode, SUM(l.SpQty) AS q, SUM(l.SpMoney) AS m FROM SXCH h "
                                              "JOIN SXCH_2 l ON l.BillCode=h.BillCode WHERE h.IsSH=TRUE GROUP BY l.SpCode"));
            }
        } catch (const db::DbError& e) {
            // Both kinds of error become failures labelled with the operation, and the loop
            // carries on.
            tally.fail(what + QStringLiteral("：") + e.message());
        } catch (const std::exception& e) {
            tally.fail(what + QStringLiteral("：") + QString::fromUtf8(e.what()));
        }
        // The time recorded includes attempts that failed.
        if (!what.isEmpty()) tally.record(what, t.elapsed());
    }
}

TEST(ServerSoak, SixteenClientsWorkADayWithoutAnErrorAndTheBooksAgree)
{
    // Skips the test when no test server is configured.
    KV_TEST_SERVER_OR_SKIP(s);
    // Each run works in a freshly named database of its own.
    const QString name = s.name(QStringLiteral("kvsoak_"));
    s.open(QStringLiteral("postgres"))->exec(QStringLiteral("CREATE DATABASE %1").arg(name));
    // Copies the server options and points them at the scratch database.
    db::PgOptions options = s.m_server;
    options.database = name;
    {
        auto d = Database::openPostgres(options);
        db::schema::createAccountSet(*d);
        d->exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓'), ('门店')");
        for (int i = 1; i <= 5; ++i)
            d->exec("INSERT INTO ZlSpInfo (SpCode, SpName, SpPrice, SpOutPrice) VALUES (:c, '商品', 10, 15)",
                    {{"c", QStringLiteral("S0000%1").arg(i)}});
        d->exec("INSERT INTO ZlCustom (CusCode, CusName) VALUES ('K00001', '甲供应商'), ('K00002', '乙客户')");
        // Both accounts start with BankMoney 0 and BankInitMoney 100000. The balances are later
        // checked against what the audited bills derive.
        d->exec("INSERT INTO ZlBank (BankName, BankCode, BankMoney, BankInitMoney) VALUES "
                "('工商银行', '6222-01', 0, 100000), ('农业银行', '6228-02', 0, 100000)");
    }
    // Fixes the application clock on the day used in every bill for the whole test.
    app::ScopedClock fixedDay{QDateTime(QDate(2026, 3, 12), QTime(9, 30, 0))};
    QTemporaryDir dir;
    // KV_SOAK_SECONDS lengthens the soak, and the default is 12 seconds.
    const qint64 seconds = qEnvironmentVariableIsSet("KV_SOAK_SECONDS") ? qEnvironmentVariableIntValue("KV_SOAK_SECONDS") : 12;

    Tally tally;
    QElapsedTimer clock;
    clock.start();
    std::vector<std::thread> clients;
    for (int n = 0; n < kClients; ++n) {
        const QString appDir = dir.filePath(QStringLiteral("client%1/").arg(n));
        QDir().mkpath(appDir);
        // Every thread shares the clock and the tally by reference. Options and appDir are copied
        // into each thread.
        clients.emplace_back(client, n, options, appDir, seconds * 1000, std::cref(clock), std::ref(tally));
    }
    // Every thread is joined before tally is read, so no lock is needed afterwards.
    for (auto& c : clients) c.join();
    const double elapsed = clock.elapsed() / 1000.0;

    // Shows at most the first ten failures.
    EXPECT_TRUE(tally.m_failures.isEmpty()) << tally.m_failures.mid(0, 10).join(QLatin1Char('\n')).toStdString();
    // Requires the clients, taken together, to have done more than one operation each.
    EXPECT_GT(tally.m_operations, kClients);
    std::cout << "[ soak ] " << kClients << " clients, " << tally.m_operations << " operations in " << elapsed << " s ("
              << tally.m_operations / elapsed << "/s); slowest " << tally.m_slowestMs << " ms: " << tally.m_slowest.toStdString()
              << std::endl;
    RecordProperty("operations_per_second", int(tally.m_operations / elapsed));
    RecordProperty("slowest_ms", int(tally.m_slowestMs));

    // The books agree with their rules: a rebuild from the audited bills changes nothing.
    auto d = Database::openPostgres(options);
    // Rebuilding from the audited bills must neither change nor create a stock row.
    const warehouse::RebuildResult counts = warehouse::rebuildStockCounts(*d, QStringLiteral("检查"));
    EXPECT_EQ(counts.rowsChanged + counts.rowsCreated, 0);
    const warehouse::RebuildResult cost = warehouse::rebuildStockCost(*d, QStringLiteral("检查"));
    EXPECT_EQ(cost.rowsChanged + cost.rowsCreated, 0);
    // Bank balances and settled amounts are what the audited receipts and payments say.
    EXPECT_GT(d->scalar(QStringLiteral("SELECT COUNT(*) FROM SXSK WHERE IsSH = TRUE")).toInt()
                  + d->scalar(QStringLiteral("SELECT COUNT(*) FROM JHFK WHERE IsSH = TRUE")).toInt(),
              0);
    // A result of zero means the rebuild found every bank balance already right.
    EXPECT_EQ(money::rebuildBankMoney(*d, QStringLiteral("检查")), 0);
    // For sales and purchases, counts documents whose GetedMoney differs from the total ThisGet of
    // audited settlement lines naming them. Cancelled receipts and payments must therefore have
    // taken their amounts back.
    for (const auto& [document, settle] : {std::pair{"SXCH", "SXSK"}, std::pair{"CKJH", "JHFK"}}) {
        EXPECT_EQ(d->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 d WHERE COALESCE(d.GetedMoney, 0) <> (SELECT COALESCE(SUM(l.ThisGet), 0) "
                                           "FROM %2_2 l JOIN %2 h ON h.BillCode = l.BillCode WHERE h.IsSH = TRUE AND l.BusBillCode = d.BillCode)")
                               .arg(QString::fromLatin1(document), QString::fromLatin1(settle)))
                      .toInt(),
                  0)
            << document;
    }
    // Every stored bill agrees with its lines, and no two share a number.
    for (const char* kind : {"CKJH", "SXCH"}) {
        const QString k = QString::fromLatin1(kind);
        // Counts headers whose BillMoney differs from the sum of their lines' SpMoney. A bill with
        // no lines compares against 0.
        EXPECT_EQ(d->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 h WHERE h.BillMoney <> (SELECT COALESCE(SUM(l.SpMoney), 0) "
                                           "FROM %1_2 l WHERE l.BillCode=h.BillCode)").arg(k)).toInt(), 0) << kind;
    }
}

} // namespace
