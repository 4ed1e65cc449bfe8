/*
 * Sets up the data module with a directory that always ends in a slash, refuses access when no
 * connection is open, and reloads the company and settings values into memory.
 */
#include "session/Tdm.h"

#include "session/CompanyRow.h"

namespace kv {

namespace {
QString withSlash(QString d)
{
    if (!d.endsWith(QLatin1Char('/'))) d += QLatin1Char('/');
    return d;
}
} // namespace

// withSlash is applied to each use, so appDir and the SysSet.ini path agree whether or not dir
// ended in a slash.
Tdm::Tdm(QString dir, QString credentialsPath)
    : settings(withSlash(dir), withSlash(dir) + QStringLiteral("SysSet.ini"), std::move(credentialsPath)),
      appDir(withSlash(dir))
{
    helpFile = appDir + QStringLiteral("manual/index.html");
}

Tdm::~Tdm() = default;

db::Database& Tdm::con() const
{
    if (!connection) throw db::DbError(QStringLiteral("数据库未连接"));
    return *connection;
}

void Tdm::InitVar()
{
    // Cleared first, so a set with no company row keeps nothing from the set opened before.
    company = {};
    // The same row the settings window saves.
    if (const auto r = admin::firstCompanyRow(con())) company = {r->name, r->addr, r->phone, r->fax, r->man, r->email};
    settings.load();
    // GetIME reads the settings, so it must follow load().
    ime = GetIME();
}

} // namespace kv
