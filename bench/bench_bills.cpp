// Saving, auditing and listing bills, each beside the bare statement it should stay
// close to: a 50-line bill per line against one StockInfo upsert, the first page of a
// month of 100,000 purchase-in bills against a bare SELECT ... LIMIT 100.
// SQLite always; PostgreSQL when KORVELTA_TEST_PG names a server.
#include "BenchEnv.h"
#include "app/AppContext.h"
#include "db/PgConnInfo.h"
#include "session/Tdm.h"
#include "SampleData.h"
#include "db/schema/Schema.h"
#include "bills/BillPosting.h"
#include "bills/BillSearch.h"
#include "bills/BillStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace kv;
using namespace kv::bills;

namespace {

// Lines in the bill each save-and-audit case posts; perLine multiplies the iteration count by it.
constexpr int kLines = 50;
const QDate kMonth(2015, 3, 1);
constexpr int kMonthBills = 100000;

// Builds the listing data once per engine: a set of its own filled with one-line purchase-in
// bills, then the settings and the operator name that the save, audit and cancel calls below read
// from the Tdm.
std::unique_ptr<bench::BenchEnv> makeEnv(db::Engine engine)
{
    auto env = bench::openBenchEnv(engine, QStringLiteral("bills"));
    db::Database& db = env->m_tdm->con();
    // A month of 100,000 purchase-in bills of one line each.
    db::schema::SampleSizes sizes;
    sizes.goods = 1000;
    sizes.partners = 50;
    sizes.warehouses = 1;
    sizes.linesPerBill = 1;
    // Integer division gives 100000 / 30 = 3333, so 3334 bills a day; 30 days of them make
    // 100,020, enough for all 100,000 lines within 30 days of kMonth.
    sizes.billsPerDay = kMonthBills / 30 + 1;
    sizes.lines = kMonthBills;
    sizes.salesBills = false;
    sizes.firstDay = kMonth;
    db::schema::generateSampleData(db, sizes);
    env->m_tdm->settings.load();
    env->m_tdm->currentOperator.name = QStringLiteral("测试员");
    return env;
}

// A purchase-in bill for warehouse ck, dated on the day the ScopedClock in registerOn fixes, with
// 50 lines of 3 at 10.5 (31.5 each).
Bill fiftyLines(int ck)
{
    Bill b;
    b.header = {{QStringLiteral("JhMan"), QStringLiteral("王五")}, {QStringLiteral("UnitCode"), QStringLiteral("K00001")},
                {QStringLiteral("TheUnit"), QStringLiteral("供应商")}, {QStringLiteral("CKid"), ck},
                {QStringLiteral("dDate"), QDate(2015, 4, 2)}};
    for (int i = 0; i < kLines; ++i) {
        BillLine l;
        l.SH = i + 1;
        // Zero-padded to five digits: i = 0 gives S00001, i = 49 gives S00050.
        l.values = {{QStringLiteral("SpCode"), QStringLiteral("S%1").arg(i + 1, 5, 10, QLatin1Char('0'))},
                    {QStringLiteral("SpName"), QStringLiteral("商品%1").arg(i)},
                    {QStringLiteral("SpQty"), QStringLiteral("3")},
                    {QStringLiteral("SpPrice"), QStringLiteral("10.5")},
                    {QStringLiteral("JK"), QStringLiteral("1")},
                    {QStringLiteral("JKPrice"), QStringLiteral("10.5")},
                    {QStringLiteral("SpMoney"), QStringLiteral("31.5")}};
        b.lines.append(l);
    }
    return b;
}

// kIsRate divides the value by the elapsed time and kInvert turns that into time per line: 20
// iterations of 50 lines in 2 s give 1,000 lines / 2 s = 500 per second, shown as 0.002 s per
// line.
void perLine(benchmark::State& st)
{
    st.counters["per_line"] = benchmark::Counter(double(st.iterations()) * kLines,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void registerOn(const char* engine, Tdm& tdm)
{
    // Captured by reference in the cases, which run after registerOn returns, so the kind billKind
    // hands back has to stay alive until then.
    const BillKind& CKJH = billKind(QStringLiteral("CKJH"));
    // The lowest warehouse ID; the bare upsert and every saved bill use it.
    const int ck = tdm.con().scalar(QStringLiteral("SELECT MIN(ID) FROM ZlCKInfo")).toInt();
    auto reg = [&](const char* name, auto fn) {
        return benchmark::RegisterBenchmark((std::string(engine) + "/" + name).c_str(), [&tdm, fn](benchmark::State& st) {
            // Each case runs with the clock fixed at noon on 2 April 2015, the date the bills
            // carry; tdm is captured by reference and lives in the list of environments
            // runOnBothEngines keeps until it returns.
            app::ScopedClock clock(QDateTime(QDate(2015, 4, 2), QTime(12, 0)));
            fn(tdm, st);
        })->Unit(benchmark::kMicrosecond)->UseRealTime();
    };

    // The same (StockID, SpCode) key each time: the first iteration inserts, every later one takes
    // the DO UPDATE branch and adds 1 to SpCount.
    reg("BareUpsert_OneStockRow", [ck](Tdm& t, benchmark::State& st) {
        for (auto _ : st)
            t.con().exec(QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpName, SpCount, SpMoney, SpCosQty) "
                                        "VALUES (:i, 'S00999', 'x', 1, 2, 1) ON CONFLICT (StockID, SpCode) DO UPDATE SET "
                                        "SpCount = StockInfo.SpCount + excluded.SpCount"),
                         {{QStringLiteral("i"), ck}});
    });
    // Every iteration saves a new bill under a new code and audits it, so the table grows as the
    // case runs.
    reg("SaveAndAudit_50Lines", [&CKJH, ck](Tdm& t, benchmark::State& st) {
        const Bill b = fiftyLines(ck);
        for (auto _ : st) {
            const QString code = saveNewBill(t, CKJH, b).billCode;
            auditBill(t.con(), CKJH, code, t.currentOperator.name);
        }
        perLine(st);
    });
    // One bill saved before the loop; cancelling after each audit puts it back so the next
    // iteration can audit it again.
    reg("AuditAndCancel_50Lines", [&CKJH, ck](Tdm& t, benchmark::State& st) {
        const QString code = saveNewBill(t, CKJH, fiftyLines(ck)).billCode;
        for (auto _ : st) {
            auditBill(t.con(), CKJH, code, t.currentOperator.name);
            cancelAudit(t.con(), CKJH, code, t.currentOperator.name);
        }
        perLine(st);
    });

    const Period march = monthOf(kMonth);
    const TSearchObj month{app::dateText(march.begin), app::dateText(march.end), {}, {}, false, TBillState::bsAll};
    reg("BareSelect_Limit100", [](Tdm& t, benchmark::State& st) {
        for (auto _ : st) benchmark::DoNotOptimize(t.con().rows(QStringLiteral("SELECT * FROM CKJH LIMIT 100")));
    });
    // The query is built inside the loop, so its construction is timed together with fetching the
    // first 100 rows.
    reg("ListMonthOf100k_First100", [&CKJH, month](Tdm& t, benchmark::State& st) {
        for (auto _ : st) {
            const BillListQuery q = billListQuery(CKJH, month, t.con().dialect());
            benchmark::DoNotOptimize(t.con().rows(q.sql() + QStringLiteral(" LIMIT 100"), q.params));
        }
    });
    reg("ListMonthOf100k_Unaudited_First100", [&CKJH, month](Tdm& t, benchmark::State& st) {
        TSearchObj f = month;
        f.state = TBillState::bsCancel;
        for (auto _ : st) {
            const BillListQuery q = billListQuery(CKJH, f, t.con().dialect());
            benchmark::DoNotOptimize(t.con().rows(q.sql() + QStringLiteral(" LIMIT 100"), q.params));
        }
    });
    // The sums wrap q.select, not the q.sql() the page cases use, as a subquery with the same
    // parameters.
    reg("ListMonthOf100k_FooterSums", [&CKJH, month](Tdm& t, benchmark::State& st) {
        for (auto _ : st) {
            const BillListQuery q = billListQuery(CKJH, month, t.con().dialect());
            benchmark::DoNotOptimize(t.con().rows(
                QStringLiteral("SELECT SUM(BillMoney), SUM(NotGetMoney), SUM(YMoney), SUM(GetedMoney), SUM(NoPay), "
                               "SUM(BillQty) FROM (%1) q").arg(q.select),
                q.params));
        }
    });
    // Looked up once before timing: the highest code dated before 16 March, a bill from the middle
    // of the generated month.
    reg("LinesOfOneBill", [&CKJH](Tdm& t, benchmark::State& st) {
        const QString code = t.con().scalar(QStringLiteral("SELECT MAX(BillCode) FROM CKJH WHERE dDate < :d"),
                                            {{QStringLiteral("d"), QDate(2015, 3, 16)}}).toString();
        for (auto _ : st)
            benchmark::DoNotOptimize(billLines(t.con(), CKJH, code));
    });
}

} // namespace

int main(int argc, char** argv) { return bench::runOnBothEngines(argc, argv, &makeEnv, &registerOn); }
