// What a script pays for one call of korvelta-cli that posts a bill: whole processes,
// each beside the program's own start.
//
//   BM_Version                     korvelta-cli --version: start and exit, nothing opened
//   BM_Bill10/<engine>/token       --set <set> bill create <one purchase bill of 10 lines>,
//                                  logged in by a machine token (KORVELTA_TOKEN)
//   BM_Bill10/<engine>/password    the same, logged in by the administrator's password
//
// <engine> is SQLite, and PostgreSQL when KORVELTA_TEST_PG names a server (a set of its
// own there, dropped at the end); with PgBouncer installed also PostgreSQL+pooler: the
// same set reached through a session pooler the benchmark starts on 127.0.0.1, which keeps
// server processes running between calls, as a shop with scripts would run one. Each bill goes into a small set of its own (100 goods).
// Wall time of each whole process (manual time, 20 repetitions: read the median beside
// BM_Version's); cpu_ms is the child's user and system time, which a busy machine
// disturbs less, load1 the load average when the runs ended.
//
//   build/bench/bench_cli_bill10 --benchmark_report_aggregates_only=true

#include "SampleData.h"
#include "admin/ServerMove.h"
#include "db/PgConnInfo.h"
#include "db/schema/AccountSetFiles.h"
#include "db/schema/ServerSets.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kv;

namespace {

QString cliPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/../app/korvelta-cli"); }

struct Run {
    double seconds = 0;
    double cpuSeconds = 0;
};

// One process with its output thrown away, in the given environment.
Run spawnTimed(const QStringList& args, const QProcessEnvironment& env)
{
    std::vector<QByteArray> bytes;
    for (const QString& a : QStringList{cliPath()} + args) bytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes) argv.push_back(b.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> envBytes;
    for (const QString& e : env.toStringList()) envBytes.push_back(e.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& e : envBytes) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) qFatal("cannot start %s", argv[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Run r{t.nsecsElapsed() / 1e9,
          double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6};
    posix_spawn_file_actions_destroy(&fa);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) qFatal("%s failed: %d", argv[0], status);
    return r;
}

QProcessEnvironment baseEnvironment(const QString& configDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("KORVELTA_TOKEN"));
    env.insert(QStringLiteral("KORVELTA_PASSWORD"), QString());
    env.insert(QStringLiteral("KORVELTA_CONFIG_DIR"), configDir);
    return env;
}

// A run-time directory with one set to post into, its handler, and a token for admin.
struct Home {
    QTemporaryDir dir;
    QString set;
    QString token;
    QProcessEnvironment env;

    QString path() const { return dir.path(); }

    QString cli(const QStringList& args) const
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(cliPath(), QStringList{QStringLiteral("--home"), path(), QStringLiteral("--set"), set} + args);
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            qFatal("korvelta-cli %s: %s", qPrintable(args.join(QLatin1Char(' '))), p.readAllStandardError().constData());
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // The handler comes with the set's data; a set copied to the server has it already.
    void prepare(bool addHandler)
    {
        env = baseEnvironment(dir.filePath(QStringLiteral("config")));
        if (addHandler) addTheHandler();
        token = cli({QStringLiteral("token"), QStringLiteral("create"), QStringLiteral("admin")}).section(QLatin1Char('\n'), 0, 0);
    }

    void addTheHandler() const
    {
        cli({QStringLiteral("classes"), QStringLiteral("add"), QStringLiteral("employees"), QStringLiteral("业务部")});
        QFile e(dir.filePath(QStringLiteral("e.json")));
        if (!e.open(QIODevice::WriteOnly)) qFatal("cannot write the handler");
        e.write(R"({"EmpName":"王五","ClassName":"业务部"})");
        e.close();
        cli({QStringLiteral("employees"), QStringLiteral("add"), e.fileName()});
    }
};

std::unique_ptr<Home> sqliteHome()
{
    auto home = std::make_unique<Home>();
    db::schema::layoutAppDir(home->path() + QLatin1Char('/'));
    home->set = QString::fromUtf8(db::schema::kDefaultAccountSet);
    {
        auto db = db::Database::openSqlite(home->path() + QStringLiteral("/data/") + home->set + QStringLiteral(".db"));
        db::schema::SampleSizes sizes;
        sizes.goods = 100;
        sizes.partners = 10;
        sizes.lines = 10;
        db::schema::generateSampleData(*db, sizes);
    }
    home->prepare(true);
    return home;
}

