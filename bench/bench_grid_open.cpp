// Opening a list on a table of 1,000,000 rows against a bare "SELECT ... LIMIT 100" on the
// same table, on SQLite and (when KORVELTA_TEST_PG names a server) PostgreSQL. The list's
// first screen is its first page plus the cells of 40 rows; the footer totals are one
// aggregate query, measured apart because the grid paints them after the first screen.
#include "db/Database.h"
#include "db/PgConnInfo.h"
#include "grid/SqlTableModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kv;

namespace {

// The big table is built at this size, and it is filled by one INSERT ... SELECT over a generated
// series, so setup is a single statement on either engine.
constexpr int kRows = 1000000;
// One screen's worth of rows read cell by cell after open; the loop also stops at rowCount, so a
// table with fewer rows is read whole.
constexpr int kScreenRows = 40;

// The same seven columns serve the table's INSERT list, the list query and the bare LIMIT query,
// so both sides fetch identical data; the bare loop reads values 0 to 6 of this list.
const QString kColumns = QStringLiteral("ID, BillCode, CusName, BillDate, BillMoney, NotGetMoney, GetedMoney");

QList<grid::Column> columns()
{
    using grid::ColumnKind;
    // The grid shows six columns without ID; in this list, indices 3, 4 and 5 are the three Money
    // columns, which footerSums totals and sortByAmount sorts by (index 3).
    return {{"BillCode", "单据编号", ColumnKind::Text},   {"CusName", "客户名称", ColumnKind::Text},
            {"BillDate", "单据日期", ColumnKind::Date},   {"BillMoney", "单据金额", ColumnKind::Money},
            {"NotGetMoney", "优惠金额", ColumnKind::Money}, {"GetedMoney", "已收金额", ColumnKind::Money}};
}

// Drops and recreates the table so each run starts empty; column types come from the dialect so
// one CREATE statement fits both engines.
void createTable(db::Database& db, const QString& name, int rows)
{
    const db::Dialect& d = db.dialect();
    db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(name));
    db.exec(QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY, BillCode %2, CusName %3, BillDate %4, "
                           "BillMoney %5, NotGetMoney %5, GetedMoney %5)")
                .arg(name, d.text(20), d.text(40), d.dateTime(), d.money()));
    // Each row is computed from n, with %1 left for the engine's date literal; for n = 12345:
    // BillCode 'SX.20150312-12345', CusName '客户381' (12345 % 997), BillMoney 2922.5 (2338 * 1.25),
    // NotGetMoney 2.0 (12345 % 7 = 4), GetedMoney 0.
    const QString values = QStringLiteral(
        "n, 'SX.20150312-' || n, '客户' || (n % 997), %1, ROUND((n % 10007) * 1.25, 2), (n % 7) * 0.5, (n % 5) * 3");
    // SQLite counts 1..rows with a recursive CTE and takes the date as a plain string; PostgreSQL
    // uses generate_series with a TIMESTAMP literal, then ANALYZE so the planner has statistics
    // for the fresh million rows.
    if (db.isSqlite()) {
        db.exec(QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %1) "
                               "INSERT INTO %2 (%3) SELECT %4 FROM s")
                    .arg(rows).arg(name, kColumns, values.arg(QStringLiteral("'2015-03-12 10:00:00'"))));
    } else {
        db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM generate_series(1, %4) AS s(n)")
                    .arg(name, kColumns, values.arg(QStringLiteral("TIMESTAMP '2015-03-12 10:00:00'")))
                    .arg(rows));
        db.exec(QStringLiteral("ANALYZE %1").arg(name));
    }
}

grid::ListQuery listQuery(const QString& table)
{
    // The third member is ID, the same column the bare query orders by.
    return {QStringLiteral("SELECT %1 FROM %2").arg(kColumns, table), {}, QStringLiteral("ID")};
}

