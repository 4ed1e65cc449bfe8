#pragma once
#include "db/Database.h"
#include "session/Tdm.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace kv::test {

// PostgreSQL server given by KORVELTA_TEST_PG ("host=... port=... user=..."); nullopt
// when unset. scripts/test always sets it and KORVELTA_REQUIRE_PG=1, so there a missing
// server fails the suites instead of skipping them.
std::optional<db::PgOptions> testServer();

// A fresh, empty database on the engine: a new file on SQLite, a new schema on
// PostgreSQL (one database per test program, emptied before each test).
std::unique_ptr<db::Database> openFreshDatabase(db::Engine engine, const QString& dir);
// A second connection to the same database (concurrency tests).
std::unique_ptr<db::Database> openSameDatabase(const db::Database& db);

// Runs each test on both engines: TEST_P(MyTest, ...) with INSTANTIATE_ON_BOTH_ENGINES(MyTest).
// The database holds the whole account-set schema unless withSchema() is overridden.
class DbTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual bool withSchema() const { return true; }

    db::Database& db() { return m_tdm->con(); }
    db::Engine engine() const { return GetParam(); }

    QTemporaryDir m_dir;             // the application directory of the test
    std::unique_ptr<Tdm> m_tdm;      // settings loaded, connection open
};

// Same, without the account-set schema.
class EmptyDbTest : public DbTest {
protected:
    bool withSchema() const override { return false; }
};

std::string engineName(const ::testing::TestParamInfo<db::Engine>& info);

} // namespace kv::test

#define INSTANTIATE_ON_BOTH_ENGINES(Suite) \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(::kv::db::Engine::SQLite, ::kv::db::Engine::PostgreSQL), ::kv::test::engineName)
