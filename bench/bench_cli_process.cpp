// Whole korvelta-cli processes on a large account set, each beside its bare statement
// run by the sqlite3 shell (or, for the password, beside nothing but the hash):
//
//   BM_Start/sqlite3            sqlite3 <set> "SELECT 1": the shell's own start-up
//   BM_Start/cli                korvelta-cli --help: the program's start-up without a set
//   BM_OpenLogin/cli            korvelta-cli warehouses list: start, open, log in, 3 rows
//   BM_PasswordHash             one check of the stored password hash, in process
//   BM_BillList*/cli|sqlite3    bill list SXCH of one month and of one year
//   BM_Stock/cli|sqlite3        stock: every stock row with its warehouse and goods
//   BM_GoodsList/cli|sqlite3    goods list
//   BM_Batch20/cli              one batch of 20 "warehouses list" commands
//   BM_BillCreate/<n>/cli       bill create of n purchase-in bills of 10 lines from
//                               standard input, saved and audited, in a set of its own;
//                               its peak memory beside n (flat: the input is not held)
//
// Each is wall time of the whole process (manual time, 3 repetitions: read min and
// median); the counter peak_MiB is the child's peak resident set, cpu_ms its user and
// system time (10 ms steps), which a busy machine disturbs less than wall time. "Minus start-up" means
// subtracting BM_Start of the same program.
//
//   KV_BENCH_HOME=<dir>   keep the run-time directory and its generated set between runs
//   KV_BENCH_LINES=<n>    bill lines of the generated set (default 1,000,000)

#include "LargeSet.h"
#include "app/AppContext.h"
#include "common/PasswordHash.h"
#include "bills/BillKind.h"
#include "bills/BillSearch.h"
#include "db/schema/AccountSetFiles.h"
#include "SampleData.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace kv;

