// The large-data generator and the cost of the bill-number service (Tdm::GetBillCode, as
// a save takes a number) at volume.
//
//   bench_generator                      SQLite only
//   KORVELTA_TEST_PG="host=... port=... user=..." bench_generator   and PostgreSQL
//
// Two data sets per engine: "mixed" is 10,000 goods, 1,000 partners and 1,000,000 bill
// lines, ten per purchase-in or sales-out bill; "headers" is 1,000,000 purchase-in bills
// of one line each, the table GetBillCode reads at its largest.

#include "app/AppContext.h"
#include "db/PgConnInfo.h"
#include "session/Tdm.h"
#include "SampleData.h"
#include "db/schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

using namespace kv::db;
using namespace kv::db::schema;

namespace {

enum class DataSet { Mixed, Headers };

SampleSizes sizesOf(DataSet set)
{
    SampleSizes s;
    if (set == DataSet::Headers) {
        s.linesPerBill = 1;
        s.billsPerDay = 500;
        s.salesBills = false;
    }
    return s;
}

struct Prepared {
    std::unique_ptr<kv::Tdm> tdm;
    Database* db = nullptr;
    SampleCounts counts;
    double seconds = 0;
};

QTemporaryDir& tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

std::optional<PgOptions> server() { return testServerFromEnvironment(); }

// Databases made by this run on the server, dropped at exit.
QStringList& serverDatabases()
{
    static QStringList names;
    return names;
}

std::unique_ptr<Database> freshDatabase(Engine engine, DataSet set)
{
    const QString name = QStringLiteral("kvbench_%1_%2").arg(QCoreApplication::applicationPid()).arg(int(set));
    if (engine == Engine::SQLite)
        return Database::openSqlite(tempDir().filePath(name + QStringLiteral(".db")), Database::OpenMode::Create);
    auto admin = Database::openPostgres(*server());
    admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    admin->exec(QStringLiteral("CREATE DATABASE %1").arg(name));
    serverDatabases() << name;
    PgOptions o = *server();
    o.database = name;
    return Database::openPostgres(o);
}

std::map<std::pair<Engine, DataSet>, Prepared>& cache()
{
    static std::map<std::pair<Engine, DataSet>, Prepared> prepared;
    return prepared;
}

// Generates a data set once per engine; the first benchmark that needs it pays.
Prepared& data(Engine engine, DataSet set)
{
    Prepared& p = cache()[{engine, set}];
    if (!p.db) {
        const QString app = tempDir().path() + QLatin1Char('/');
        p.tdm = std::make_unique<kv::Tdm>(app, app + QStringLiteral("credentials.ini"));
        p.tdm->setConnection(freshDatabase(engine, set));
        p.db = &p.tdm->con();
        createAccountSet(*p.db);
        QElapsedTimer t;
        t.start();
        p.counts = generateSampleData(*p.db, sizesOf(set));
        p.seconds = t.nsecsElapsed() / 1e9;
    }
    return p;
}

bool skipWithoutServer(benchmark::State& state, Engine engine)
{
    if (engine == Engine::PostgreSQL && !server()) {
        state.SkipWithError("KORVELTA_TEST_PG not set");
        return true;
    }
    return false;
}

// Generation speed: the run that made the data set, reported as rows per second.
void BM_Generate(benchmark::State& state, Engine engine, DataSet set)
{
    if (skipWithoutServer(state, engine)) return;
    for (auto _ : state) {
        Prepared& p = data(engine, set);
        state.SetIterationTime(p.seconds);
        state.counters["lines"] = double(p.counts.lines);
        state.counters["bills"] = double(p.counts.bills);
        state.counters["lines_per_s"] = p.counts.lines / p.seconds;
        state.counters["rows_per_s"] = (p.counts.lines + p.counts.bills + p.counts.goods + p.counts.partners) / p.seconds;
    }
}

QString dayPrefix(const QDate& day) { return QStringLiteral("JH.") + day.toString(QStringLiteral("yyyyMMdd")); }

// The number a purchase-in saved on that day would take.
QString nextBillCode(Prepared& p, const QDate& day)
{
    kv::app::ScopedClock clock(QDateTime(day, QTime(10, 0)));
    return p.tdm->GetBillCode(QStringLiteral("CKJH"), QStringLiteral("BillCode"), QStringLiteral("JH."));
}

// A day that already holds bills (the common case).
void BM_BillCodeOfDay(benchmark::State& state, Engine engine, DataSet set)
{
    if (skipWithoutServer(state, engine)) return;
    Prepared& p = data(engine, set);
    // Whole days only: the last may be cut short by the line count.
    const qint64 days = p.counts.lastDay.toJulianDay() - sizesOf(set).firstDay.toJulianDay();
    auto* rng = QRandomGenerator::global();
    for (auto _ : state) {
        const QString code = nextBillCode(p, sizesOf(set).firstDay.addDays(rng->bounded(int(days))));
        if (!code.endsWith(QStringLiteral("-%1").arg(sizesOf(set).billsPerDay + 1, 5, 10, QLatin1Char('0'))))
            state.SkipWithError("the next number does not follow the day's bills");
    }
    state.counters["rows"] = double(p.db->scalar(QStringLiteral("SELECT COUNT(*) FROM CKJH")).toLongLong());
}

// The first bill of a new day: no code matches, the case a backward key scan would
// read the whole table for.
void BM_BillCodeNewDay(benchmark::State& state, Engine engine, DataSet set)
{
    if (skipWithoutServer(state, engine)) return;
    Prepared& p = data(engine, set);
    const QDate day = p.counts.lastDay.addDays(1);
    for (auto _ : state) {
        if (!nextBillCode(p, day).endsWith(QLatin1String("-00001"))) state.SkipWithError("a new day already holds bills");
    }
}

// The yardstick: one header by its key.
void BM_PrimaryKeyLookup(benchmark::State& state, Engine engine, DataSet set)
{
    if (skipWithoutServer(state, engine)) return;
    Prepared& p = data(engine, set);
    const SampleSizes s = sizesOf(set);
    const qint64 days = p.counts.lastDay.toJulianDay() - s.firstDay.toJulianDay();
    auto* rng = QRandomGenerator::global();
    for (auto _ : state) {
        const QString code = dayPrefix(s.firstDay.addDays(rng->bounded(int(days))))
            + QStringLiteral("-%1").arg(rng->bounded(1, s.billsPerDay + 1), 5, 10, QLatin1Char('0'));
        const QVariant found = p.db->scalar(QStringLiteral("SELECT BillCode FROM CKJH WHERE BillCode=:sCode"),
                                            {{QStringLiteral("sCode"), code}});
        if (found.isNull()) state.SkipWithError("generated code not found");
    }
}

void registerAll()
{
    const std::pair<Engine, const char*> engines[] = {{Engine::SQLite, "SQLite"}, {Engine::PostgreSQL, "PostgreSQL"}};
    const std::pair<DataSet, const char*> sets[] = {{DataSet::Mixed, "mixed"}, {DataSet::Headers, "headers"}};
    for (const auto& [engine, ename] : engines) {
        for (const auto& [set, sname] : sets) {
            const std::string suffix = std::string("/") + ename + "/" + sname;
            benchmark::RegisterBenchmark(("BM_Generate" + suffix).c_str(), BM_Generate, engine, set)
                ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
            benchmark::RegisterBenchmark(("BM_BillCodeOfDay" + suffix).c_str(), BM_BillCodeOfDay, engine, set)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("BM_BillCodeNewDay" + suffix).c_str(), BM_BillCodeNewDay, engine, set)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("BM_PrimaryKeyLookup" + suffix).c_str(), BM_PrimaryKeyLookup, engine, set)
                ->Unit(benchmark::kMicrosecond);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Close before dropping: the server refuses to drop a database in use.
    cache().clear();
    if (server() && !serverDatabases().isEmpty()) {
        auto admin = Database::openPostgres(*server());
        for (const QString& name : serverDatabases()) {
            try {
                admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
            } catch (const DbError&) {
            }
        }
    }
    return 0;
}
