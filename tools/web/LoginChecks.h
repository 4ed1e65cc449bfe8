#pragma once
#include "web/PhoneAccess.h"

#include "db/Database.h"

#include <QObject>
#include <QSet>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kv::web {

// The phone logins' password checks, away from the thread that serves the pages: each
// costs an Argon2 hash (some 90 ms of CPU and 64 MiB), so fifty phones logging in at once
// would otherwise hold every page back for seconds. A few worker threads, each with its
// own writing connection (a connection belongs to the thread that opened it), bound the
// memory; checks of one operator code run one after the other, so the lock-out counts
// every failure before the next attempt is judged, exactly as when they ran in turn.
class LoginChecks : public QObject {
public:
    struct Outcome {
        admin::Check<PhoneLoginField> refusal;
        app::OperatorInfo op;  // the operator when the login succeeded
        QString error;         // the check could not be made (the database failed)
    };
    using Done = std::function<void(const Outcome&)>;
    using Open = std::function<std::unique_ptr<db::Database>()>;

    // open() makes a worker's connection, in the worker's thread.
    LoginChecks(Open open, int workers, int maxWaiting);
    ~LoginChecks() override;

    // Checks the login on a worker; done runs on this object's thread. False, with done
    // never called, when maxWaiting checks are already waiting.
    bool submit(const QString& code, const QString& password, Done done);

private:
    struct Job {
        QString code, password;
        Done done;
    };
    static QString keyOf(const QString& code) { return code.trimmed().toLower(); }
    void work();

    const Open m_open;
    const int m_workers;
    const int m_maxWaiting;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_waiting;
    QSet<QString> m_busy; // codes being checked now
    bool m_stopping = false;
    std::vector<std::thread> m_threads; // started with the first check
};

} // namespace kv::web
