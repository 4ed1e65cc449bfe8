// The report windows on the generated account set of 1,000,000 bill lines (purchase-in and
// sales-out bills over some 500 days), each beside the bare statement that computes the
// same result, on SQLite and (when KORVELTA_TEST_PG names a server) PostgreSQL. A window's
// first screen is opening its model and reading the cells of 40 rows; its footer is the
// one aggregate the grid runs after painting. The bare statements are what a hand-written
// report would run: the page of rows with LIMIT, the totals with SUM. A grouped report's
// `whole` is its entire output as the command line, an export or a print reads it: the
// model opened, every row and cell read, and the footer's totals; beside it `bare_whole`,
// the bare statement without LIMIT read to its end. KV_BENCH_LINES sets the size of the
// set (default 1,000,000 lines).
#include "BenchEnv.h"

#include "SampleData.h"
#include "grid/SqlTableModel.h"
#include "queries/ReportCatalog.h"

using namespace kv;

namespace {

constexpr int kScreenRows = 40;

std::unique_ptr<bench::BenchEnv> make(db::Engine engine)
{
    auto env = bench::openBenchEnv(engine, QStringLiteral("reports"));
    db::schema::SampleSizes sizes;
    if (const qint64 lines = qEnvironmentVariable("KV_BENCH_LINES").toLongLong(); lines > 0) sizes.lines = lines;
    db::schema::generateSampleData(env->m_tdm->con(), sizes);
    return env;
}

// A month in the middle of the set, and the whole set.
queries::ReportRequest month()
{
    queries::ReportRequest r;
    r.from = QDate(2015, 6, 1);
    r.to = QDate(2015, 6, 30);
    return r;
}
queries::ReportRequest everything()
{
    queries::ReportRequest r;
    r.from = QDate(2015, 1, 1);
    r.to = QDate(2016, 12, 31);
    return r;
}

void firstScreen(benchmark::State& state, Tdm* tdm, QString name, queries::ReportRequest request)
{
    const auto run = queries::reportRun(name, request);
    for (auto _ : state) {
        grid::SqlTableModel m(tdm->con());
        m.setColumns(run->query->columns);
        m.setFilter(run->conditions.filter());
        m.open(run->conditions.listQuery(*run->query));
        for (int r = 0; r < kScreenRows && r < m.rowCount(); ++r)
            for (int c = 0; c < m.columnCount(); ++c) benchmark::DoNotOptimize(m.index(r, c).data());
    }
}

void footer(benchmark::State& state, Tdm* tdm, QString name, queries::ReportRequest request)
{
    const auto run = queries::reportRun(name, request);
    grid::SqlTableModel m(tdm->con());
    m.setColumns(run->query->columns);
    m.setFilter(run->conditions.filter());
    m.open(run->conditions.listQuery(*run->query));
    QList<int> cols;
    for (const QString& f : run->query->footer) cols << m.columnOf(f);
    for (auto _ : state) benchmark::DoNotOptimize(m.sums(cols));
}

void whole(benchmark::State& state, Tdm* tdm, QString name, queries::ReportRequest request)
{
    const auto run = queries::reportRun(name, request);
    qint64 rows = 0;
    for (auto _ : state) {
        grid::SqlTableModel m(tdm->con());
        m.setColumns(run->query->columns);
        m.setFilter(run->conditions.filter());
        m.setReadsEverything(true);
        m.open(run->conditions.listQuery(*run->query));
        rows = 0;
        m.forEachRow([&](const db::Row& r) {
            for (int c = 0; c < r.count(); ++c) benchmark::DoNotOptimize(r.value(c));
            ++rows;
            return true;
        });
        QList<int> cols;
        for (const QString& f : run->query->footer) cols << m.columnOf(f);
        benchmark::DoNotOptimize(m.sums(cols));
    }
    state.counters["rows"] = double(rows);
}

void bare(benchmark::State& state, Tdm* tdm, QString sql, db::Params params)
{
    for (auto _ : state) {
        QSqlQuery q = tdm->con().cursor(sql, params);
        int n = 0;
        while (q.next()) {
            for (int c = 0; c < q.record().count(); ++c) benchmark::DoNotOptimize(q.value(c));
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}

db::Params monthParams()
{
    return {{QStringLiteral("dFrom"), QDate(2015, 6, 1)}, {QStringLiteral("dTo"), QDate(2015, 7, 1)}};
}
db::Params allParams()
{
    return {{QStringLiteral("dFrom"), QDate(2015, 1, 1)}, {QStringLiteral("dTo"), QDate(2017, 1, 1)}};
}

void registerOn(const char* engine, Tdm& tdm)
{
    const std::string e = engine;
    const auto add = [&](const char* what, auto fn, auto... args) {
        benchmark::RegisterBenchmark((e + "/" + what).c_str(), fn, &tdm, args...)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    const QString lines = QStringLiteral("FROM SXCH a JOIN SXCH_2 b ON b.BillCode=a.BillCode WHERE a.dDate >= :dFrom AND a.dDate < :dTo AND a.IsSH = %1")
                              .arg(tdm.con().isSqlite() ? QStringLiteral("1") : QStringLiteral("TRUE"));

    add("sales_detail_month/first_screen", firstScreen, QStringLiteral("TfrmSXCHDetail"), month());
    add("sales_detail_month/bare_page", bare, QStringLiteral("SELECT a.BillCode, a.dDate, a.UnitCode, a.TheUnit, b.SpCode, b.SpName, b.SpQty, "
                                                             "b.SpPrice, b.SpMoney ") + lines + QStringLiteral(" ORDER BY a.BillCode, b.SH LIMIT 128"),
        monthParams());
    add("sales_detail_month/footer", footer, QStringLiteral("TfrmSXCHDetail"), month());
    add("sales_detail_month/bare_sums", bare, QStringLiteral("SELECT SUM(b.SpQty), SUM(b.SpMoney) ") + lines, monthParams());

    add("sales_by_customer_month/first_screen", firstScreen, QStringLiteral("TfrmSXCHCount"), month());
    add("sales_by_customer_month/bare", bare,
        QStringLiteral("SELECT a.UnitCode, a.TheUnit, SUM(a.BillQty), SUM(a.BillMoney), SUM(a.NotGetMoney) FROM SXCH a "
                       "WHERE a.dDate >= :dFrom AND a.dDate < :dTo AND a.IsSH = %1 GROUP BY a.UnitCode, a.TheUnit ORDER BY a.UnitCode LIMIT 128")
            .arg(tdm.con().isSqlite() ? QStringLiteral("1") : QStringLiteral("TRUE")),
        monthParams());

    add("day_sales_month/first_screen", firstScreen, QStringLiteral("TfrmDaySale"), month());
    add("day_sales_month/bare", bare,
        QStringLiteral("SELECT a.CKid, SUBSTR(CAST(a.dDate AS TEXT), 1, 10) AS d, b.SpCode, SUM(b.SpQty), SUM(b.SpMoney) ") + lines
            + QStringLiteral(" GROUP BY a.CKid, SUBSTR(CAST(a.dDate AS TEXT), 1, 10), b.SpCode ORDER BY 2, 1, 3 LIMIT 128"),
        monthParams());

    add("inout_sum_all/first_screen", firstScreen, QStringLiteral("TfrmInOutSum"), everything());
    add("inout_sum_all/footer", footer, QStringLiteral("TfrmInOutSum"), everything());
    // The set moves stock by purchase-in and sales-out only: in and out by warehouse and
    // goods beside the goods record and today's stock.
    const QString audited = tdm.con().isSqlite() ? QStringLiteral("1") : QStringLiteral("TRUE");
    const QString moves = QStringLiteral("SELECT a.CKid AS CKID, b.SpCode, %1 AS D, b.SpQty AS Q, b.SpMoney AS M FROM %2 a JOIN %2_2 b "
                                         "ON b.BillCode=a.BillCode WHERE a.dDate >= :dFrom AND a.dDate < :dTo AND a.IsSH = %3");
    const QString inOut = QStringLiteral("FROM (%1 UNION ALL %2) t LEFT JOIN ZlSpInfo g ON g.SpCode=t.SpCode "
                                         "LEFT JOIN StockInfo s ON s.StockID=t.CKID AND s.SpCode=t.SpCode ")
                              .arg(moves.arg(QStringLiteral("1"), QStringLiteral("CKJH"), audited), moves.arg(QStringLiteral("-1"), QStringLiteral("SXCH"), audited));
    const auto toTheEnd = [](QString sql) { return sql.remove(QStringLiteral(" LIMIT 128")); };
    add("inout_sum_all/whole", whole, QStringLiteral("TfrmInOutSum"), everything());
    const QString inOutBare =
        QStringLiteral("SELECT t.CKID, t.SpCode, g.SpName, g.SpKg, g.SpDw, SUM(CASE WHEN t.D > 0 THEN t.Q ELSE 0 END), "
                       "SUM(CASE WHEN t.D > 0 THEN t.M ELSE 0 END), SUM(CASE WHEN t.D < 0 THEN t.Q ELSE 0 END), "
                       "SUM(CASE WHEN t.D < 0 THEN t.M ELSE 0 END), SUM(t.D * t.Q), MAX(s.SpCount) ")
            + inOut + QStringLiteral("GROUP BY t.CKID, t.SpCode, g.SpName, g.SpKg, g.SpDw ORDER BY 2, 1 LIMIT 128");
    add("inout_sum_all/bare", bare, inOutBare, allParams());
    add("inout_sum_all/bare_whole", bare, toTheEnd(inOutBare), allParams());
    add("inout_sum_all/bare_sums", bare,
        QStringLiteral("SELECT SUM(CASE WHEN t.D > 0 THEN t.Q ELSE 0 END), SUM(CASE WHEN t.D > 0 THEN t.M ELSE 0 END), "
                       "SUM(CASE WHEN t.D < 0 THEN t.Q ELSE 0 END), SUM(CASE WHEN t.D < 0 THEN t.M ELSE 0 END) FROM (%1 UNION ALL %2) t")
            .arg(moves.arg(QStringLiteral("1"), QStringLiteral("CKJH"), audited), moves.arg(QStringLiteral("-1"), QStringLiteral("SXCH"), audited)),
        allParams());
    add("receivable_ledger_all/first_screen", firstScreen, QStringLiteral("TfrmYsSum"), everything());
    // Each customer's audited sales less returns plus opening balances of the period.
    const QString part = QStringLiteral("a.IsSH = %1 AND a.dDate >= :dFrom AND a.dDate < :dTo").arg(audited);
    add("receivable_ledger_all/whole", whole, QStringLiteral("TfrmYsSum"), everything());
    const QString ledgerBare =
        QStringLiteral("SELECT t.UnitCode, t.TheUnit, SUM(t.BillMoney), SUM(t.NotGetMoney), SUM(t.Due), SUM(t.GetedMoney), SUM(t.OpenMoney) FROM ("
                       "SELECT a.UnitCode, a.TheUnit, a.BillMoney, a.NotGetMoney, a.BillMoney - a.NotGetMoney AS Due, a.GetedMoney, "
                       "a.BillMoney - a.NotGetMoney - a.GetedMoney AS OpenMoney FROM SXCH a WHERE %1 "
                       "UNION ALL SELECT a.UnitCode, a.TheUnit, 0 - a.BillMoney, 0 - a.NotGetMoney, 0 - (a.BillMoney - a.NotGetMoney), 0 - a.GetedMoney, "
                       "0 - (a.BillMoney - a.NotGetMoney - a.GetedMoney) FROM SXTH a WHERE %1 "
                       "UNION ALL SELECT a.UnitCode, a.TheUnit, a.BillMoney, 0, a.BillMoney, a.GetedMoney, a.BillMoney - a.GetedMoney "
                       "FROM ZlInitMoney a WHERE a.BillType = 1 AND %1) t GROUP BY t.UnitCode, t.TheUnit ORDER BY 1, 2 LIMIT 128")
            .arg(part);
    add("receivable_ledger_all/bare", bare, ledgerBare, allParams());
    add("receivable_ledger_all/bare_whole", bare, toTheEnd(ledgerBare), allParams());
    // A customer of the set (the generator sells to every other one) with some 70 audited
    // sales in the period.
    queries::ReportRequest onePartner = everything();
    onePartner.boxes.insert(queries::Box::Party, QStringLiteral("K00002)"));
    add("statement_one_partner_all/first_screen", firstScreen, QStringLiteral("TfrmYsGetCount"), onePartner);
    // What the statement shows: the partner's sales, returns and opening balance in the period.
    add("statement_one_partner_all/bare_union", bare,
        QStringLiteral("SELECT * FROM (SELECT a.BillCode, a.dDate, a.BillMoney, a.NotGetMoney, a.GetedMoney FROM SXCH a WHERE a.UnitCode = 'K00002' "
                       "AND %1 UNION ALL SELECT a.BillCode, a.dDate, 0 - a.BillMoney, 0 - a.NotGetMoney, 0 - a.GetedMoney FROM SXTH a "
                       "WHERE a.UnitCode = 'K00002' AND %1 UNION ALL SELECT a.BillCode, a.dDate, a.BillMoney, 0, a.GetedMoney FROM ZlInitMoney a "
                       "WHERE a.UnitCode = 'K00002' AND a.BillType = 1 AND %1) k ORDER BY 2, 1 LIMIT 128")
            .arg(part),
        allParams());
    add("statement_one_partner_all/bare", bare,
        QStringLiteral("SELECT a.BillCode, a.dDate, a.BillMoney, a.NotGetMoney, a.GetedMoney FROM SXCH a WHERE a.UnitCode = 'K00002' "
                       "AND a.dDate >= :dFrom AND a.dDate < :dTo ORDER BY a.dDate, a.BillCode LIMIT 128"),
        allParams());
    add("profit_by_goods_month/first_screen", firstScreen, QStringLiteral("TfrmCountSpCos"), month());
    // Sales by warehouse and goods at today's average cost.
    add("profit_by_goods_month/whole", whole, QStringLiteral("TfrmCountSpCos"), month());
    const QString profitBare =
        QStringLiteral("SELECT a.CKid, b.SpCode, b.SpName, SUM(b.SpQty), SUM(b.SpMoney), "
                       "MAX(CASE WHEN s.SpCosQty <> 0 THEN s.SpMoney / s.SpCosQty ELSE 0 END) ")
            + lines.left(lines.indexOf(QStringLiteral(" WHERE ")))
            + QStringLiteral(" LEFT JOIN StockInfo s ON s.StockID=a.CKid AND s.SpCode=b.SpCode")
            + lines.mid(lines.indexOf(QStringLiteral(" WHERE "))) + QStringLiteral(" GROUP BY a.CKid, b.SpCode, b.SpName ORDER BY 1, 2 LIMIT 128");
    add("profit_by_goods_month/bare", bare, profitBare, monthParams());
    add("profit_by_goods_month/bare_whole", bare, toTheEnd(profitBare), monthParams());
}

} // namespace

int main(int argc, char** argv) { return bench::runOnBothEngines(argc, argv, make, registerOn); }