// The SQLite home's set copied to the server, with a home of its own that says so.
struct ServerHome {
    std::unique_ptr<Home> home;
    db::PgOptions server;

    ~ServerHome()
    {
        if (!home) return;
        db::Database::openPostgres(server)->exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(home->set));
        db::PgOptions catalog = server;
        catalog.database = QString::fromLatin1(db::schema::kServerCatalog);
        db::Database::openPostgres(catalog)->exec(QStringLiteral("DELETE FROM MultiDBTable WHERE DBName = :sName"),
                                                  {{QStringLiteral("sName"), home->set}});
    }
};

// The home's SysSet.ini names the server at `port`.
void pointAtServer(const Home& home, const db::PgOptions& server, int port)
{
    QFile ini(home.dir.filePath(QStringLiteral("SysSet.ini")));
    if (!ini.open(QIODevice::WriteOnly)) qFatal("cannot write SysSet.ini");
    ini.write(QStringLiteral("[SysSet]\nDBType=929\n[Servercfg]\nLinkFlag=1\nServerIP=%1\nServerPort=%2\nLoginNetName=%3\nSSLMode=%4\n")
                  .arg(server.host)
                  .arg(port)
                  .arg(server.user, server.sslMode.isEmpty() ? QStringLiteral("prefer") : server.sslMode)
                  .toUtf8());
}

std::unique_ptr<ServerHome> serverHome(const Home& local)
{
    auto s = std::make_unique<ServerHome>();
    s->server = db::pgOptionsFromConnInfo(qEnvironmentVariable("KORVELTA_TEST_PG"));
    if (!db::Database::openPostgres(s->server)->exists(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"),
                                                       {{QStringLiteral("n"), QString::fromLatin1(db::schema::kServerCatalog)}})) {
        try {
            db::schema::createServerCatalog(s->server);
        } catch (const db::DbError&) {
            // Another program made it meanwhile.
        }
    }
    auto home = std::make_unique<Home>();
    home->set = QStringLiteral("kvbench_bill10_%1").arg(QCoreApplication::applicationPid());
    db::schema::layoutAppDir(home->path() + QLatin1Char('/'));
    admin::moveSetToServer(local.path() + QStringLiteral("/data/") + local.set + QStringLiteral(".db"), s->server, home->set);
    s->home = std::move(home);
    pointAtServer(*s->home, s->server, s->server.port);
    s->home->prepare(false);
    return s;
}

// A session pooler in front of the server on a port of its own; stopped with the object.
struct Pooler {
    QTemporaryDir dir;
    QProcess process;
    int port = 0;

    ~Pooler()
    {
        process.terminate();
        if (!process.waitForFinished(5000)) process.kill();
    }
};

int freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) qFatal("no free port");
    return probe.serverPort();
}

// PgBouncer in session mode, when installed; the server's processes outlive the calls and
// DISCARD ALL gives each call a clean session.
std::unique_ptr<Pooler> startPooler(const db::PgOptions& server)
{
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("pgbouncer"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    if (exe.isEmpty()) return {};
    auto p = std::make_unique<Pooler>();
    p->port = freePort();
    const QString d = p->dir.path();
    QFile users(d + QStringLiteral("/users.txt"));
    if (!users.open(QIODevice::WriteOnly)) qFatal("cannot write the pooler's users");
    users.write(QStringLiteral("\"%1\" \"\"\n").arg(server.user).toUtf8());
    users.close();
    QFile ini(d + QStringLiteral("/pgbouncer.ini"));
    if (!ini.open(QIODevice::WriteOnly)) qFatal("cannot write the pooler's settings");
    ini.write(QStringLiteral("[databases]\n* = host=%1 port=%2\n[pgbouncer]\nlisten_addr = 127.0.0.1\nlisten_port = %3\n"
                             "unix_socket_dir =\nauth_type = trust\nauth_file = %4/users.txt\npool_mode = session\n"
                             "server_reset_query = DISCARD ALL\nmax_client_conn = 200\ndefault_pool_size = 20\n"
                             "logfile = %4/pgbouncer.log\npidfile = %4/pgbouncer.pid\n")
                  .arg(server.host)
                  .arg(server.port)
                  .arg(p->port)
                  .arg(d)
                  .toUtf8());
    ini.close();
    // Nothing reads the pooler's output while the runs are timed: it logs to its file only,
    // as a full pipe would stop it.
    p->process.setStandardOutputFile(QProcess::nullDevice());
    p->process.setStandardErrorFile(QProcess::nullDevice());
    // The pooler refuses to run as root: it runs as the server's own user then.
    if (geteuid() == 0) {
        QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("postgres"), d});
        p->process.start(QStringLiteral("runuser"), {QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), exe, QStringLiteral("-q"), ini.fileName()});
    } else {
        p->process.start(exe, {QStringLiteral("-q"), ini.fileName()});
    }
    for (int i = 0; i < 100; ++i) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(p->port));
        if (probe.waitForConnected(100)) return p;
        if (p->process.state() == QProcess::NotRunning) break;
        QThread::msleep(100);
    }
    qWarning("pgbouncer did not start; see %s/pgbouncer.log", qPrintable(d));
    p->dir.setAutoRemove(false);
    return {};
}

