/*
 * Reads the oldest ZlCompany row into a CompanyRow. The columns come from companyColumns, ordered
 * by each backend's storage-order column.
 */
#include "session/CompanyRow.h"

namespace kv::admin {

const QStringList& companyColumns()
{
    // The order must match CompanyRow's fields, because firstCompanyRow fills them by position 0
    // to 8.
    static const QStringList columns{QStringLiteral("CompanyName"),  QStringLiteral("CompanyAddr"), QStringLiteral("CompanyMan"),
                                     QStringLiteral("CompanyPhone"), QStringLiteral("CompanyFax"),  QStringLiteral("CompanyEMail"),
                                     QStringLiteral("CompanyYB"),    QStringLiteral("CompanyURL"),  QStringLiteral("CompanyNote")};
    return columns;
}

QString companyRowOrder(const db::Database& db) { return db.isSqlite() ? QStringLiteral("rowid") : QStringLiteral("ctid"); }

std::optional<CompanyRow> firstCompanyRow(db::Database& db)
{
    const auto r = db.firstRow(QStringLiteral("SELECT %1 FROM ZlCompany ORDER BY %2 LIMIT 1").arg(companyColumns().join(QStringLiteral(", ")), companyRowOrder(db)));
    if (!r) return std::nullopt;
    QStringList v;
    // Each trimmed text is appended in column order, so v[0] is CompanyName and v[8] is
    // CompanyNote.
    for (const QString& c : companyColumns()) v << r->text(c).trimmed();
    return CompanyRow{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]};
}

} // namespace kv::admin
