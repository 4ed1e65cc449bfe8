#pragma once
#include "db/Database.h"

#include <optional>

namespace kv::money {

// The master rows a money record copies names from at save.
struct BankRow {
    int iID = 0;
    QString BankName, BankCode;
};
std::optional<BankRow> bankRow(db::Database& db, int iID);
// The partner's name; nullopt when there is no such partner.
std::optional<QString> partnerName(db::Database& db, const QString& cusCode);

// Moves one balance by one incrementing statement: column += sign × the amount read by
// `amountSql` (a one-value statement over :sBill) on the row whose keyColumn is `key`.
// With `floorZero` the row keeps the move only when it stays at zero or above. The rows
// changed: 1, or 0 when the row is gone or the floor held.
int moveBalance(db::Database& db, const QString& table, const QString& column, const QString& keyColumn, const QVariant& key,
                int sign, const QString& amountSql, const QString& billCode, bool floorZero);

} // namespace kv::money
