#pragma once
#include "app/AppContext.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

namespace kv::web {

// The logged-in phones, kept by the server only: the browser holds a random id and nothing
// else. A session ends after idleSeconds without a request and absoluteSeconds after its
// login, whichever comes first; the times are the caller's, so tests move them.
class PhoneSessions {
public:
    struct Limits {
        int idleSeconds = 15 * 60;
        int absoluteSeconds = 8 * 60 * 60;
        int maxSessions = 1000;
    };
    PhoneSessions() = default;
    explicit PhoneSessions(const Limits& limits) : m_limits(limits) {}

    // A new session: 256 random bits from the system's generator, as 64 hexadecimal digits.
    // Ended sessions are dropped first; past maxSessions the one idle longest goes.
    QString open(const app::OperatorInfo& op, const QDateTime& now);
    // The operator of a live session, which the request keeps alive; nullopt for an
    // unknown or ended one (an ended one is forgotten).
    std::optional<app::OperatorInfo> touch(const QString& id, const QDateTime& now);
    void close(const QString& id);
    int size() const { return int(m_sessions.size()); }
    const Limits& limits() const { return m_limits; }

    // What a cookie may carry as an id: exactly 64 lowercase hexadecimal digits.
    static bool isWellFormed(const QString& id);

private:
    struct Session {
        app::OperatorInfo op;
        QDateTime started;
        QDateTime lastSeen;
    };
    bool ended(const Session& s, const QDateTime& now) const;
    void dropEnded(const QDateTime& now);

    Limits m_limits;
    QHash<QString, Session> m_sessions;
};

} // namespace kv::web
