#pragma once
#include "bills/Bill.h"
#include "bills/BillKind.h"

namespace kv::bills {

// What was asked of a stored bill.
enum class BillAction { Save, Audit, Cancel, Delete, Invoice };

// A list's question about the current bill, naming it: the kind's question with the bill
// number before its closing mark ("…销售出货单【SX.20261213-00002】？").
QString questionNamingBill(const QString& question, const QString& billCode);
// Asked before the audit of a bill is cancelled.
QString cancelAuditQuestion(const QString& billCode);

// The kind's own words for an operation that did not happen, as its list window says
// them; empty for Done. Windows and the command line refuse with the same text.
// NegativeStock names the goods and warehouse of `shortage` when given, BalanceRefused
// the account, partner or document of `refusal`.
QString refusalText(const BillKind& kind, BillAction action, Outcome outcome, const QString& billCode,
                    const StockShortage* shortage = nullptr, const BalanceRefusal* refusal = nullptr);

// Why a balance could not move, in words.
QString balanceRefusalText(const BillKind& kind, const BalanceRefusal& refusal);

} // namespace kv::bills
