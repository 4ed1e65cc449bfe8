/*
 * Reads the master rows whose names a money record copies at save, and moves one stored balance
 * with a single UPDATE. Both lookups return nullopt when no row matches.
 */
#include "money/MoneyRows.h"

namespace kv::money {

std::optional<BankRow> bankRow(db::Database& db, int iID)
{
    auto r = db.firstRow(QStringLiteral("SELECT iID, BankName, BankCode FROM ZlBank WHERE iID = :iID"), {{QStringLiteral("iID"), iID}});
    if (!r) return std::nullopt;
    return BankRow{r->integer(QStringLiteral("iID")), r->text(QStringLiteral("BankName")), r->text(QStringLiteral("BankCode"))};
}

std::optional<QString> partnerName(db::Database& db, const QString& cusCode)
{
    // The code is trimmed, so stray spaces still find the partner.
    auto r = db.firstRow(QStringLiteral("SELECT CusName FROM ZlCustom WHERE CusCode = :sCode"), {{QStringLiteral("sCode"), cusCode.trimmed()}});
    if (!r) return std::nullopt;
    return r->text(QStringLiteral("CusName"));
}

int moveBalance(db::Database& db, const QString& table, const QString& column, const QString& keyColumn, const QVariant& key,
                int sign, const QString& amountSql, const QString& billCode, bool floorZero)
{
    // For column YsMoney, sign -1 and amount X, this gives ROUND(COALESCE(YsMoney, 0) + -1 * (X),
    // 4). A NULL balance counts as 0, and the parentheses keep X whole.
    const QString next = QStringLiteral("ROUND(COALESCE(%1, 0) + %2 * (%3), 4)").arg(column).arg(sign).arg(amountSql);
    QString sql = QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = :sKey").arg(table, column, next, keyColumn);
    // The floor repeats the same expression in the WHERE, so the test and the write use one value.
    // For example, a balance of 50 and a move of -80 gives -30, so no row matches and 0 is
    // returned.
    if (floorZero) sql += QStringLiteral(" AND ") + next + QStringLiteral(" >= 0");
    // Only values are bound. The table, column and key names are pasted into the text, and :sBill
    // serves amountSql.
    return db.exec(sql, {{QStringLiteral("sKey"), key}, {QStringLiteral("sBill"), billCode}});
}

} // namespace kv::money
