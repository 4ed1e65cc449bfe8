/*
 * Sets up the data module's paths from the application directory, returns the shared connection or
 * throws when there is none, and reloads company information, settings and the IME value in
 * InitVar.
 */
#include "db/Tdm.h"

namespace kv {

namespace {
QString withSlash(QString d)
{
    if (!d.endsWith(QLatin1Char('/'))) d += QLatin1Char('/');
    return d;
}
} // namespace

// settings is initialized before appDir, so it cannot read appDir and calls withSlash itself. For
// example, "/opt/kv" gives "/opt/kv/" and "/opt/kv/SysSet.ini".
Tdm::Tdm(QString dir, QString credentialsPath)
    : settings(withSlash(dir), withSlash(dir) + QStringLiteral("SysSet.ini"), std::move(credentialsPath)),
      appDir(withSlash(dir))
{
    helpFile = appDir + QStringLiteral("manual/index.html");
}

Tdm::~Tdm() = default;

db::Database& Tdm::con() const
{
    if (!ADOCon) throw db::DbError(QStringLiteral("数据库未连接"));
    return *ADOCon;
}

void Tdm::InitVar()
{
    // Reset first so that a set with no ZlCompany row ends with empty company fields rather than
    // those of a set loaded earlier.
    company = {};
    if (auto r = con().firstRow(QStringLiteral("SELECT * FROM ZlCompany LIMIT 1"))) {
        company.name = r->text(QStringLiteral("CompanyName"));
        company.addr = r->text(QStringLiteral("CompanyAddr"));
        company.phone = r->text(QStringLiteral("CompanyPhone"));
        company.fax = r->text(QStringLiteral("CompanyFax"));
        company.man = r->text(QStringLiteral("CompanyMan"));
        company.email = r->text(QStringLiteral("CompanyEmail"));
    }
    settings.load();
    ime = GetIME();
}

} // namespace kv
