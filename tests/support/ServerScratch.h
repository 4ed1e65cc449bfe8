#pragma once
#include "DbFixture.h"
#include "db/schema/Schema.h"

#include <QCoreApplication>
#include <QRandomGenerator>

namespace kv::test {

// Names for the databases a test makes on the test server, all dropped when the test
// ends, however it ends.
struct ServerScratch {
    explicit ServerScratch(db::PgOptions s) : m_server(std::move(s)) {}

    db::PgOptions m_server;
    QStringList m_made;
    QString m_tag = QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->bounded(1000000));

    QString name(const QString& prefix)
    {
        const QString n = prefix + m_tag;
        m_made << n;
        return n;
    }
    std::unique_ptr<db::Database> open(const QString& database) const
    {
        db::PgOptions o = m_server;
        o.database = database;
        return db::Database::openPostgres(o);
    }
    ~ServerScratch()
    {
        try {
            auto db = db::Database::openPostgres(m_server);
            for (const QString& n : m_made)
                db->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db::schema::quoteIdentifier(n)));
        } catch (const db::DbError&) {
        }
    }
};

} // namespace kv::test

// Declares `var`, the test server; fails where the suite requires one, skips elsewhere.
#define KV_TEST_SERVER_OR_SKIP(var)                                                                \
    auto var##Options = ::kv::test::testServer();                                                  \
    if (!var##Options) {                                                                           \
        if (qEnvironmentVariableIntValue("KORVELTA_REQUIRE_PG") == 1) FAIL() << "KORVELTA_TEST_PG is not set"; \
        GTEST_SKIP() << "no PostgreSQL test server (KORVELTA_TEST_PG)";                            \
    }                                                                                              \
    ::kv::test::ServerScratch var{*var##Options}
