/*
 * Keeps the table of phone sessions in memory, keyed by random hexadecimal ids. open prunes ended
 * sessions, evicts the longest idle ones past the cap, then inserts. touch checks a session's age
 * and refreshes lastSeen. close forgets an id.
 */
#include "web/PhoneSessions.h"

#include <QRandomGenerator>

namespace kv::web {

bool PhoneSessions::isWellFormed(const QString& id)
{
    // toHex writes lowercase, so uppercase digits never match an issued id.
    if (id.size() != 64) return false;
    for (QChar c : id)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')))) return false;
    return true;
}

bool PhoneSessions::ended(const Session& s, const QDateTime& now) const
{
    // The limits are inclusive. With idle 900, a session last seen at 10:00:00 ends at 10:15:00.
    return s.lastSeen.secsTo(now) >= m_limits.idleSeconds || s.started.secsTo(now) >= m_limits.absoluteSeconds
        || now < s.started; // a clock set back: the session's age is unknown
}

void PhoneSessions::dropEnded(const QDateTime& now)
{
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (ended(*it, now)) it = m_sessions.erase(it);
        else ++it;
    }
}

QString PhoneSessions::open(const app::OperatorInfo& op, const QDateTime& now)
{
    dropEnded(now);
    // Each eviction scans for the smallest lastSeen.
    while (m_sessions.size() >= m_limits.maxSessions) {
        auto oldest = m_sessions.begin();
        for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it)
            if (it->lastSeen < oldest->lastSeen) oldest = it;
        m_sessions.erase(oldest);
    }
    // 8 words × 32 bits gives 32 bytes, which is the 64 hex digits isWellFormed expects.
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    const QString id = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
    m_sessions.insert(id, {op, now, now});
    return id;
}

std::optional<app::OperatorInfo> PhoneSessions::touch(const QString& id, const QDateTime& now)
{
    auto it = m_sessions.find(id);
    if (it == m_sessions.end()) return std::nullopt;
    // An ended session is erased on touch, so a later request with its id finds nothing.
    if (ended(*it, now)) {
        m_sessions.erase(it);
        return std::nullopt;
    }
    it->lastSeen = now;
    return it->op;
}

void PhoneSessions::close(const QString& id) { m_sessions.remove(id); }

} // namespace kv::web
