// Posting as history grows while the planner statistics are stale: SQLite plans from
// what ANALYZE last saw, and the sample generator analyses the set when it is made, often
// nearly empty. Time per bill must stay flat over the lines already stored.
//
// SaveAndAudit/<lines>/<stale>: a set of that many bill lines (the generator's purchase-in
// and sales-out bills over 10,000 goods); stale 1: its statistics are those of a set of 100
// lines (copied over from one), stale 0: taken on the set itself. Then 100 ten-line
// purchase-in and sales-out bills, alternating, are saved and audited with negative stock
// forbidden; time per bill. SQLite only (a server analyses its tables as they grow).
// KV_BENCH_LINES caps the sizes (10,000, 100,000 and 1,000,000 lines by default).
#include "BenchEnv.h"
#include "app/AppContext.h"
#include "bills/BillPosting.h"
#include "bills/BillStore.h"
#include "SampleData.h"

#include <QRandomGenerator>
#include <benchmark/benchmark.h>

using namespace kv;
using namespace kv::bills;

namespace {

constexpr int kBills = 100;
constexpr int kLines = 10;

// A bill of ten goods; a purchase brings 100 of each, the sale after it takes one of each
// of the same goods, so no sale is refused for stock.
Bill bill(const BillKind& kind, int ck, const QList<int>& goodsList, QRandomGenerator& rnd)
{
    const bool purchase = kind.code == QLatin1String("CKJH");
    Bill b;
    b.header = {{kind.personColumn, QStringLiteral("王五")}, {QStringLiteral("UnitCode"), QStringLiteral("K00001")},
                {QStringLiteral("TheUnit"), QStringLiteral("往来单位1")}, {QStringLiteral("CKid"), ck},
                {QStringLiteral("dDate"), app::Clock::today()}};
    for (int sh = 1; sh <= goodsList.size(); ++sh) {
        const int goods = goodsList[sh - 1];
        const Currency q = Currency::fromInt(purchase ? 100 : 1);
        const Currency price = Currency::fromInt(10 + rnd.bounded(90));
        BillLine l;
        l.SH = sh;
        l.values = {{QStringLiteral("SpCode"), QStringLiteral("S%1").arg(goods, 5, 10, QLatin1Char('0'))},
                    {QStringLiteral("SpName"), QStringLiteral("商品%1").arg(goods)},
                    {QStringLiteral("SpQty"), QVariant::fromValue(q)}, {QStringLiteral("SpPrice"), QVariant::fromValue(price)},
                    {QStringLiteral("JK"), 1}, {QStringLiteral("JKPrice"), QVariant::fromValue(price)},
                    {QStringLiteral("SpMoney"), QVariant::fromValue(q * price)}};
        b.lines.append(l);
    }
    return b;
}

void saveAndAudit(benchmark::State& st)
{
    const qint64 lines = st.range(0);
    const bool stale = st.range(1) != 0;
    auto env = bench::openBenchEnv(db::Engine::SQLite, QStringLiteral("history"));
    const QString file = env->tdm->con().location();
    db::schema::SampleSizes sizes;
    sizes.lines = lines;
    db::schema::generateSampleData(env->tdm->con(), sizes);
    if (stale) {
        // The statistics of the same schema made on 100 lines replace the set's own.
        const QString small = env->dir.filePath(QStringLiteral("small.db"));
        {
            auto s = db::Database::openSqlite(small, db::Database::OpenMode::Create);
            db::schema::createAccountSet(*s);
            db::schema::SampleSizes few;
            few.goods = 20;
            few.partners = 5;
            few.lines = 100;
            db::schema::generateSampleData(*s, few);
        }
        db::Database& d = env->tdm->con();
        d.exec(QStringLiteral("ATTACH DATABASE '%1' AS small").arg(small));
        d.exec(QStringLiteral("DELETE FROM main.sqlite_stat1"));
        d.exec(QStringLiteral("INSERT INTO main.sqlite_stat1 SELECT * FROM small.sqlite_stat1"));
        if (d.exists(QStringLiteral("SELECT 1 FROM small.sqlite_master WHERE name = 'sqlite_stat4'"))) {
            d.exec(QStringLiteral("DELETE FROM main.sqlite_stat4"));
            d.exec(QStringLiteral("INSERT INTO main.sqlite_stat4 SELECT * FROM small.sqlite_stat4"));
        }
        d.exec(QStringLiteral("DETACH DATABASE small"));
    }
    // Statistics are read when a connection opens.
    env->tdm->setConnection(db::Database::openSqlite(file));
    env->tdm->settings.load();
    env->tdm->currentOperator.name = QStringLiteral("测试员");
    const int ck = env->tdm->con().scalar(QStringLiteral("SELECT MIN(ID) FROM ZlCKInfo")).toInt();
    const BillKind& CKJH = billKind(QStringLiteral("CKJH"));
    const BillKind& SXCH = billKind(QStringLiteral("SXCH"));
    app::ScopedClock clock(QDateTime(QDate(2026, 4, 2), QTime(12, 0)));
    QRandomGenerator rnd(7);
    PostingRules rules;
    rules.forbidNegativeStock = true;
    int n = 0;
    QList<int> goods;
    for (auto _ : st) {
        const bool sale = n++ % 2;
        if (!sale) {
            goods.clear();
            while (goods.size() < kLines)
                if (const int g = 1 + rnd.bounded(200); !goods.contains(g)) goods << g;
        }
        const BillKind& kind = sale ? SXCH : CKJH;
        const SaveResult r = saveNewBill(*env->tdm, kind, bill(kind, ck, goods, rnd));
        if (r.outcome != Outcome::Done) st.SkipWithError("a bill was refused");
        else if (const Outcome o = auditBill(env->tdm->con(), kind, r.billCode, QStringLiteral("测试员"), rules); o != Outcome::Done)
            st.SkipWithError(QStringLiteral("an audit was refused: %1").arg(int(o)).toUtf8().constData());
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const qint64 most = qEnvironmentVariableIsSet("KV_BENCH_LINES") ? qEnvironmentVariable("KV_BENCH_LINES").toLongLong() : 1000000;
    for (const qint64 lines : {10000LL, 100000LL, 1000000LL}) {
        if (lines > most) break;
        for (const int stale : {1, 0})
            benchmark::RegisterBenchmark("SQLite/SaveAndAudit", saveAndAudit)
                ->Args({lines, stale})
                ->ArgNames({"lines", "stale"})
                ->Iterations(kBills)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
