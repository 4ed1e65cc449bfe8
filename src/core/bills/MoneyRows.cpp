/*
 * Reads and moves the balances kept on bank accounts (ZlBank) and partners (ZlCustom). The lookups
 * give names, ids and balances. moveBalance changes one balance in a single UPDATE, so the new
 * value is computed by the database from the stored one. Inside the same transaction,
 * balanceOutOfRange then tells whether the moved value left the Currency range, and
 * balanceRangeText words that refusal.
 */
#include "bills/MoneyRows.h"

#include "common/Currency.h"

#include <stdexcept>

namespace kv::money {

std::optional<BankRow> bankRow(db::Database& db, int iID)
{
    auto r = db.firstRow(QStringLiteral("SELECT iID, BankName, BankCode FROM ZlBank WHERE iID = :iID"), {{QStringLiteral("iID"), iID}});
    if (!r) return std::nullopt;
    return BankRow{r->integer(QStringLiteral("iID")), r->text(QStringLiteral("BankName")), r->text(QStringLiteral("BankCode"))};
}

QList<int> bankIds(db::Database& db)
{
    QList<int> out;
    for (const db::Row& r : db.rows(QStringLiteral("SELECT iID FROM ZlBank ORDER BY iID"))) out << r.integer(QStringLiteral("iID"));
    return out;
}

Currency bankBalance(db::Database& db, int iID)
{
    // The balance is summed in SQL from the two columns.
    return Currency::fromVariant(db.scalar(QStringLiteral("SELECT BankMoney + BankInitMoney FROM ZlBank WHERE iID=:i"), {{QStringLiteral("i"), iID}}));
}

int richestBankId(db::Database& db)
{
    // Ties on the summed balance go to the lowest iID. With no rows the scalar is an empty
    // QVariant, whose toInt is 0.
    return db.scalar(QStringLiteral("SELECT iID FROM ZlBank ORDER BY BankMoney + BankInitMoney DESC, iID LIMIT 1")).toInt();
}

Currency advanceBalance(db::Database& db, const QString& column, const QString& cusCode)
{
    // The column name is spliced into the SQL text, so only these two names pass. Any other name
    // throws before a query runs.
    if (column != QLatin1String("YsMoney") && column != QLatin1String("YfMoney")) throw std::invalid_argument("advance balance column");
    return Currency::fromVariant(db.scalar(QStringLiteral("SELECT %1 FROM ZlCustom WHERE CusCode=:c").arg(column), {{QStringLiteral("c"), cusCode}}));
}

std::optional<QString> partnerName(db::Database& db, const QString& cusCode)
{
    // The code is trimmed before the lookup, so padded input still finds the partner.
    auto r = db.firstRow(QStringLiteral("SELECT CusName FROM ZlCustom WHERE CusCode = :sCode"), {{QStringLiteral("sCode"), cusCode.trimmed()}});
    if (!r) return std::nullopt;
    return r->text(QStringLiteral("CusName"));
}

int moveBalance(db::Database& db, const QString& table, const QString& column, const QString& keyColumn, const QVariant& key,
                int sign, const QString& amountSql, const QString& billCode, bool floorZero)
{
    // A null balance counts as 0, and amountSql is parenthesised so it multiplies as one term.
    // Example: balance 100, sign -1, amount 30 gives ROUND(100 + -1 * (30), 4) = 70.
    const QString next = QStringLiteral("ROUND(COALESCE(%1, 0) + %2 * (%3), 4)").arg(column).arg(sign).arg(amountSql);
    QString sql = QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = :sKey").arg(table, column, next, keyColumn);
    // The same expression is repeated in WHERE, so the row is left unchanged when the result would
    // be negative. Example: balance 20, sign -1, amount 30 gives -10, and 0 rows change. A count
    // of 0 therefore does not tell a missing row from a held floor.
    if (floorZero) sql += QStringLiteral(" AND ") + next + QStringLiteral(" >= 0");
    return db.exec(sql, {{QStringLiteral("sKey"), key}, {QStringLiteral("sBill"), billCode}});
}

bool balanceOutOfRange(db::Database& db, const QString& table, const QString& column, const QString& keyColumn, const QVariant& key)
{
    // The absolute value is compared with Currency's maximum written as SQL text, so overflow on
    // either side is found.
    return db.exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :sKey AND ABS(%3) > %4").arg(table, keyColumn, column, Currency::max().toSqlText()),
                     {{QStringLiteral("sKey"), key}});
}

QString balanceRangeText(const QString& table, const QString& key)
{
    // Any table other than ZlBank is worded as a partner's advance balance.
    const QString what = table == QLatin1String("ZlBank") ? QStringLiteral("银行帐户【%1】的余额").arg(key)
                                                          : QStringLiteral("往来单位【%1】的预收预付款余额").arg(key);
    return what + QStringLiteral("将超出允许范围，") + currencyRangeText();
}

} // namespace kv::money
