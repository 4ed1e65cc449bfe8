/*
 * Describes the system log for the query grid and also reads it directly. sysLogQuery builds its
 * descriptor once, on the first call. sysLogConditions turns a period and an operator name into
 * filters for that descriptor. sysLogRows reads SysLog for a period, and operatorNames lists the
 * names offered for the operator filter.
 */
#include "admin/SysLogQuery.h"

#include "db/Database.h"

namespace kv::admin {

const queries::QueryDescriptor& sysLogQuery()
{
    static const queries::QueryDescriptor d = [] {
        queries::QueryDescriptor q;
        q.select = QStringLiteral("SELECT iID, dDate, sUserName, sNote FROM SysLog");
        q.columns = {
            {QStringLiteral("iID"), QStringLiteral("iID"), grid::ColumnKind::Integer, false},
            {QStringLiteral("dDate"), QStringLiteral("时间"), grid::ColumnKind::DateTime},
            {QStringLiteral("sUserName"), QStringLiteral("操作员"), grid::ColumnKind::Text},
            {QStringLiteral("sNote"), QStringLiteral("内容"), grid::ColumnKind::Text},
        };
        // In time order; the time's own index reads a period in that order and stops after
        // the first page, even on a million rows (iID, SQLite's row key, settles ties).
        q.tieBreak = {QStringLiteral("dDate"), QStringLiteral("iID")};
        return q;
    }();
    return d;
}

QSqlQuery sysLogRows(db::Database& db, const QDate& from, const QDate& to)
{
    QString sql = QStringLiteral("SELECT iID, dDate, sUserName, sNote FROM SysLog WHERE 1=1");
    db::Params params;
    if (from.isValid()) {
        sql += QStringLiteral(" AND dDate >= :dFrom");
        // With no valid `from` there is no lower bound.
        params.insert(QStringLiteral("dFrom"), QDateTime(from, QTime(0, 0)));
    }
    if (to.isValid()) {
        sql += QStringLiteral(" AND dDate < :dTo");
        // The upper bound is the start of the next day and is exclusive: to = 5 March gives dDate
        // < 6 March 00:00, so every time on 5 March is kept.
        params.insert(QStringLiteral("dTo"), QDateTime(to.addDays(1), QTime(0, 0)));
    }
    // The rows come in iID order, not time order as in the descriptor.
    return db.cursor(sql + QStringLiteral(" ORDER BY iID"), params);
}

queries::Conditions sysLogConditions(const QDate& from, const QDate& to, const QString& userName)
{
    queries::Conditions c;
    c.period(QStringLiteral("dDate"), from, to);
    // A blank or all-space name adds no filter; otherwise the trimmed name must match exactly.
    if (!userName.trimmed().isEmpty()) c.equals(QStringLiteral("sUserName"), userName.trimmed());
    return c;
}

QStringList operatorNames(db::Database& db)
{
    QStringList out;
    // The names are ordered by UserCode, not by name.
    for (const db::Row& r : db.rows(QStringLiteral("SELECT UserName FROM ZlUserInfo ORDER BY UserCode"))) out << r.text(QStringLiteral("UserName"));
    return out;
}

} // namespace kv::admin
