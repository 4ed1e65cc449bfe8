// What each phone page reads, on the generated account set of 1,000,000 bill lines, beside
// the bare statement a hand-written page would run for its main figure, on SQLite and
// (when KORVELTA_TEST_PG names a server) PostgreSQL. The pages read through the same
// read-only connection the server uses: the file opened read-only, or the set's reading
// role on the server (made here as pg-provision makes it). KV_BENCH_LINES sets the size.
#include "BenchEnv.h"

#include "admin/ServerRights.h"
#include "SampleData.h"
#include "web/PhoneFigures.h"
#include "web/ReadOnlyConnection.h"

using namespace kv;

namespace {

// The registered lambdas hold a raw pointer to reader and copies of the keys, so this struct must
// outlive the run. g_envs owns it until main clears it.
struct PhoneEnv {
    std::unique_ptr<bench::BenchEnv> env;
    std::unique_ptr<db::Database> reader;
    QString partner, bill, goodsKey;
};
std::vector<std::unique_ptr<PhoneEnv>> g_envs;
QStringList g_roles; // made on the server, dropped at the end

std::unique_ptr<bench::BenchEnv> make(db::Engine engine)
{
    auto env = bench::openBenchEnv(engine, QStringLiteral("phone"));
    db::schema::SampleSizes sizes;
    // toLongLong yields 0 on an empty or non-numeric value, so sizes.lines changes only for a
    // positive count.
    if (const qint64 lines = qEnvironmentVariable("KV_BENCH_LINES").toLongLong(); lines > 0) sizes.lines = lines;
    db::schema::generateSampleData(env->m_tdm->con(), sizes);
    db::Database& db = env->m_tdm->con();
    // A low limit of 60 on the first 200 goods by code gives the warnings page rows to find, since
    // a limit of 0 counts as no limit.
    db.exec(QStringLiteral("UPDATE ZlSpInfo SET SpLow = 60 WHERE SpCode IN (SELECT SpCode FROM ZlSpInfo ORDER BY SpCode LIMIT 200)"));
    db.exec(QStringLiteral("ANALYZE"));
    if (!db.isSqlite()) {
        // The reading role, as pg-provision makes it, for the benchmark's own database.
        const admin::ServerRoles r = admin::serverRolesOf(env->m_pgDatabase);
        // The role is created only when missing, so a role left from an earlier run does not fail
        // the setup. The grant covers tables that exist now, which is why it follows the sample
        // data.
        db.exec(QStringLiteral("DO $$BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname='%1') THEN CREATE ROLE \"%1\" NOLOGIN; END IF; END$$")
                    .arg(r.reader));
        db.exec(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO \"%1\"").arg(r.reader));
        g_roles << r.reader;
    }
    return env;
}

// 2015-06-15 is a Monday, so the week case runs from kDay.addDays(0) to kDay.addDays(6), which is
// June 15 to June 21.
const QDate kDay(2015, 6, 15);