void bareLimit(benchmark::State& state, db::Database* db, QString table)
{
    for (auto _ : state) {
        // Baseline: one statement ordered by the primary key, with every value of up to 100 rows
        // read so that fetching counts as well as executing.
        QSqlQuery q = db->cursor(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID LIMIT 100").arg(kColumns, table));
        int n = 0;
        while (q.next()) {
            for (int c = 0; c < 7; ++c) benchmark::DoNotOptimize(q.value(c));
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}

// What a list window does before its first screen can be painted.
void openFirstScreen(benchmark::State& state, db::Database* db, QString table)
{
    for (auto _ : state) {
        // The model is built anew each iteration, so construction, column setup and open are all
        // timed, as when a window opens.
        grid::SqlTableModel m(*db);
        m.setColumns(columns());
        m.open(listQuery(table));
        for (int r = 0; r < kScreenRows && r < m.rowCount(); ++r)
            for (int c = 0; c < m.columnCount(); ++c) benchmark::DoNotOptimize(m.index(r, c).data());
    }
}

void footerSums(benchmark::State& state, db::Database* db, QString table)
{
    // The model is opened once outside the loop, so only the sums query is timed.
    grid::SqlTableModel m(*db);
    m.setColumns(columns());
    m.open(listQuery(table));
    for (auto _ : state) benchmark::DoNotOptimize(m.sums({3, 4, 5}));
}

// A click on an unindexed column title: the engine reads every row once for the top page.
void sortByAmount(benchmark::State& state, db::Database* db, QString table)
{
    grid::SqlTableModel m(*db);
    m.setColumns(columns());
    m.open(listQuery(table));
    bool desc = false;
    for (auto _ : state) {
        // The direction alternates, so each iteration asks for an order other than the current
        // one.
        m.sort(3, desc ? Qt::DescendingOrder : Qt::AscendingOrder);
        desc = !desc;
    }
}

// Scrolling on: each further page is one index range read wherever it lies.
void nextPage(benchmark::State& state, db::Database* db, QString table)
{
    grid::SqlTableModel m(*db);
    m.setColumns(columns());
    m.open(listQuery(table));
    for (auto _ : state) {
        // Once the table is exhausted the model is refreshed and paging starts over, so the loop
        // can run more iterations than the table has pages.
        if (!m.canFetchMore()) m.refresh();
        m.fetchMore();
    }
    // The counters show where paging stood after the last iteration: rows held and pages cached.
    state.counters["rows_read"] = m.rowCount();
    state.counters["pages_kept"] = m.cachedPages();
}

std::optional<db::PgOptions> pgServer() { return db::testServerFromEnvironment(); }

void registerAll(const char* engine, db::Database* db)
{
    const QString big = QStringLiteral("BenchList"), small = QStringLiteral("BenchSmall");
    // Each name is what/engine/table; wall-clock time is used so that waiting on the database
    // server counts.
    auto reg = [&](const char* what, void (*fn)(benchmark::State&, db::Database*, QString), const QString& table) {
        benchmark::RegisterBenchmark((std::string(what) + "/" + engine + "/" + table.toStdString()).c_str(), fn, db, table)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    };
    reg("BareLimit100", bareLimit, big);
    reg("GridFirstScreen", openFirstScreen, big);
    // Only the first screen runs on the 100-row table, beside the same case on the big one.
    reg("GridFirstScreen", openFirstScreen, small);
    reg("GridNextPage", nextPage, big);
    reg("FooterSumsOneAggregate", footerSums, big);
    reg("SortByUnindexedColumn", sortByAmount, big);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The SQLite file lives in this directory and goes with it when main returns.
    QTemporaryDir dir;
    auto lite = db::Database::openSqlite(QDir(dir.path()).filePath(QStringLiteral("bench.db")), db::Database::OpenMode::Create);
    createTable(*lite, QStringLiteral("BenchList"), kRows);
    createTable(*lite, QStringLiteral("BenchSmall"), 100);
    registerAll("SQLite", lite.get());

    std::unique_ptr<db::Database> pg;
    QString pgName;
    std::optional<db::PgOptions> server = pgServer();
    if (server) {
        auto admin = db::Database::openPostgres(*server);
        // The process id in the name keeps simultaneous runs on one server apart.
        pgName = QStringLiteral("kvbench_grid_%1").arg(QCoreApplication::applicationPid());
        admin->exec(QStringLiteral("CREATE DATABASE %1").arg(pgName));
        db::PgOptions o = *server;
        o.database = pgName;
        pg = db::Database::openPostgres(o);
        createTable(*pg, QStringLiteral("BenchList"), kRows);
        createTable(*pg, QStringLiteral("BenchSmall"), 100);
        registerAll("PostgreSQL", pg.get());
    }

    // All benchmarks are registered before flags are parsed, so command-line filters apply to both
    // engines.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (pg) {
        // The benchmark connection is closed first, because PostgreSQL refuses to drop a database
        // with open sessions; the drop goes through a new connection to the server's own database.
        pg->close();
        db::Database::openPostgres(*server)->exec(QStringLiteral("DROP DATABASE %1").arg(pgName));
    }
    return 0;
}
