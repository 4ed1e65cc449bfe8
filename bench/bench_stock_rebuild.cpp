// "核算库存" and "核算成本" on an account set of 1,000,000 bill lines (10,000 goods in three
// warehouses, purchase-in and sales-out bills of ten lines), each beside the bare aggregate
// that computes the same totals and only reads them.
// SQLite always; PostgreSQL when KORVELTA_TEST_PG names a server. KV_BENCH_LINES sets
// another number of lines.
#include "BenchEnv.h"
#include "bills/BillKind.h"
#include "SampleData.h"
#include "warehouse/StockRebuild.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace kv;

namespace {

std::unique_ptr<bench::BenchEnv> makeEnv(db::Engine engine)
{
    auto env = bench::openBenchEnv(engine, QStringLiteral("rebuild"));
    db::schema::SampleSizes sizes;
    const qint64 lines = qEnvironmentVariableIntValue("KV_BENCH_LINES");
    if (lines > 0) sizes.lines = lines;
    db::schema::generateSampleData(env->m_tdm->con(), sizes);
    // The stock rows the bills post, so the timed rebuilds compare and find nothing to do.
    warehouse::rebuildStockCounts(env->m_tdm->con(), QStringLiteral("测试员"));
    warehouse::rebuildStockCost(env->m_tdm->con(), QStringLiteral("测试员"));
    return env;
}

// The totals a rebuild writes, read by one aggregate over every posting of every kind.
QString bareAggregate(bool cost)
{
    QStringList sides;
    for (const bills::BillKind& kind : bills::billKinds())
        for (const bills::StockPosting& p : kind.postings) {
            const QString qty = QStringLiteral("ROUND(CAST(l.%1 AS NUMERIC), 4)").arg(kind.lineQtyColumn);
            QString values;
            if (!cost) {
                if (p.count == 0) continue;
                values = QStringLiteral("%1 * %2 AS v1, 0 AS v2").arg(p.count).arg(qty);
            } else {
                if (p.money == 0 && p.cosQty == 0) continue;
                values = QStringLiteral("%1 * %2 AS v1, %3 * %4 AS v2")
                             .arg(kind.lineMoneyColumn.isEmpty() ? 0 : p.money)
                             .arg(kind.lineMoneyColumn.isEmpty() ? QStringLiteral("0") : QStringLiteral("l.") + kind.lineMoneyColumn)
                             .arg(p.cosQty)
                             .arg(qty);
            }
            sides << QStringLiteral("SELECT h.%1 AS StockID, l.SpCode, %2 FROM %3 l JOIN %4 h ON h.BillCode = l.BillCode WHERE h.IsSH = TRUE")
                         .arg(p.warehouseColumn, values, kind.lineTable, kind.code);
        }
    return QStringLiteral("SELECT StockID, SpCode, ROUND(SUM(v1), 4), ROUND(SUM(v2), 4) FROM (%1) m GROUP BY StockID, SpCode")
        .arg(sides.join(QStringLiteral(" UNION ALL ")));
}

void readAll(Tdm& t, const QString& sql)
{
    QSqlQuery q = t.con().cursor(sql);
    qint64 n = 0;
    while (q.next()) ++n;
    benchmark::DoNotOptimize(n);
}

void registerOn(const char* engine, Tdm& tdm)
{
    auto reg = [&](const char* name, auto fn) {
        return benchmark::RegisterBenchmark((std::string(engine) + "/" + name).c_str(), [&tdm, fn](benchmark::State& st) {
                   for (auto _ : st) fn(tdm);
               })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
    };
    reg("BareAggregate_Counts", [](Tdm& t) { readAll(t, bareAggregate(false)); });
    reg("RebuildStockCounts", [](Tdm& t) { benchmark::DoNotOptimize(warehouse::rebuildStockCounts(t.con(), QStringLiteral("测试员"))); });
    reg("BareAggregate_Cost", [](Tdm& t) { readAll(t, bareAggregate(true)); });
    reg("RebuildStockCost", [](Tdm& t) { benchmark::DoNotOptimize(warehouse::rebuildStockCost(t.con(), QStringLiteral("测试员"))); });
}

} // namespace

int main(int argc, char** argv) { return bench::runOnBothEngines(argc, argv, &makeEnv, &registerOn); }
