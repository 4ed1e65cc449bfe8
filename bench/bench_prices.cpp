// Customer prices and credit on both engines: a line's price (agreed, last, level or preset)
// among 100,000 agreed prices and 1,000,000 bill lines, beside the bare look-up of one
// agreed price by its key; a customer's credit figures over 10,000 sales-out bills.
// SQLite always; PostgreSQL when KORVELTA_TEST_PG names a server. KV_BENCH_LINES sets
// another number of bill lines.
#include "BenchEnv.h"
#include "app/AppContext.h"
#include "bills/LinePrices.h"
#include "SampleData.h"
#include "bills/Credit.h"

#include <benchmark/benchmark.h>

using namespace kv;

namespace {

constexpr int kAgreed = 100000;
constexpr int kBigCustomerBills = 10000;

// `count` rows numbered 1.. through the engine's own row generator, into `insert` (%1).
void generate(db::Database& db, const QString& insert, qint64 count)
{
    if (db.isSqlite())
        db.exec(insert.arg(QStringLiteral("(WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %1) SELECT n FROM s)").arg(count)));
    else
        db.exec(insert.arg(QStringLiteral("generate_series(1, %1) AS s(n)").arg(count)));
}

std::unique_ptr<bench::BenchEnv> make(db::Engine engine)
{
    auto env = bench::openBenchEnv(engine, QStringLiteral("prices"));
    db::Database& db = env->m_tdm->con();
    db::schema::SampleSizes sizes;
    const int lines = qEnvironmentVariableIntValue("KV_BENCH_LINES");
    if (lines > 0) sizes.lines = lines;
    db::schema::generateSampleData(db, sizes);
    // 100 agreed prices for each of 1000 partners (K00001 ...), goods spread over the catalogue.
    const QString code = db.isSqlite() ? QStringLiteral("printf('%c%05d', %1, %2)") : QStringLiteral("'%1' || lpad((%2)::text, 5, '0')");
    const QString partner = db.isSqlite() ? code.arg(QStringLiteral("'K'"), QStringLiteral("1 + (n - 1) / 100"))
                                          : code.arg(QStringLiteral("K"), QStringLiteral("1 + (n - 1) / 100"));
    const QString goods = db.isSqlite() ? code.arg(QStringLiteral("'S'"), QStringLiteral("1 + ((n * 97) % 10000)"))
                                        : code.arg(QStringLiteral("S"), QStringLiteral("1 + ((n * 97) % 10000)"));
    generate(db,
             QStringLiteral("INSERT INTO ZlAgreedPrice (CusCode, SpCode, SpDw, AgreedPrice) SELECT %1, %2, '个', 1 + n % 90 FROM %3")
                 .arg(partner, goods, QStringLiteral("%1")),
             kAgreed);
    // A customer on credit with 10,000 sales-out bills, a fifth of them still open.
    db.exec(QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName, CreditLimit, CreditDays, PriceLevel) VALUES ('KBIG', '大客户', 100000, 30, 1)"));
    const QString day = db.isSqlite() ? QStringLiteral("date('2015-01-01', '+' || (n % 365) || ' days')")
                                      : QStringLiteral("DATE '2015-01-01' + (n % 365)::int");
    generate(db,
             QStringLiteral("INSERT INTO SXCH (BillCode, dDate, UnitCode, TheUnit, BillMoney, NotGetMoney, GetedMoney, IsSH) "
                            "SELECT 'SX.BIG' || n, %1, 'KBIG', '大客户', 100, 0, CASE WHEN n % 5 = 0 THEN 0 ELSE 100 END, TRUE FROM %2")
                 .arg(day, QStringLiteral("%1")),
             kBigCustomerBills);
    db.exec(db.isSqlite() ? QStringLiteral("ANALYZE") : QStringLiteral("ANALYZE"));
    return env;
}

// The goods of an agreed price of K00010, and goods that partner has none for.
const QString kPartner = QStringLiteral("K00010");

bills::PriceRequest request(const QString& partner, const QString& goods)
{
    return {true, partner, goods, {}, 1, {}, Currency::fromInt(15), QStringLiteral("预设售价")};
}

void bareLookup(benchmark::State& state, Tdm* tdm)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(tdm->con().scalar(
            QStringLiteral("SELECT AgreedPrice FROM ZlAgreedPrice WHERE CusCode=:sCus AND SpCode=:sSp AND SpDw=:sDw"),
            {{QStringLiteral("sCus"), kPartner}, {QStringLiteral("sSp"), QStringLiteral("S00874")}, {QStringLiteral("sDw"), QStringLiteral("个")}}));
}

// n = 9xx of K00010 are its agreed goods: 1 + (n*97 % 10000).
void agreedPrice(benchmark::State& state, Tdm* tdm)
{
    const QString goods = tdm->con().scalar(QStringLiteral("SELECT MIN(SpCode) FROM ZlAgreedPrice WHERE CusCode=:c"), {{QStringLiteral("c"), kPartner}}).toString();
    for (auto _ : state) benchmark::DoNotOptimize(bills::linePrice(tdm->con(), tdm->settings, request(kPartner, goods)));
}

// No agreed price: the partner's bills are searched for the goods (found or not).
void withoutAgreedPrice(benchmark::State& state, Tdm* tdm, bool sold)
{
    QString goods = QStringLiteral("S09999");
    if (sold)
        goods = tdm->con()
                    .scalar(QStringLiteral("SELECT MAX(l.SpCode) FROM SXCH h JOIN SXCH_2 l ON l.BillCode = h.BillCode WHERE h.UnitCode=:c"),
                            {{QStringLiteral("c"), kPartner}})
                    .toString();
    for (auto _ : state) {
        const bills::LinePrice p = bills::linePrice(tdm->con(), tdm->settings, request(kPartner, goods));
        if (sold != (p.from == bills::PriceFrom::Last)) state.SkipWithError("unexpected price source");
        benchmark::DoNotOptimize(p);
    }
}

void creditFigures(benchmark::State& state, Tdm* tdm)
{
    for (auto _ : state) {
        const auto f = money::creditFigures(tdm->con(), QStringLiteral("KBIG"), QDate(2016, 3, 1));
        if (!f || f->owed != Currency::fromInt(100 * kBigCustomerBills / 5)) state.SkipWithError("unexpected figures");
        benchmark::DoNotOptimize(f);
    }
}

void registerOn(const char* engine, Tdm& tdm)
{
    const std::string e = engine;
    auto reg = [&](const std::string& name, auto fn) { benchmark::RegisterBenchmark((e + "/" + name).c_str(), fn)->Unit(benchmark::kMillisecond)->UseRealTime(); };
    reg("bare_agreed_price_lookup", [&tdm](benchmark::State& s) { bareLookup(s, &tdm); });
    reg("line_price_agreed", [&tdm](benchmark::State& s) { agreedPrice(s, &tdm); });
    reg("line_price_last", [&tdm](benchmark::State& s) { withoutAgreedPrice(s, &tdm, true); });
    reg("line_price_never_sold", [&tdm](benchmark::State& s) { withoutAgreedPrice(s, &tdm, false); });
    reg("credit_figures_10000_bills", [&tdm](benchmark::State& s) { creditFigures(s, &tdm); });
}

} // namespace

int main(int argc, char** argv) { return bench::runOnBothEngines(argc, argv, make, registerOn); }
