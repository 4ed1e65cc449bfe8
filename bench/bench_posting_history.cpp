// Posting as history grows while the planner statistics are stale: the planner plans from
// what ANALYZE last saw, and a set is often analysed when it is made, nearly empty. Time
// per bill must stay flat over the lines already stored, on stale statistics as on fresh.
//
// <engine>/SaveAndAudit/<lines>/<stale>: a set of that many bill lines (the generator's
// purchase-in and sales-out bills over 10,000 goods). stale 1: its statistics are those of
// a nearly empty set; on SQLite those of a set of 100 lines, copied over; on a server the
// table sizes and column statistics ANALYZE leaves on a table of a few rows (automatic
// analysis off for the run). stale 0: statistics taken on the set itself. Then 100 ten-line
// purchase-in and sales-out bills, alternating, are saved and audited with negative stock
// forbidden; time per bill, and on a server the buffer reads per bill (blocks_per_bill).
// PostgreSQL runs when KORVELTA_TEST_PG names a server.
//
// Each size is generated once per run and copied (SQLite) or analysed again (server) for the
// other case; KV_BENCH_SETS=dir keeps the SQLite sets between runs. KV_BENCH_LINES caps the
// sizes (10,000, 100,000 and 1,000,000 lines by default).
#include "BenchEnv.h"
#include "app/AppContext.h"
#include "bills/BillPosting.h"
#include "bills/BillStore.h"
#include "SampleData.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <map>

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

// Where the generated SQLite sets are kept: KV_BENCH_SETS, or a folder of this run.
QString setsDir()
{
    static QTemporaryDir temp;
    static const QString dir = qEnvironmentVariable("KV_BENCH_SETS", temp.path());
    QDir().mkpath(dir);
    return dir;
}

// The SQLite set of `lines` lines (made on first use), closed, so its file can be copied.
QString sqliteSet(qint64 lines, int goods = 10000, int partners = 1000)
{
    const QString file = QStringLiteral("%1/history-%2.db").arg(setsDir()).arg(lines);
    if (QFile::exists(file)) return file;
    const QString making = file + QStringLiteral(".part");
    QFile::remove(making);
    {
        auto db = db::Database::openSqlite(making, db::Database::OpenMode::Create);
        db::schema::createAccountSet(*db);
        db::schema::SampleSizes sizes;
        sizes.goods = goods;
        sizes.partners = partners;
        sizes.lines = lines;
        db::schema::generateSampleData(*db, sizes);
    }
    QFile::rename(making, file);
    return file;
}

// The statistics of a 100-line set replace the set's own.
void staleSqliteStatistics(db::Database& d)
{
    const QString small = sqliteSet(100, 20, 5);
    d.exec(QStringLiteral("ATTACH DATABASE '%1' AS small").arg(small));
    d.exec(QStringLiteral("DELETE FROM main.sqlite_stat1"));
    d.exec(QStringLiteral("INSERT INTO main.sqlite_stat1 SELECT * FROM small.sqlite_stat1"));
    if (d.exists(QStringLiteral("SELECT 1 FROM small.sqlite_master WHERE name = 'sqlite_stat4'"))) {
        d.exec(QStringLiteral("DELETE FROM main.sqlite_stat4"));
        d.exec(QStringLiteral("INSERT INTO main.sqlite_stat4 SELECT * FROM small.sqlite_stat4"));
    }
    d.exec(QStringLiteral("DETACH DATABASE small"));
}