namespace {

struct Run {
    double seconds = 0;
    double peakMiB = 0;
    double cpuSeconds = 0; // user + system: steadier than wall time on a busy machine
};

// Runs a program with its output thrown away. The peak memory comes from /usr/bin/time,
// which starts the program from its own small process: a child of this one would count
// this process's pages until its exec. The wrapper's own start adds under a millisecond.
Run spawn(const QStringList& program, const QByteArray& stdinFile = {})
{
    static QTemporaryDir dir;
    const QString peakFile = dir.filePath(QStringLiteral("peak"));
    const QStringList args = QStringList{QStringLiteral("/usr/bin/time"), QStringLiteral("-f"), QStringLiteral("%M %U %S"),
                                         QStringLiteral("-o"), peakFile} + program;
    std::vector<QByteArray> bytes;
    for (const QString& a : args) bytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes) argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, stdinFile.isEmpty() ? "/dev/null" : stdinFile.constData(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) qFatal("cannot start %s", argv[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Run r{t.nsecsElapsed() / 1e9, 0};
    posix_spawn_file_actions_destroy(&fa);
    QFile peak(peakFile);
    if (peak.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> figures = peak.readAll().trimmed().split(' ');
        r.peakMiB = figures.value(0).toDouble() / 1024.0;
        r.cpuSeconds = figures.value(1).toDouble() + figures.value(2).toDouble();
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) qFatal("%s failed: %d", argv[0], status);
    return r;
}

QString cliPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/../app/korvelta-cli"); }

bench::LargeSet& benchSet()
{
    static bench::LargeSet& s = [] () -> bench::LargeSet& {
        bench::LargeSet& b = bench::largeSet();
        qputenv("KORVELTA_PASSWORD", "");
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return b;
    }();
    return s;
}

// The statement with its values written in, for the shell.
QString literalSql(QString sql, const db::Params& params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QVariant& v = it.value();
        QString literal;
        if (v.metaType().id() == QMetaType::QDate) literal = QLatin1Char('\'') + v.toDate().toString(Qt::ISODate) + QStringLiteral(" 00:00:00'");
        else if (v.metaType().id() == QMetaType::Int) literal = v.toString();
        else literal = QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        sql.replace(QLatin1Char(':') + it.key(), literal);
    }
    return sql;
}

QStringList cli(const QStringList& args)
{
    return QStringList{cliPath(), QStringLiteral("--home"), benchSet().home} + args;
}

QStringList shell(const QString& sql)
{
    // CSV with a header, as the command line prints.
    return {QStringLiteral("/usr/bin/sqlite3"), QStringLiteral("-csv"), QStringLiteral("-header"), benchSet().file, sql};
}

void timeProcess(benchmark::State& state, const std::function<QStringList()>& args, const QByteArray& stdinFile = {})
{
    const QStringList a = args();
    double peak = 0, cpu = 0;
    for (auto _ : state) {
        const Run r = spawn(a, stdinFile);
        state.SetIterationTime(r.seconds);
        peak = std::max(peak, r.peakMiB);
        cpu += r.cpuSeconds;
    }
    state.counters["peak_MiB"] = peak;
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}

bills::BillListQuery billList(const QDate& from, const QDate& to)
{
    bills::TSearchObj f;
    f.beginDate = app::dateText(from);
    f.endDate = app::dateText(to);
    return bills::billListQuery(bills::billKind(QStringLiteral("SXCH")), f, db::Dialect(db::Engine::SQLite));
}

struct Span {
    const char* name;
    int months;
};

void registerAll()
{
    const auto reg = [](const std::string& name, std::function<QStringList()> args, QByteArray in = {}) {
        benchmark::RegisterBenchmark(name.c_str(), [args, in](benchmark::State& s) { timeProcess(s, args, in); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(3)
            ->Iterations(3);
    };
    reg("BM_Start/sqlite3", [] { return shell(QStringLiteral("SELECT 1")); });
    reg("BM_Start/cli", [] { return QStringList{cliPath(), QStringLiteral("--help")}; });
    reg("BM_OpenLogin/cli", [] { return cli({QStringLiteral("warehouses"), QStringLiteral("list")}); });
    benchmark::RegisterBenchmark("BM_PasswordHash", [](benchmark::State& s) {
        const QString stored = hashPassword(QString());
        for (auto _ : s) benchmark::DoNotOptimize(verifyPassword(stored, QString()));
    })->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(3);

    for (const Span span : {Span{"Month", 1}, Span{"Year", 12}}) {
        const auto from = [] { return benchSet().firstDay.addMonths(12); };
        const int months = span.months;
        reg(std::string("BM_BillList") + span.name + "/cli", [from, months] {
            return cli({QStringLiteral("bill"), QStringLiteral("list"), QStringLiteral("SXCH"), QStringLiteral("--from"),
                        app::dateText(from()), QStringLiteral("--to"), app::dateText(from().addMonths(months).addDays(-1))});
        });
        reg(std::string("BM_BillList") + span.name + "/sqlite3", [from, months] {
            const bills::BillListQuery q = billList(from(), from().addMonths(months).addDays(-1));
            return shell(literalSql(q.sql(), q.params));
        });
    }
    reg("BM_Stock/cli", [] { return cli({QStringLiteral("stock")}); });
    // The same columns the command prints: the cost price (rounded to four places, 0 for
    // no cost quantity) and the stock value computed from it. The division is made a real
    // one: two whole amounts would otherwise divide as integers and drop the fraction.
    reg("BM_Stock/sqlite3", [] {
        return shell(QStringLiteral(
            "SELECT b.StockID, c.CKName, b.SpCode, b.SpName, b.SpKg, b.SpColor, b.SpDW, a.SpPinPai, a.SpSN, b.SpCount, "
            "round(CASE WHEN b.SpCosQty=0 THEN 0 ELSE b.SpMoney*1.0/b.SpCosQty END, 4) AS CosPrice, "
            "round(b.SpCount*round(CASE WHEN b.SpCosQty=0 THEN 0 ELSE b.SpMoney*1.0/b.SpCosQty END, 4), 4) AS StockMoney, "
            "b.SpMoney, b.SpCosQty FROM ZlCKInfo c, StockInfo b, ZlSpInfo a "
            "WHERE c.ID=b.StockID AND a.SpCode=b.SpCode ORDER BY b.StockID, b.SpCode"));
    });
    reg("BM_GoodsList/cli", [] { return cli({QStringLiteral("goods"), QStringLiteral("list")}); });
    reg("BM_GoodsList/sqlite3", [] {
        return shell(QStringLiteral("SELECT SpCode,SpName,SpKg,ClassID,SpDw,SpPrice,SpOutPrice,SpNote,SpState,SpLow,SpHi,SpColor,"
                                    "SpPinPai,SpSN FROM ZlSpInfo ORDER BY SpCode"));
    });
    static QTemporaryDir batchDir;
    const QString batchFile = batchDir.filePath(QStringLiteral("batch.txt"));
    {
        QFile f(batchFile);
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write the batch file");
        for (int i = 0; i < 20; ++i) f.write("warehouses list\n");
    }
    reg("BM_Batch20/cli", [batchFile] { return cli({QStringLiteral("batch"), batchFile}); });

    for (const int bills : {1000, 10000}) {
        const QString input = batchDir.filePath(QStringLiteral("bills%1.json").arg(bills));
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write the bills");
        for (int n = 0; n < bills; ++n) {
            QByteArray b = "{\"kind\":\"CKJH\",\"UnitCode\":\"K00001\",\"CKid\":1,\"JhMan\":\"王五\",\"lines\":[";
            for (int l = 0; l < 10; ++l)
                b += (l ? "," : "") + QStringLiteral("{\"SpCode\":\"S%1\",\"SpQty\":%2,\"SpPrice\":\"%3.50\"}")
                                          .arg((n * 10 + l) % 100 + 1, 5, 10, QLatin1Char('0')).arg(1 + l).arg(2 + l).toUtf8();
            f.write(b + "]}\n");
        }
        f.close();
        benchmark::RegisterBenchmark(("BM_BillCreate/" + std::to_string(bills) + "/cli").c_str(), [input](benchmark::State& s) {
            double peak = 0;
            for (auto _ : s) {
                QTemporaryDir home;
                db::schema::layoutAppDir(home.path() + QLatin1Char('/'));
                auto db = db::Database::openSqlite(home.path() + QStringLiteral("/data/") + QString::fromUtf8(db::schema::kDefaultAccountSet) + QStringLiteral(".db"));
                db::schema::SampleSizes sizes;
                sizes.goods = 100;
                sizes.partners = 10;
                sizes.lines = 10;
                db::schema::generateSampleData(*db, sizes);
                db.reset();
                // The handler the bills name.
                const QString employee = home.filePath(QStringLiteral("e.json"));
                QFile e(employee);
                if (!e.open(QIODevice::WriteOnly)) qFatal("cannot write the handler");
                e.write(R"({"EmpName":"王五","ClassName":"业务部"})");
                e.close();
                spawn({cliPath(), QStringLiteral("--home"), home.path(), QStringLiteral("classes"), QStringLiteral("add"),
                       QStringLiteral("employees"), QStringLiteral("业务部")});
                spawn({cliPath(), QStringLiteral("--home"), home.path(), QStringLiteral("employees"), QStringLiteral("add"), employee});
                const Run r = spawn({cliPath(), QStringLiteral("--home"), home.path(), QStringLiteral("bill"), QStringLiteral("create"),
                                     QStringLiteral("-"), QStringLiteral("--audit")},
                                    input.toLocal8Bit());
                s.SetIterationTime(r.seconds);
                peak = std::max(peak, r.peakMiB);
            }
            s.counters["peak_MiB"] = peak;
        })->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchSet();
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
