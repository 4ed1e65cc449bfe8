// Open amounts by age: each partner's buckets from a computation of its own over the bills
// written here, and the totals equal to the receivable and payable ledger's open amounts.

#include "TradeFixture.h"

#include "money/OpenDocuments.h"
#include "queries/AgedAccounts.h"

#include <QRandomGenerator>

using namespace kv;
using namespace kv::queries;

namespace {

// Adds nothing to TradeTest; INSTANTIATE_ON_BOTH_ENGINES runs it once per database engine.
class AgedAccountsTest : public kv::test::TradeTest {};

// One bill as inserted, kept to count the expected buckets independently. money, off and got go to
// BillMoney, NotGetMoney and GetedMoney.
struct Doc {
    const char* table;
    QString partner;
    QDate date;
    Currency money, off, got;
    bool audited;
};

TEST_P(AgedAccountsTest, BucketsAndTotalsMatchAnIndependentCount)
{
    const QDate asOf(2015, 6, 30);
    // K00002 gets 45 credit days, which moves its due dates later; K00003 is a partner added only
    // for this test.
    db().exec("UPDATE ZlCustom SET CreditDays = 45 WHERE CusCode = 'K00002'");
    db().exec("INSERT INTO ZlCustom (CusCode, CusName) VALUES ('K00003', '丙客户')");
    // A fixed seed gives the same bills on every run.
    QRandomGenerator random(20150630);
    QList<Doc> docs;
    int n = 0;
    for (const char* table : {"SXCH", "SXTH", "CKJH", "CKTH"}) {
        for (int i = 0; i < 40; ++i) {
            // Each bill gets a random partner, a date 0 to 199 days before asOf and a raw amount
            // of 1000 to 9,999,999, and three bills in four are audited.
            Doc d{table, QStringList{"K00001", "K00002", "K00003"}[random.bounded(3)], asOf.addDays(-random.bounded(200)),
                  Currency::fromRaw(random.bounded(1000, 10'000'000)), {}, {}, random.bounded(4) != 0};
            d.off = Currency::fromRaw(random.bounded(int(d.money.raw() / 10)));
            // off is below a tenth of the amount. One bill in three is fully settled, leaving
            // nothing open; the others have received less than half.
            d.got = random.bounded(3) == 0 ? d.money - d.off : Currency::fromRaw(random.bounded(int(d.money.raw() / 2)));
            docs << d;
            db().exec(QStringLiteral("INSERT INTO %1 (BillCode, dDate, UnitCode, BillMoney, NotGetMoney, GetedMoney, IsSH) "
                                     "VALUES (:c, :d, :u, :m, :o, :g, :a)")
                          .arg(QString::fromLatin1(table)),
                      {{"c", QStringLiteral("B%1").arg(++n)}, {"d", QDateTime(d.date, QTime(10, 0))}, {"u", d.partner},
                       {"m", QVariant::fromValue(d.money)}, {"o", QVariant::fromValue(d.off)},
                       {"g", QVariant::fromValue(d.got)}, {"a", d.audited}});
        }
    }
    // Opening balances of type 1 (K00003) and type 2 (K00001), each with 100 already paid. The
    // filter below counts K00003's only as receivable.
    for (const auto& [code, type, money] : {std::tuple{"K00003", 1, 700}, std::tuple{"K00001", 2, 900}}) {
        Doc d{"ZlInitMoney", code, QDate(2015, 1, 1), Currency::fromInt(money), {}, Currency::fromInt(100), true};
        docs << d;
        db().exec("INSERT INTO ZlInitMoney (BillCode, BillType, dDate, UnitCode, BillMoney, GetedMoney) VALUES (:c, :t, :d, :u, :m, 100)",
                  {{"c", QStringLiteral("I%1").arg(type)}, {"t", type}, {"d", QDateTime(d.date, QTime())}, {"u", d.partner}, {"m", money}});
    }

    for (const bool receivable : {true, false}) {
        SCOPED_TRACE(receivable ? "receivable" : "payable");
        // Expected: each audited document's open amount in the bucket of its age.
        QMap<QString, std::array<Currency, AgeBucketCount>> expected;
        for (const Doc& d : docs) {
            const QString t = QString::fromLatin1(d.table);
            const bool init = t == "ZlInitMoney";
            // Documents are chosen by side: SX tables are receivable and CK tables payable, while
            // an opening balance is chosen by its partner.
            if (init ? ((d.partner == "K00003") != receivable) : !(receivable ? t.startsWith("SX") : t.startsWith("CK"))) continue;
            if (!d.audited) continue;
            // Returns (TH) count negatively: money 1000, off 50 and got 200 on an SXTH give −750.
            const Currency open = (d.money - d.off - d.got) * int64_t(t.endsWith("TH") ? -1 : 1);
            const int terms = d.partner == "K00002" ? 45 : 0;
            // Age is counted from the due date. For example, a K00002 bill of 2015-04-01 is due on
            // 05-16, which is 45 days before asOf, so it lands in bucket 1.
            const qint64 age = d.date.addDays(terms).daysTo(asOf);
            // The bounds 30, 60 and 90 are inclusive. A negative age (not yet due) falls in the
            // first bucket, as the Bounds test expects.
            const int bucket = age <= 30 ? 0 : age <= 60 ? 1 : age <= 90 ? 2 : 3;
            expected[d.partner][bucket] += open;
        }
        const AgedAccounts got = agedAccounts(db(), receivable, asOf);
        // A partner with no counted document must produce no row.
        ASSERT_EQ(got.rows.size(), expected.size());
        Currency total;
        for (const AgedRow& row : got.rows) {
            SCOPED_TRACE(row.partner.toStdString());
            for (int b = 0; b < AgeBucketCount; ++b) EXPECT_EQ(row.buckets[b], expected[row.partner][b]) << b;
            total += row.total;
        }
        EXPECT_EQ(got.total, total);
        // The ledger's open amounts.
        Currency ledger;
        // Cross-checks the same total against the balances the open-documents ledger reports.
        for (const db::Row& r : money::partnerBalances(db())) ledger += r.money(receivable ? "Receivable" : "Payable");
        EXPECT_EQ(got.total, ledger);
    }
}

TEST(AgeBucket, Bounds)
{
    EXPECT_EQ(ageBucket(-5), Days0To30);
    EXPECT_EQ(ageBucket(30), Days0To30);
    EXPECT_EQ(ageBucket(31), Days31To60);
    EXPECT_EQ(ageBucket(60), Days31To60);
    EXPECT_EQ(ageBucket(61), Days61To90);
    EXPECT_EQ(ageBucket(90), Days61To90);
    EXPECT_EQ(ageBucket(91), DaysOver90);
}

INSTANTIATE_ON_BOTH_ENGINES(AgedAccountsTest);

} // namespace
