#pragma once
// Tells a test when a connection has begun to wait for a lock another connection holds, so
// the holder lets go exactly then instead of after a guessed pause. On PostgreSQL the
// server shows the waiting session; on SQLite the connection's busy handler is asked, and
// keeps retrying as the connection's own busy timeout would.
#include "DbFixture.h"
#include "db/SqliteHandle.h"

#include <QDeadlineTimer>
#include <QThread>
#include <atomic>

namespace kv::test {

class LockWaitProbe {
public:
    // Made in the thread of `waiter`, before it asks for the lock.
    explicit LockWaitProbe(db::Database& waiter) : m_location(waiter.location())
    {
        if (waiter.isSqlite()) {
            m_sqlite = db::sqliteHandle(waiter);
            m_busyTimeoutMs = waiter.scalar(QStringLiteral("PRAGMA busy_timeout")).toInt();
            sqlite3_busy_handler(m_sqlite, &LockWaitProbe::busy, this);
        } else {
            m_pid = waiter.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        }
    }
    ~LockWaitProbe()
    {
        if (m_sqlite) sqlite3_busy_timeout(m_sqlite, m_busyTimeoutMs);
    }
    LockWaitProbe(const LockWaitProbe&) = delete;
    LockWaitProbe& operator=(const LockWaitProbe&) = delete;

    // From any thread: true once the waiter waits for a lock; false when it did not within
    // the time.
    bool waitUntilWaiting(int timeoutMs = 20000) const
    {
        const QDeadlineTimer deadline(timeoutMs);
        std::unique_ptr<db::Database> server;
        if (!m_sqlite) {
            db::PgOptions o = *testServer();
            o.database = m_location;
            server = db::Database::openPostgres(o);
        }
        while (!deadline.hasExpired()) {
            // Each statement runs in a transaction of its own, so it sees the sessions as they are now.
            if (m_sqlite ? m_busy.load()
                         : server->exists(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid=:p AND wait_event_type='Lock'"),
                                          {{QStringLiteral("p"), m_pid}}))
                return true;
            QThread::msleep(2);
        }
        return false;
    }

private:
    static int busy(void* self, int attempts)
    {
        auto* probe = static_cast<LockWaitProbe*>(self);
        probe->m_busy = true;
        if (attempts * kRetryMs >= probe->m_busyTimeoutMs) return 0;
        sqlite3_sleep(kRetryMs);
        return 1;
    }

    static constexpr int kRetryMs = 5;
    QString m_location;
    sqlite3* m_sqlite = nullptr;
    int m_busyTimeoutMs = 0;
    std::atomic<bool> m_busy{false};
    int m_pid = 0;
};

} // namespace kv::test
