#pragma once
// A fresh account set for a benchmark program: a SQLite file in a temporary folder, or a
// database of its own on the server KORVELTA_TEST_PG names, dropped again at the end.
#include "db/PgConnInfo.h"
#include "session/Tdm.h"
#include "db/schema/Schema.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

namespace kv::bench {

struct BenchEnv {
    QTemporaryDir dir;
    std::unique_ptr<Tdm> tdm;
    std::optional<db::PgOptions> admin;
    QString pgDatabase;

    ~BenchEnv()
    {
        tdm.reset();
        if (admin) db::Database::openPostgres(*admin)->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgDatabase));
    }
};

// The account-set schema on the engine; `name` tells the server databases of the programs apart.
inline std::unique_ptr<BenchEnv> openBenchEnv(db::Engine engine, const QString& name)
{
    auto env = std::make_unique<BenchEnv>();
    const QString app = env->dir.path() + QLatin1Char('/');
    env->tdm = std::make_unique<Tdm>(app, app + QStringLiteral("credentials.ini"));
    if (engine == db::Engine::SQLite) {
        env->tdm->setConnection(db::Database::openSqlite(app + QStringLiteral("bench.db"), db::Database::OpenMode::Create));
    } else {
        env->admin = db::pgOptionsFromConnInfo(qEnvironmentVariable("KORVELTA_TEST_PG"));
        env->pgDatabase = QStringLiteral("kvbench_%1_%2").arg(name).arg(QCoreApplication::applicationPid());
        db::Database::openPostgres(*env->admin)->exec(QStringLiteral("CREATE DATABASE %1").arg(env->pgDatabase));
        db::PgOptions o = *env->admin;
        o.database = env->pgDatabase;
        env->tdm->setConnection(db::Database::openPostgres(o));
    }
    db::schema::createAccountSet(env->tdm->con());
    return env;
}

// The main program of a benchmark: an account set made by make(engine) on SQLite, and on
// PostgreSQL when KORVELTA_TEST_PG names a server; registerOn(engineName, tdm) adds its cases.
template <typename Make, typename Register>
int runOnBothEngines(int argc, char** argv, Make make, Register registerOn)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::vector<std::unique_ptr<BenchEnv>> envs;
    envs.push_back(make(db::Engine::SQLite));
    registerOn("SQLite", *envs.back()->tdm);
    if (!qEnvironmentVariableIsEmpty("KORVELTA_TEST_PG")) {
        envs.push_back(make(db::Engine::PostgreSQL));
        registerOn("PostgreSQL", *envs.back()->tdm);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace kv::bench
