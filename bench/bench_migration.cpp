// Moving a large embedded set to the server (korvelta-admin migrate --to-pg) beside the
// bulk load a restore tool would do of the very same rows: COPY of every table from CSV
// into the same schema. And back (migrate --to-sqlite) beside SQLite's own bulk copy of
// the same rows into a new file of the same schema (INSERT ... SELECT from the attached
// original, one transaction). The set has KV_BENCH_LINES bill lines (default 1,000,000).
// Needs KORVELTA_TEST_PG.

#include "db/PgConnInfo.h"
#include "db/PgHandle.h"
#include "db/schema/SetMigration.h"
#include "SampleData.h"
#include "db/schema/Schema.h"
#include "db/schema/ServerSets.h"
#include "db/schema/TableDef.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

using namespace kv;
using namespace kv::db;

namespace {

// State shared by every benchmark through g_env: the temporary directory holding the source set
// and SQLite copies, the source file, server options, catalog name, the databases made so far, the
// line count and the CSV dump.
struct Env {
    QTemporaryDir dir;
    QString file;
    PgOptions server;
    QString catalog;
    QStringList made;
    qint64 lines = 0;
    // Each table of the set as the server writes it in CSV.
    QList<QPair<QString, QByteArray>> csv;
};

// Set by main before any benchmark runs.
Env* g_env = nullptr;

// Server options with only the database name replaced.
PgOptions on(const QString& database)
{
    PgOptions o = g_env->server;
    o.database = database;
    return o;
}

PGconn* pgOf(Database& d) { return pgHandle(d.handle()); }

void dropAll()
{
    auto admin = Database::openPostgres(g_env->server);
    // FORCE ends any sessions still open and IF EXISTS tolerates names never created; the list is
    // cleared so each name is dropped once.
    for (const QString& n : g_env->made) admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(schema::quoteIdentifier(n)));
    g_env->made.clear();
}

QString freshName()
{
    static int n = 0;
    // The process id and a counter make every name unique; it is recorded before the database
    // exists, so dropAll catches it whichever step fails.
    const QString name = QStringLiteral("kvbench_move_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
    g_env->made << name;
    return name;
}

void BM_MigrateToServer(benchmark::State& state)
{
    for (auto _ : state) {
        const QString name = freshName();
        const MigrationResult r = migrateToServer(g_env->file, g_env->server, name, std::nullopt, {}, g_env->catalog);
        state.counters["rows"] = double(r.rows);
        state.PauseTiming();
        // Only the first iteration dumps the migrated tables, untimed; BM_CopyFromCsv depends on
        // this and so must run after this benchmark.
        if (g_env->csv.isEmpty()) {
            // The same rows as CSV, for the bulk load below.
            auto d = Database::openPostgres(on(name));
            PGconn* c = pgOf(*d);
            for (const auto& t : schema::accountSetTables()) {
                QByteArray data;
                // COPY TO STDOUT puts the connection into copy-out state; PQgetCopyData with async
                // 0 blocks for each row and returns a negative value when done, and PQgetResult is
                // then drained to null so the connection can take the next command.
                PGresult* res = PQexec(c, QStringLiteral("COPY %1 TO STDOUT (FORMAT csv)").arg(t.name).toUtf8().constData());
                PQclear(res);
                char* buf = nullptr;
                int n;
                while ((n = PQgetCopyData(c, &buf, 0)) > 0) {
                    data.append(buf, n);
                    PQfreemem(buf);
                }
                while (PGresult* rr = PQgetResult(c)) PQclear(rr);
                // Tables are kept in accountSetTables order, so the load replays them in that
                // order.
                g_env->csv.append({t.name, data});
            }
        }
        // Dropping happens with the clock paused, so only the migration is timed.
        dropAll();
        state.ResumeTiming();
    }
    state.counters["lines"] = double(g_env->lines);
}

void BM_CopyFromCsv(benchmark::State& state)
{
    if (g_env->csv.isEmpty()) {
        state.SkipWithError("run BM_MigrateToServer first");
        return;
    }
    for (auto _ : state) {
        const QString name = freshName();
        // The timed part covers creating the database, the schema, every COPY in one transaction,
        // ANALYZE and the commit.
        Database::openPostgres(g_env->server)->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name));
        auto d = Database::openPostgres(on(name));
        PGconn* c = pgOf(*d);
        Transaction tx(*d);
        schema::createAccountSetTables(*d);
        for (const auto& [table, data] : g_env->csv) {
            // Each table goes in one PQputCopyData call; PQputCopyEnd with null ends the copy
            // normally, and PQgetResult is drained before the next COPY.
            PQclear(PQexec(c, QStringLiteral("COPY %1 FROM STDIN (FORMAT csv)").arg(table).toUtf8().constData()));
            PQputCopyData(c, data.constData(), int(data.size()));
            PQputCopyEnd(c, nullptr);
            while (PGresult* r = PQgetResult(c)) PQclear(r);
        }
        d->exec(QStringLiteral("ANALYZE"));
        tx.commit();
        // The connection closes inside the timing, before the untimed drop.
        d.reset();
        state.PauseTiming();
        dropAll();
        state.ResumeTiming();
    }
}