// What ANALYZE leaves on tables of a few rows: no column statistics, three rows a page.
// Automatic analysis is turned off for the set's tables so that the run keeps them.
void staleServerStatistics(db::Database& d)
{
    const QString tables = QStringLiteral(
        "SELECT c.oid FROM pg_class c WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'i')");
    for (const db::Row& r : d.rows(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = current_schema()")))
        d.exec(QStringLiteral("ALTER TABLE %1 SET (autovacuum_enabled = false)").arg(r.value(0).toString()));
    d.exec(QStringLiteral("DELETE FROM pg_statistic WHERE starelid IN (%1)").arg(tables));
    d.exec(QStringLiteral("UPDATE pg_class SET reltuples = 3, relpages = 1 WHERE oid IN (%1)").arg(tables));
}

// The server sets, one database per size, kept for the run: stale first, then analysed.
std::map<qint64, std::unique_ptr<bench::BenchEnv>>& serverSets()
{
    static std::map<qint64, std::unique_ptr<bench::BenchEnv>> sets;
    return sets;
}

Tdm& serverSet(qint64 lines)
{
    auto& env = serverSets()[lines];
    if (!env) {
        env = bench::openBenchEnv(db::Engine::PostgreSQL, QStringLiteral("history%1").arg(lines));
        db::schema::SampleSizes sizes;
        sizes.lines = lines;
        db::schema::generateSampleData(env->m_tdm->con(), sizes);
    }
    return *env->m_tdm;
}

// A server's buffer reads in this database so far (blocks found in memory or read), after
// this connection's counts are handed in: steadier than time on a busy machine.
qint64 serverBlocks(db::Database& d)
{
    d.exec(QStringLiteral("SELECT pg_stat_force_next_flush()"));
    d.exec(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
    return d.scalar(QStringLiteral("SELECT blks_hit + blks_read FROM pg_stat_database WHERE datname = current_database()")).toLongLong();
}

void postBills(benchmark::State& st, Tdm& tdm)
{
    tdm.settings.load();
    tdm.currentOperator.name = QStringLiteral("测试员");
    const int ck = tdm.con().scalar(QStringLiteral("SELECT MIN(ID) FROM ZlCKInfo")).toInt();
    const BillKind& CKJH = billKind(QStringLiteral("CKJH"));
    const BillKind& SXCH = billKind(QStringLiteral("SXCH"));
    app::ScopedClock clock(QDateTime(QDate(2026, 4, 2), QTime(12, 0)));
    QRandomGenerator rnd(7);
    PostingRules rules;
    rules.forbidNegativeStock = true;
    int n = 0;
    QList<int> goods;
    const bool server = !tdm.con().isSqlite();
    const qint64 blocksBefore = server ? serverBlocks(tdm.con()) : 0;
    for (auto _ : st) {
        const bool sale = n++ % 2;
        if (!sale) {
            goods.clear();
            while (goods.size() < kLines)
                if (const int g = 1 + rnd.bounded(200); !goods.contains(g)) goods << g;
        }
        const BillKind& kind = sale ? SXCH : CKJH;
        const SaveResult r = saveNewBill(tdm, kind, bill(kind, ck, goods, rnd));
        if (r.outcome != Outcome::Done) st.SkipWithError("a bill was refused");
        else if (const Outcome o = auditBill(tdm.con(), kind, r.billCode, QStringLiteral("测试员"), rules); o != Outcome::Done)
            st.SkipWithError(QStringLiteral("an audit was refused: %1").arg(int(o)).toUtf8().constData());
    }
    if (server) st.counters["blocks_per_bill"] = double(serverBlocks(tdm.con()) - blocksBefore) / n;
}

void onSqlite(benchmark::State& st)
{
    const qint64 lines = st.range(0);
    const bool stale = st.range(1) != 0;
    QTemporaryDir dir;
    const QString app = dir.path() + QLatin1Char('/');
    const QString file = app + QStringLiteral("bench.db");
    QFile::copy(sqliteSet(lines), file);
    if (stale) staleSqliteStatistics(*db::Database::openSqlite(file));
    Tdm tdm(app, app + QStringLiteral("credentials.ini"));
    // Statistics are read when a connection opens.
    tdm.setConnection(db::Database::openSqlite(file));
    postBills(st, tdm);
}

void onServer(benchmark::State& st)
{
    const qint64 lines = st.range(0);
    const bool stale = st.range(1) != 0;
    Tdm& tdm = serverSet(lines);
    if (stale) staleServerStatistics(tdm.con());
    else tdm.con().exec(QStringLiteral("ANALYZE"));
    // Plans made under other statistics are not kept.
    tdm.con().exec(QStringLiteral("DISCARD PLANS"));
    postBills(st, tdm);
    if (!stale) serverSets().erase(lines);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const qint64 most = qEnvironmentVariableIsSet("KV_BENCH_LINES") ? qEnvironmentVariable("KV_BENCH_LINES").toLongLong() : 1000000;
    const bool server = !qEnvironmentVariableIsEmpty("KORVELTA_TEST_PG");
    for (const qint64 lines : {10000LL, 100000LL, 1000000LL}) {
        if (lines > most) break;
        for (const int stale : {1, 0}) {
            const auto add = [&](const char* name, void (*fn)(benchmark::State&)) {
                benchmark::RegisterBenchmark(name, fn)
                    ->Args({lines, stale})
                    ->ArgNames({"lines", "stale"})
                    ->Iterations(kBills)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            };
            add("SQLite/SaveAndAudit", onSqlite);
            if (server) add("PostgreSQL/SaveAndAudit", onServer);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    serverSets().clear();
    return 0;
}
