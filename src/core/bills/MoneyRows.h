#pragma once
#include "common/Currency.h"
#include "db/Database.h"

#include <optional>

namespace kv::money {

// The master rows a money record copies names from at save.
struct BankRow {
    int iID = 0;
    QString BankName, BankCode;
};
std::optional<BankRow> bankRow(db::Database& db, int iID);
// Every account's iID, in order.
QList<int> bankIds(db::Database& db);
// An account's balance (BankMoney + BankInitMoney); 0 without the account.
Currency bankBalance(db::Database& db, int iID);
// The account that holds the most (the lowest iID among equals); 0 without accounts.
int richestBankId(db::Database& db);
// A partner's advance balance: column YsMoney (received) or YfMoney (paid); 0 without the partner.
Currency advanceBalance(db::Database& db, const QString& column, const QString& cusCode);
// The partner's name; nullopt when there is no such partner.
std::optional<QString> partnerName(db::Database& db, const QString& cusCode);

// Moves one balance by one incrementing statement: column += sign × the amount read by
// `amountSql` (a one-value statement over :sBill) on the row whose keyColumn is `key`.
// With `floorZero` the row keeps the move only when it stays at zero or above. The rows
// changed: 1, or 0 when the row is gone or the floor held.
int moveBalance(db::Database& db, const QString& table, const QString& column, const QString& keyColumn, const QVariant& key,
                int sign, const QString& amountSql, const QString& billCode, bool floorZero);

// True when a kept balance (a bank account's BankMoney, a partner's YsMoney or YfMoney)
// lies beyond the range Currency holds: a move that took it there must be refused, for
// SQLite would no longer keep its last decimals. Read inside the moving transaction.
bool balanceOutOfRange(db::Database& db, const QString& table, const QString& column, const QString& keyColumn, const QVariant& key);
// The refusal of such a move, naming the account (ZlBank) or the partner.
QString balanceRangeText(const QString& table, const QString& key);

} // namespace kv::money
