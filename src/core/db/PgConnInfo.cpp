/*
 * Splits a libpq-style connection string on spaces into key=value words and fills PgOptions from
 * the five keys it recognises; testServerFromEnvironment feeds it the test variable's text.
 */
#include "db/PgConnInfo.h"

namespace kv::db {

PgOptions pgOptionsFromConnInfo(const QString& connInfo)
{
    PgOptions o;
    for (const QString& part : connInfo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString k = part.section(QLatin1Char('='), 0, 0);
        // Everything after the first '=' is the value, so "password=a=b" gives "a=b". A word with
        // no '=' gives an empty value.
        const QString v = part.section(QLatin1Char('='), 1);
        if (k == QLatin1String("host")) o.host = v;
        else if (k == QLatin1String("port")) o.port = v.toInt();
        else if (k == QLatin1String("user")) o.user = v;
        else if (k == QLatin1String("password")) o.password = v;
        else if (k == QLatin1String("dbname")) o.database = v;
    }
    if (o.database.isEmpty()) o.database = QStringLiteral("postgres");
    return o;
}

std::optional<PgOptions> testServerFromEnvironment()
{
    const QString connInfo = qEnvironmentVariable("KORVELTA_TEST_PG");
    if (connInfo.isEmpty()) return std::nullopt;
    return pgOptionsFromConnInfo(connInfo);
}

} // namespace kv::db
