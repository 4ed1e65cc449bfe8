#pragma once
#include "bills/BillKind.h"
#include "db/Database.h"
#include "grid/SqlTableModel.h"
#include "grid/QueryDescriptor.h"

#include <QDate>

namespace kv::money {

// The audited movements of the bank accounts, the only changes to ZlBank.BankMoney, read
// from the kinds' postings on ZlBank as the audit applies them: income +, expense -,
// receipts not settled from the advance +, payments not settled from the advance -,
// advance receipts +, advance payments -. One row per bill: BillCode, dDate, Kind (the
// kind's bankLabel), BankID, BankName, BankCode, Note and the signed Amount.
// `partCondition` is added to the WHERE of each part (the ledger's bound period and account).
QString bankMovementsSql(const QString& partCondition = {});
// The same over the given kinds.
QString bankMovementsSql(const QList<const bills::BillKind*>& kinds, const QString& partCondition);

// "更新余额": rewrites every account's BankMoney as the signed sum of its audited
// movements, 0 for an account without any, in one set-based statement and one
// transaction; on PostgreSQL the accounts are locked first, so money audits running
// meanwhile wait and then add to the rebuilt value. Returns the accounts changed.
int rebuildBankMoney(db::Database& db, const QString& who);

// "银行帐户余额查询": the accounts with BMoney = BankMoney + BankInitMoney.
const queries::QueryDescriptor& bankBalanceQuery();
// Its rows, by iID.
QList<db::Row> bankBalanceRows(db::Database& db);

// "银行帐户收支明细": the columns, tie-break and footer of the ledger, and its statement
// for one period (both days whole) and one account (0: every account), the period and
// the account bound inside each part of the union.
const queries::QueryDescriptor& bankLedgerQuery();
grid::ListQuery bankLedgerListQuery(const QDate& from, const QDate& to, int bankId);
// Its rows, by date and number.
QList<db::Row> bankLedgerRows(db::Database& db, const QDate& from, const QDate& to, int bankId);

} // namespace kv::money
