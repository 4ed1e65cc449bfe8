#include "admin/LoginThrottle.h"

#include "app/AppContext.h"

#include <algorithm>
#include <cmath>

namespace kv::admin {

namespace {

// The table belongs to the schema (made with the set, added by its upgrade): a login
// never changes the schema, which a server login of the data rights only may not do.

// PostgreSQL keeps the lock's end in the server's time, as UTC so that sessions set to
// other time zones read the same lock.
const QString kServerNow = QStringLiteral("(now() AT TIME ZONE 'UTC')");

db::Params keyOf(const QString& code) { return {{QStringLiteral("sCode"), code.trimmed().toLower()}}; }

int lockSecondsFor(int failures)
{
    const int steps = std::min(failures - kFreeAttempts, 5);
    return std::min(30 << steps, kLongestLockSeconds);
}

} // namespace

int lockedSeconds(db::Database& db, const QString& code)
{
    qint64 left = 0;
    if (db.isSqlite()) {
        const auto row = db.firstRow(QStringLiteral("SELECT LockedUntil FROM ZlLoginFail WHERE UserCode=:sCode"), keyOf(code));
        if (!row) return 0;
        const QDateTime until = row->dateTime(QStringLiteral("LockedUntil"));
        if (!until.isValid()) return 0;
        left = app::Clock::now().secsTo(until);
    } else {
        const QVariant v = db.scalar(QStringLiteral("SELECT CEIL(EXTRACT(EPOCH FROM LockedUntil - %1)) FROM ZlLoginFail "
                                                    "WHERE UserCode=:sCode").arg(kServerNow),
                                     keyOf(code));
        if (v.isNull()) return 0;
        left = qint64(std::llround(v.toDouble()));
    }
    // No failure earns a longer lock: one that ends later was set by a clock that was wrong.
    return left > 0 && left <= kLongestLockSeconds ? int(left) : 0;
}

void recordLoginFailure(db::Database& db, const QString& code)
{
    db::Transaction tx(db);
    const db::Params key = keyOf(code);
    if (db.exec(QStringLiteral("UPDATE ZlLoginFail SET Failures=Failures+1 WHERE UserCode=:sCode"), key) == 0)
        db.exec(QStringLiteral("INSERT INTO ZlLoginFail (UserCode, Failures) VALUES (:sCode, 1)"), key);
    const int failures = db.scalar(QStringLiteral("SELECT Failures FROM ZlLoginFail WHERE UserCode=:sCode"), key).toInt();
    if (failures >= kFreeAttempts) {
        db::Params p = key;
        const int seconds = lockSecondsFor(failures);
        if (db.isSqlite()) {
            p.insert(QStringLiteral("dUntil"), app::Clock::now().addSecs(seconds));
            db.exec(QStringLiteral("UPDATE ZlLoginFail SET LockedUntil=:dUntil WHERE UserCode=:sCode"), p);
        } else {
            p.insert(QStringLiteral("iSeconds"), seconds);
            db.exec(QStringLiteral("UPDATE ZlLoginFail SET LockedUntil=%1 + make_interval(secs => :iSeconds) "
                                   "WHERE UserCode=:sCode").arg(kServerNow),
                    p);
        }
    }
    tx.commit();
}

void clearLoginFailures(db::Database& db, const QString& code)
{
    db.exec(QStringLiteral("DELETE FROM ZlLoginFail WHERE UserCode=:sCode"), keyOf(code));
}

QString lockedOutText(int seconds)
{
    return QStringLiteral("登陆失败次数过多，请于%1秒后再试。").arg(seconds);
}

} // namespace kv::admin