void BM_MigrateToFile(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString name = freshName();
        // The server copy to migrate back is made untimed in every iteration, so only
        // migrateToFile is measured.
        migrateToServer(g_env->file, g_env->server, name, std::nullopt, {}, g_env->catalog);
        const QString file = g_env->dir.filePath(name + QStringLiteral(".db"));
        state.ResumeTiming();
        const MigrationResult r = migrateToFile(g_env->server, name, file, {}, g_env->catalog);
        state.counters["rows"] = double(r.rows);
        state.PauseTiming();
        dropAll();
        QFile::remove(file);
        state.ResumeTiming();
    }
}

void BM_SqliteBulkCopy(benchmark::State& state)
{
    for (auto _ : state) {
        const QString file = g_env->dir.filePath(QStringLiteral("bulk.db"));
        {
            auto d = Database::openSqlite(file, Database::OpenMode::Create);
            d->exec(QStringLiteral("ATTACH DATABASE :sFile AS src"), {{QStringLiteral("sFile"), g_env->file}});
            Transaction tx(*d);
            schema::createAccountSetTables(*d);
            for (const auto& t : schema::accountSetTables())
                d->exec(QStringLiteral("INSERT INTO main.%1 SELECT * FROM src.%1").arg(t.name));
            tx.commit();
        }
        state.PauseTiming();
        QFile::remove(file);
        state.ResumeTiming();
    }
}

// One iteration each, since every run moves the whole set.
BENCHMARK(BM_MigrateToServer)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CopyFromCsv)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_MigrateToFile)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_SqliteBulkCopy)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const auto server = testServerFromEnvironment();
    // Without a server the program prints a note and exits with 0, so runs without PostgreSQL do
    // not fail.
    if (!server) {
        fprintf(stderr, "bench_migration: set KORVELTA_TEST_PG\n");
        return 0;
    }
    Env env;
    g_env = &env;
    env.server = *server;
    env.file = env.dir.filePath(QStringLiteral("大账套.db"));
    {
        auto d = Database::openSqlite(env.file, Database::OpenMode::Create);
        schema::createAccountSet(*d);
        schema::SampleSizes sizes;
        bool ok = false;
        // A missing, unparsable or non-positive value keeps the SampleSizes default; env.lines
        // records the count the generator reports.
        const qint64 lines = qEnvironmentVariable("KV_BENCH_LINES").toLongLong(&ok);
        if (ok && lines > 0) sizes.lines = lines;
        env.lines = schema::generateSampleData(*d, sizes).lines;
    }
    // One server catalog serves every migration and is dropped at the end together with any
    // leftover databases.
    env.catalog = QStringLiteral("kvbench_catalog_%1").arg(QCoreApplication::applicationPid());
    schema::createServerCatalog(env.server, env.catalog);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Database::openPostgres(env.server)->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(env.catalog));
    dropAll();
    return 0;
}
