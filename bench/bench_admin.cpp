// Administration on a set of a million bill lines: compaction (VACUUM on the open set) and
// the online backup beside the sqlite3 shell's VACUUM and .backup of the same file, and the
// log window's first screen on a million log rows beside a bare "LIMIT 100". The shell
// runs as a child process, so its figures include starting it (a few milliseconds).
// SQLite only: a server set is compacted and backed up on the server.
#include "BenchEnv.h"

#include "admin/Maintenance.h"
#include "admin/SysLogQuery.h"
#include "SampleData.h"
#include "grid/SqlTableModel.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace kv;

namespace {

constexpr int kScreenRows = 40;
constexpr qint64 kLogRows = 1000000;

QString shell(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), args);
    p.waitForFinished(-1);
    return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAllStandardError());
}

void compact(benchmark::State& state, Tdm* tdm)
{
    for (auto _ : state)
        if (admin::compactAccountSet(*tdm)) state.SkipWithError("compaction refused");
}

// The same file, closed by the program, through the shell.
void shellVacuum(benchmark::State& state, QString file)
{
    for (auto _ : state)
        if (!shell({file, QStringLiteral("VACUUM")}).isEmpty()) state.SkipWithError("sqlite3 failed");
}

void backup(benchmark::State& state, Tdm* tdm)
{
    const QString target = QDir(tdm->appDir).filePath(QStringLiteral("bench-backup.db"));
    for (auto _ : state) {
        if (admin::backupAccountSet(*tdm, target)) state.SkipWithError("backup refused");
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
}

void shellBackup(benchmark::State& state, QString file)
{
    const QString target = file + QStringLiteral(".shell-backup");
    for (auto _ : state) {
        if (!shell({file, QStringLiteral(".backup '%1'").arg(target)}).isEmpty()) state.SkipWithError("sqlite3 failed");
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
}

void bareLimit(benchmark::State& state, Tdm* tdm)
{
    for (auto _ : state) {
        QSqlQuery q = tdm->con().cursor(QStringLiteral("SELECT iID, dDate, sUserName, sNote FROM SysLog LIMIT 100"));
        int n = 0;
        while (q.next()) {
            for (int c = 0; c < 4; ++c) benchmark::DoNotOptimize(q.value(c));
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}

// What the log window does before its first screen: this month's rows (all of them, the
// log being written this month), first page, 40 rows of cells.
void logFirstScreen(benchmark::State& state, Tdm* tdm, const QString& user)
{
    const auto& d = admin::sysLogQuery();
    const QDate today = QDate::currentDate();
    for (auto _ : state) {
        grid::SqlTableModel m(tdm->con());
        m.setColumns(d.columns);
        m.setFilter(admin::sysLogConditions(QDate(today.year(), today.month(), 1), today.addDays(40), user).filter());
        m.open(d.listQuery());
        for (int r = 0; r < kScreenRows && r < m.rowCount(); ++r)
            for (int c = 0; c < m.columnCount(); ++c) benchmark::DoNotOptimize(m.index(r, c).data());
    }
}

std::unique_ptr<bench::BenchEnv> make(db::Engine engine)
{
    auto env = bench::openBenchEnv(engine, QStringLiteral("admin"));
    db::Database& db = env->m_tdm->con();
    db::schema::generateSampleData(db);
    // A million log rows of this month, four operators taking turns.
    const QString logRows = QStringLiteral(
        "INSERT INTO SysLog (dDate, sUserName, sNote) SELECT %1, '操作员' || (n % 4), '审核销售出库单 SX.' || n FROM %2");
    if (db.isSqlite())
        db.exec(logRows.arg(QStringLiteral("datetime('now', '-' || (n % 86400) || ' seconds')"),
                            QStringLiteral("(WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %1) SELECT n FROM s)").arg(kLogRows)));
    else
        db.exec(logRows.arg(QStringLiteral("now() - n * interval '1 millisecond'"), QStringLiteral("generate_series(1, %1) AS s(n)").arg(kLogRows)));
    db.exec(QStringLiteral("ANALYZE"));
    return env;
}

void registerOn(const char* engine, Tdm& tdm)
{
    const std::string e = engine;
    benchmark::RegisterBenchmark((e + "/log_bare_select_limit_100").c_str(), bareLimit, &tdm)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark((e + "/log_window_first_screen").c_str(), logFirstScreen, &tdm, QString())->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark((e + "/log_window_first_screen_one_operator").c_str(), logFirstScreen, &tdm, QStringLiteral("操作员1"))
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    if (!tdm.con().isSqlite()) return;
    const QString file = tdm.con().location();
    benchmark::RegisterBenchmark((e + "/backup_online").c_str(), backup, &tdm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    benchmark::RegisterBenchmark((e + "/backup_sqlite3_shell").c_str(), shellBackup, file)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    benchmark::RegisterBenchmark((e + "/compact_vacuum").c_str(), compact, &tdm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
    // The shell needs the set to itself: the program's connection lets go first.
    benchmark::RegisterBenchmark((e + "/compact_sqlite3_shell_vacuum").c_str(), [&tdm, file](benchmark::State& s) {
        tdm.con().close();
        shellVacuum(s, file);
    })->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
}

} // namespace

int main(int argc, char** argv) { return bench::runOnBothEngines(argc, argv, make, registerOn); }