// A home of its own for the server's set, reached through the pooler.
std::unique_ptr<Home> pooledHome(const ServerHome& server, const Pooler& pooler)
{
    auto home = std::make_unique<Home>();
    home->set = server.home->set;
    db::schema::layoutAppDir(home->path() + QLatin1Char('/'));
    db::PgOptions through = server.server;
    through.host = QStringLiteral("127.0.0.1");
    pointAtServer(*home, through, pooler.port);
    home->prepare(false);
    return home;
}

void timeRuns(benchmark::State& state, const QStringList& args, const QProcessEnvironment& env)
{
    double cpu = 0;
    for (auto _ : state) {
        const Run r = spawnTimed(args, env);
        state.SetIterationTime(r.seconds);
        cpu += r.cpuSeconds;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
    double load[1] = {0};
    if (getloadavg(load, 1) == 1) state.counters["load1"] = load[0];
}

void registerBills(const std::string& engine, const Home& home, const QString& bill)
{
    const QStringList args{QStringLiteral("--home"), home.path(), QStringLiteral("--set"), home.set, QStringLiteral("bill"),
                           QStringLiteral("create"), bill};
    QProcessEnvironment token = home.env;
    token.insert(QStringLiteral("KORVELTA_TOKEN"), home.token);
    const QProcessEnvironment password = home.env;
    for (const auto& [how, env] : {std::pair{"token", token}, std::pair{"password", password}})
        benchmark::RegisterBenchmark(("BM_Bill10/" + engine + "/" + how).c_str(),
                                     [args, env](benchmark::State& s) { timeRuns(s, args, env); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(20);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir scratch;
    const QString bill = scratch.filePath(QStringLiteral("bill.json"));
    {
        QFile f(bill);
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write the bill");
        QByteArray b = R"({"kind":"CKJH","UnitCode":"K00001","CKid":1,"JhMan":"王五","lines":[)";
        for (int l = 0; l < 10; ++l)
            b += (l ? "," : "") + QStringLiteral(R"({"SpCode":"S%1","SpQty":%2,"SpPrice":"%3.50"})")
                                      .arg(l + 1, 5, 10, QLatin1Char('0'))
                                      .arg(1 + l)
                                      .arg(2 + l)
                                      .toUtf8();
        f.write(b + "]}\n");
    }
    const auto local = sqliteHome();
    std::unique_ptr<ServerHome> server;
    if (!qEnvironmentVariableIsEmpty("KORVELTA_TEST_PG")) server = serverHome(*local);
    // Stopped before the server's set is dropped.
    std::unique_ptr<Pooler> pooler;
    std::unique_ptr<Home> pooled;
    if (server && (pooler = startPooler(server->server))) pooled = pooledHome(*server, *pooler);

    const QProcessEnvironment plain = baseEnvironment(scratch.filePath(QStringLiteral("config")));
    benchmark::RegisterBenchmark("BM_Version", [plain](benchmark::State& s) { timeRuns(s, {QStringLiteral("--version")}, plain); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(20);
    registerBills("SQLite", *local, bill);
    if (server) registerBills("PostgreSQL", *server->home, bill);
    if (pooled) registerBills("PostgreSQL+pooler", *pooled, bill);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
