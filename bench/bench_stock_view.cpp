// The stock view on 10,000 goods × 3 warehouses against a bare "SELECT ... LIMIT 100" of
// the same join, and the stock warning check at start, on SQLite and (when
// KORVELTA_TEST_PG names a server) PostgreSQL. The view's first screen is its first page
// plus the cells of 40 rows; its footer totals are measured apart, as the grid paints
// them after the first screen.
#include "BenchEnv.h"

#include "grid/SqlTableModel.h"
#include "warehouse/StockView.h"

using namespace kv;

namespace {

constexpr int kGoods = 10000;
constexpr int kScreenRows = 40;

std::unique_ptr<bench::BenchEnv> make(db::Engine engine)
{
    auto env = bench::openBenchEnv(engine, QStringLiteral("stockview"));
    db::Database& db = env->m_tdm->con();
    for (const char* name : {"总仓", "分仓", "门店"})
        db.exec(QStringLiteral("INSERT INTO ZlCKInfo (CKName) VALUES (:n)"), {{QStringLiteral("n"), QString::fromUtf8(name)}});
    // One goods in a hundred has a lower limit, one in a hundred an upper one.
    const QString goods = QStringLiteral(
        "INSERT INTO ZlSpInfo (SpCode, SpName, ClassID, SpPrice, SpLow, SpHi, SpDw, SpKg, SpPinPai, SpSN, SpColor) "
        "SELECT 'S' || (100000 + n), '商品' || n, 1 + n % 20, n, CASE WHEN n % 100 = 0 THEN 50 ELSE 0 END, "
        "CASE WHEN n % 100 = 1 THEN 20 ELSE 0 END, '个', 'A' || (n % 30), '品牌' || (n % 15), '69' || (1000000 + n), '红' FROM %1");
    if (db.isSqlite())
        db.exec(goods.arg(QStringLiteral("(WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %1) SELECT n FROM s)").arg(kGoods)));
    else
        db.exec(goods.arg(QStringLiteral("generate_series(1, %1) AS s(n)").arg(kGoods)));
    db.exec(QStringLiteral(
        "INSERT INTO StockInfo (StockID, SpCode, SpName, SpKg, SpDW, SpColor, SpCount, SpMoney, SpCosQty) "
        "SELECT c.ID, a.SpCode, a.SpName, a.SpKg, a.SpDw, a.SpColor, (CAST(a.SpPrice AS INTEGER) * c.ID) % 97, "
        "((CAST(a.SpPrice AS INTEGER) * c.ID) % 97) * 2.5, (CAST(a.SpPrice AS INTEGER) * c.ID) % 97 "
        "FROM ZlSpInfo a, ZlCKInfo c"));
    db.exec(QStringLiteral("ANALYZE"));
    return env;
}

void bareLimit(benchmark::State& state, Tdm* tdm)
{
    for (auto _ : state) {
        QSqlQuery q = tdm->con().cursor(QStringLiteral(
            "SELECT c.CKName, a.SpPinPai, a.SpLow, a.SpHi, a.SpSN, b.SpCode, b.SpName, b.SpKg, b.SpDW, b.SpCount, "
            "b.SpMoney, b.SpCosQty, b.SpColor FROM ZlCKInfo c, StockInfo b, ZlSpInfo a "
            "WHERE c.ID=b.StockID AND a.SpCode=b.SpCode LIMIT 100"));
        int n = 0;
        while (q.next()) {
            for (int c = 0; c < 13; ++c) benchmark::DoNotOptimize(q.value(c));
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}

// What the stock view does before its first screen can be painted.
void firstScreen(benchmark::State& state, Tdm* tdm, bool hideZero)
{
    const auto& d = warehouse::stockViewQuery();
    warehouse::StockViewFilter f;
    f.hideZero = hideZero;
    for (auto _ : state) {
        grid::SqlTableModel m(tdm->con());
        m.setColumns(d.columns);
        m.setFilter(warehouse::stockViewConditions(f, tdm->con().dialect()).filter());
        m.open(d.listQuery());
        for (int r = 0; r < kScreenRows && r < m.rowCount(); ++r)
            for (int c = 0; c < m.columnCount(); ++c) benchmark::DoNotOptimize(m.index(r, c).data());
    }
}

void footerSums(benchmark::State& state, Tdm* tdm)
{
    const auto& d = warehouse::stockViewQuery();
    grid::SqlTableModel m(tdm->con());
    m.setColumns(d.columns);
    m.open(d.listQuery());
    const QList<int> cols{m.columnOf(QStringLiteral("SpCount")), m.columnOf(QStringLiteral("StockMoney"))};
    for (auto _ : state) benchmark::DoNotOptimize(m.sums(cols));
}

void warningCheck(benchmark::State& state, Tdm* tdm)
{
    for (auto _ : state) benchmark::DoNotOptimize(tdm->IfShowStockWarning());
}

void registerOn(const char* engine, Tdm& tdm)
{
    const std::string e = engine;
    benchmark::RegisterBenchmark((e + "/bare_select_limit_100").c_str(), bareLimit, &tdm)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark((e + "/stock_view_first_screen").c_str(), firstScreen, &tdm, false)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark((e + "/stock_view_first_screen_show_zero").c_str(), firstScreen, &tdm, true)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark((e + "/stock_view_footer_sums").c_str(), footerSums, &tdm)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark((e + "/stock_warning_check").c_str(), warningCheck, &tdm)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

int main(int argc, char** argv) { return bench::runOnBothEngines(argc, argv, make, registerOn); }
