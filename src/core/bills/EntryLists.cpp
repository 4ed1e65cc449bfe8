/*
 * Builds the drop-down entries of bill headers from three master tables, with one query per call
 * and nothing cached.
 */
#include "bills/EntryLists.h"

namespace kv::bills {

QStringList warehouseItems(db::Database& db)
{
    QStringList out;
    // An ID of 3 named Main gives the entry 3)Main.
    for (const db::Row& r : db.rows(QStringLiteral("SELECT ID, CKName FROM ZlCKInfo ORDER BY ID")))
        out << QString::number(r.integer(QStringLiteral("ID"))) + QLatin1Char(')') + r.text(QStringLiteral("CKName"));
    return out;
}

QStringList settlementMethods(db::Database& db)
{
    QStringList out;
    for (const db::Row& r : db.rows(QStringLiteral("SELECT MoneyType FROM ZlMoneyType"))) out << r.text(QStringLiteral("MoneyType"));
    return out;
}

QStringList inOutTypes(db::Database& db)
{
    QStringList out;
    for (const db::Row& r : db.rows(QStringLiteral("SELECT ClassName FROM ZlInOutType"))) out << r.text(QStringLiteral("ClassName"));
    return out;
}

} // namespace kv::bills
