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
    QTemporaryDir m_dir;
    std::unique_ptr<Tdm> m_tdm;
    std::optional<db::PgOptions> m_admin;
    QString m_pgDatabase;

    ~BenchEnv()
    {
        m_tdm.reset();
        if (m_admin) db::Database::openPostgres(*m_admin)->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDatabase));
    }
};

// The account-set schema on the engine; `name` tells the server databases of the programs apart.
inline std::unique_ptr<BenchEnv> openBenchEnv(db::Engine engine, const QString& name)
{
    auto env = std::make_unique<BenchEnv>();
    const QString app = env->m_dir.path() + QLatin1Char('/');
    env->m_tdm = std::make_unique<Tdm>(app, app + QStringLiteral("credentials.ini"));
    if (engine == db::Engine::SQLite) {
        env->m_tdm->setConnection(db::Database::openSqlite(app + QStringLiteral("bench.db"), db::Database::OpenMode::Create));
    } else {
        env->m_admin = db::pgOptionsFromConnInfo(qEnvironmentVariable("KORVELTA_TEST_PG"));
        env->m_pgDatabase = QStringLiteral("kvbench_%1_%2").arg(name).arg(QCoreApplication::applicationPid());
        db::Database::openPostgres(*env->m_admin)->exec(QStringLiteral("CREATE DATABASE %1").arg(env->m_pgDatabase));
        db::PgOptions o = *env->m_admin;
        o.database = env->m_pgDatabase;
        env->m_tdm->setConnection(db::Database::openPostgres(o));
    }
    db::schema::createAccountSet(env->m_tdm->con());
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
    registerOn("SQLite", *envs.back()->m_tdm);
    if (!qEnvironmentVariableIsEmpty("KORVELTA_TEST_PG")) {
        envs.push_back(make(db::Engine::PostgreSQL));
        registerOn("PostgreSQL", *envs.back()->m_tdm);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace kv::bench
