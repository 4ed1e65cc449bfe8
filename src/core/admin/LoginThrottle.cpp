#include "admin/LoginThrottle.h"

#include "app/AppContext.h"
#include "db/schema/TableDef.h"

#include <QMutex>
#include <QSet>
#include <algorithm>

namespace kv::admin {

namespace {

const QString kTable = QStringLiteral("ZlLoginFail");

// Account sets made before the count was kept get its table when it is first needed;
// once per connection.
void ensureTable(db::Database& db)
{
    static QSet<QString> ensured;
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    if (ensured.contains(db.connectionName())) return;
    const db::schema::TableDef* t = db::schema::findTable(kTable);
    for (QString sql : db::schema::createStatements(*t, db.dialect())) {
        sql.replace(QStringLiteral("CREATE TABLE "), QStringLiteral("CREATE TABLE IF NOT EXISTS "));
        sql.replace(QStringLiteral("INDEX "), QStringLiteral("INDEX IF NOT EXISTS "));
        db.exec(sql);
    }
    ensured.insert(db.connectionName());
}

db::Params keyOf(const QString& code) { return {{QStringLiteral("sCode"), code.trimmed().toLower()}}; }

} // namespace

int lockedSeconds(db::Database& db, const QString& code)
{
    ensureTable(db);
    const auto row = db.firstRow(QStringLiteral("SELECT LockedUntil FROM ZlLoginFail WHERE UserCode=:sCode"), keyOf(code));
    if (!row) return 0;
    const QDateTime until = row->dateTime(QStringLiteral("LockedUntil"));
    if (!until.isValid()) return 0;
    const qint64 left = app::Clock::now().secsTo(until);
    return left > 0 ? int(std::min<qint64>(left, 24 * 3600)) : 0;
}

void recordLoginFailure(db::Database& db, const QString& code)
{
    ensureTable(db);
    db::Transaction tx(db);
    const db::Params key = keyOf(code);
    if (db.exec(QStringLiteral("UPDATE ZlLoginFail SET Failures=Failures+1 WHERE UserCode=:sCode"), key) == 0)
        db.exec(QStringLiteral("INSERT INTO ZlLoginFail (UserCode, Failures) VALUES (:sCode, 1)"), key);
    const int failures = db.scalar(QStringLiteral("SELECT Failures FROM ZlLoginFail WHERE UserCode=:sCode"), key).toInt();
    if (failures >= kFreeAttempts) {
        const int steps = std::min(failures - kFreeAttempts, 5);
        const int seconds = std::min(30 << steps, 900);
        db::Params p = key;
        p.insert(QStringLiteral("dUntil"), app::Clock::now().addSecs(seconds));
        db.exec(QStringLiteral("UPDATE ZlLoginFail SET LockedUntil=:dUntil WHERE UserCode=:sCode"), p);
    }
    tx.commit();
}

void clearLoginFailures(db::Database& db, const QString& code)
{
    ensureTable(db);
    db.exec(QStringLiteral("DELETE FROM ZlLoginFail WHERE UserCode=:sCode"), keyOf(code));
}

QString lockedOutText(int seconds)
{
    return QStringLiteral("登陆失败次数过多，请于%1秒后再试。").arg(seconds);
}

} // namespace kv::admin
