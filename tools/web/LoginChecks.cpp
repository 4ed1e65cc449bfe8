/*
 * Runs phone-login password checks on worker threads that the first submit starts, with all jobs
 * queued in one deque under one mutex and at most maxWaiting of them waiting. A worker takes the
 * first waiting job whose code is not busy, marks that code busy, and checks it outside the lock
 * on its own database connection, which it opens on first use. The outcome is posted back to this
 * object's thread. The destructor sets m_stopping, wakes every worker and joins them.
 */
#include "LoginChecks.h"

#include <QMetaObject>
#include <algorithm>

namespace kv::web {

// qMax clamps both counts to at least one, so passing zero or a negative number still gives one
// worker and room for one waiting check.
LoginChecks::LoginChecks(Open open, int workers, int maxWaiting)
    : m_open(std::move(open)), m_workers(qMax(1, workers)), m_maxWaiting(qMax(1, maxWaiting))
{
}

LoginChecks::~LoginChecks()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // A worker that is in the middle of a check finishes it before it sees m_stopping, because the
    // flag is only read at the top of its loop with the lock held.
    for (std::thread& t : m_threads) t.join();
    // Answers already posted to this object are dropped with it.
}

bool LoginChecks::submit(const QString& code, const QString& password, Done done)
{
    {
        const std::lock_guard lock(m_mutex);
        if (int(m_waiting.size()) >= m_maxWaiting) return false;
        m_waiting.push_back({code, password, std::move(done)});
        if (m_threads.empty())
            for (int i = 0; i < m_workers; ++i) m_threads.emplace_back([this] { work(); });
    }
    m_wake.notify_one();
    return true;
}

void LoginChecks::work()
{
    std::unique_ptr<db::Database> db;
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_stopping) break;
        // Keys are trimmed and lower-cased, so " ABC" and "abc" count as one code and are never
        // checked at the same time.
        const auto job = std::find_if(m_waiting.begin(), m_waiting.end(), [this](const Job& j) { return !m_busy.contains(keyOf(j.code)); });
        if (job == m_waiting.end()) {
            m_wake.wait(lock);
            continue;
        }
        Job j = std::move(*job);
        m_waiting.erase(job);
        const QString key = keyOf(j.code);
        m_busy.insert(key);
        lock.unlock();

        Outcome o;
        try {
            if (!db) db = m_open();
            o.refusal = phoneLogin(*db, j.code, j.password, &o.op);
        } catch (const std::exception& e) {
            const auto* dbError = dynamic_cast<const db::DbError*>(&e);
            o.error = dbError ? dbError->message() : QString::fromUtf8(e.what());
            db.reset(); // opened again for the next check
        }
        j.password.clear();
        // A queued call runs done on this object's thread; the outcome is captured by value.
        QMetaObject::invokeMethod(this, [done = std::move(j.done), o] { done(o); }, Qt::QueuedConnection);

        lock.lock();
        m_busy.remove(key);
        // A check of the same code may wait for this one.
        m_wake.notify_all();
    }
    lock.unlock();
    db.reset(); // closed in the thread that opened it
}

} // namespace kv::web