void register_(const char* engine, Tdm& tdm)
{
    auto p = std::make_unique<PhoneEnv>();
    // Keys are read through the reading connection, the same one every timed page uses.
    p->reader = web::openReadOnly(tdm.con());
    db::Database& r = *p->reader;
    p->partner = r.scalar(QStringLiteral("SELECT UnitCode FROM SXCH WHERE IsSH = TRUE ORDER BY BillCode LIMIT 1")).toString();
    p->bill = r.scalar(QStringLiteral("SELECT BillCode FROM SXCH ORDER BY BillCode LIMIT 1 OFFSET 500")).toString();
    p->goodsKey = r.scalar(QStringLiteral("SELECT SpName FROM ZlSpInfo ORDER BY SpCode LIMIT 1 OFFSET 1234")).toString();
    db::Database* d = p->reader.get();
    const QString partner = p->partner, bill = p->bill, key = p->goodsKey;
    const QString e = QString::fromLatin1(engine);
    // Each case repeats fn a fixed 3 times. The name string is a temporary that lives for the
    // whole RegisterBenchmark call.
    const auto add = [&](const char* name, std::function<void()> fn) {
        benchmark::RegisterBenchmark(QStringLiteral("%1/%2").arg(e, QLatin1String(name)).toStdString().c_str(), [fn](benchmark::State& s) {
            for (auto _ : s) fn();
        })->Unit(benchmark::kMillisecond)->Iterations(3);
    };
    // A half-open range ending the day after `to` takes in the whole last day: kDay to kDay
    // becomes dDate >= June 15 and < June 16.
    const auto bareSum = [d](QDate from, QDate to) {
        benchmark::DoNotOptimize(d->scalar(QStringLiteral("SELECT SUM(b.SpMoney) FROM SXCH a JOIN SXCH_2 b ON b.BillCode=a.BillCode "
                                                          "WHERE a.IsSH = TRUE AND a.dDate >= :f AND a.dDate < :t"),
                                           {{QStringLiteral("f"), from}, {QStringLiteral("t"), to.addDays(1)}}));
    };
    add("sales_day", [d] { benchmark::DoNotOptimize(web::periodFigures(*d, kDay, kDay)); });
    add("sales_day_bare", [=] { bareSum(kDay, kDay); });
    add("sales_week", [d] { benchmark::DoNotOptimize(web::periodFigures(*d, kDay.addDays(1 - kDay.dayOfWeek()), kDay.addDays(7 - kDay.dayOfWeek()))); });
    add("sales_month", [d] { benchmark::DoNotOptimize(web::periodFigures(*d, QDate(2015, 6, 1), QDate(2015, 6, 30))); });
    add("sales_month_bare", [=] { bareSum(QDate(2015, 6, 1), QDate(2015, 6, 30)); });
    add("stock_lookup", [d, key] { benchmark::DoNotOptimize(web::stockLookup(*d, key)); });
    add("stock_lookup_bare", [d, key] {
        // The key matches anywhere in the name, and only the first 60 goods by code are returned.
        // LEFT JOIN keeps goods that have no stock row.
        benchmark::DoNotOptimize(d->rows(QStringLiteral("SELECT a.SpCode, b.StockID, b.SpCount FROM ZlSpInfo a LEFT JOIN StockInfo b ON b.SpCode=a.SpCode "
                                                        "WHERE a.SpName LIKE :k ORDER BY a.SpCode LIMIT 60"),
                                         {{QStringLiteral("k"), QLatin1Char('%') + key + QLatin1Char('%')}}));
    });
    add("partners", [d] { benchmark::DoNotOptimize(web::partnerBalances(*d)); });
    add("partners_bare", [d] {
        // A partner's balance is BillMoney - NotGetMoney - GetedMoney summed over its audited
        // sales bills.
        benchmark::DoNotOptimize(d->rows(QStringLiteral("SELECT UnitCode, SUM(BillMoney - NotGetMoney - GetedMoney) FROM SXCH WHERE IsSH = TRUE GROUP BY UnitCode")));
    });
    add("partner_bills", [d, partner] { benchmark::DoNotOptimize(web::partnerOpenBills(*d, partner)); });
    add("partner_bills_bare", [d, partner] {
        benchmark::DoNotOptimize(d->rows(QStringLiteral("SELECT BillCode, BillMoney - NotGetMoney - GetedMoney FROM SXCH WHERE IsSH = TRUE AND UnitCode = :p "
                                                        "AND BillMoney - NotGetMoney - GetedMoney <> 0"),
                                         {{QStringLiteral("p"), partner}}));
    });
    add("warnings", [d] { benchmark::DoNotOptimize(web::stockWarnings(*d)); });
    add("warnings_bare", [d] {
        benchmark::DoNotOptimize(d->rows(QStringLiteral("SELECT b.StockID, a.SpCode, b.SpCount FROM StockInfo b JOIN ZlSpInfo a ON a.SpCode=b.SpCode "
                                                        "WHERE (b.SpCount < a.SpLow AND a.SpLow <> 0) OR (b.SpCount > a.SpHi AND a.SpHi <> 0)")));
    });
    add("bill", [d, bill] { benchmark::DoNotOptimize(web::billView(*d, bill)); });
    add("bill_bare", [d, bill] {
        benchmark::DoNotOptimize(d->rows(QStringLiteral("SELECT * FROM SXCH_2 WHERE BillCode = :c ORDER BY SH"), {{QStringLiteral("c"), bill}}));
    });
    // Moving p into g_envs keeps d valid for the lambdas after this function returns.
    g_envs.push_back(std::move(p));
}

} // namespace

int main(int argc, char** argv)
{
    const int rc = bench::runOnBothEngines(argc, argv, make, register_);
    // The read-only connections close before the roles are dropped. Each drop opens its own
    // connection to the server named by KORVELTA_TEST_PG.
    g_envs.clear();
    for (const QString& role : g_roles)
        db::Database::openPostgres(db::pgOptionsFromConnInfo(qEnvironmentVariable("KORVELTA_TEST_PG")))
            ->exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(role));
    return rc;
}
