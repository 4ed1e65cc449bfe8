#pragma once
#include "db/Database.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kv::admin {

struct CompanyRow {
    QString name, addr, man, phone, fax, email, yb, url, note;
};
// The columns of ZlCompany in the order of CompanyRow's fields.
const QStringList& companyColumns();
// The table has no key of its own: rows keep the order they were stored in (SQLite's
// rowid, PostgreSQL's physical order), and "first" means the oldest.
QString companyRowOrder(const db::Database& db);
// The first row of ZlCompany, as start-up reads it and the settings window saves it (the
// oldest row); nullopt when the table is empty. Texts trimmed.
std::optional<CompanyRow> firstCompanyRow(db::Database& db);

} // namespace kv::admin
