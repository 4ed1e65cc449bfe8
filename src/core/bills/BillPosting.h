#pragma once
#include "session/Tdm.h"
#include "bills/Bill.h"
#include "bills/BillKind.h"

#include <optional>

namespace kv::bills {

// What an audit or a cancel must respect besides the bill's own state.
struct PostingRules {
    // The setting IfZeroStock: a stock row this bill lowers may not end below zero. The
    // rows are checked after they are posted, inside the transaction while the posting
    // holds them (row locks on PostgreSQL, the write lock on SQLite), so two clients
    // drawing on the same stock cannot both pass.
    bool forbidNegativeStock = false;
    // Filled with the first such row when refused with NegativeStock; may be null.
    StockShortage* shortage = nullptr;
    // Filled with the account, partner or document a refusal with BalanceRefused names;
    // may be null.
    BalanceRefusal* refusal = nullptr;
    // A bill made from orders may deliver an order line past its ordered quantity (the
    // operator said Yes to overDeliveryQuestion); otherwise that refuses with OverDelivered.
    bool allowOverDelivery = false;
};

// Audits a saved bill: marks it audited by `auditor`, posts its stored lines to stock and
// its balances (bank, advance, settled documents) and writes the operation log, all in
// one transaction. The mark is set only where the bill is still unaudited, and only then
// is anything posted, so two clients auditing one bill post it once.
// Returns Done, NotFound, Audited (already audited: nothing changed), NegativeStock or
// BalanceRefused (an account, partner or settled document that cannot take the move).
Outcome auditBill(db::Database& db, const BillKind& kind, const QString& billCode, const QString& auditor,
                  const PostingRules& rules = {});

// Cancels the audit of a bill and takes its postings back, in one transaction. Refused
// with Settled when a receipt or payment line names a trade bill (checked inside the
// transaction, after the bill's row is locked by the change of its mark); NotAudited and
// NotFound leave everything as it was. Stock may become negative unless the rules forbid
// it (NegativeStock).
Outcome cancelAudit(db::Database& db, const BillKind& kind, const QString& billCode, const QString& auditor,
                    const PostingRules& rules = {});

// Adds sign × the stored lines of a bill to StockInfo by the kind's posting rule, one
// incrementing upsert per warehouse: SpCount, SpMoney and SpCosQty grow by the signed
// sums of the lines (quantities taken to 4 decimals), missing rows are created from 0,
// and the goods' texts are rewritten from the lines.
void postStock(db::Database& db, const BillKind& kind, const QString& billCode, int sign);

// Adds sign × the bill's amounts to the balances its kind declares (BalancePosting), each
// by one incrementing statement that must find its rows, and then checks the documents
// it settles. The first balance that cannot take the move; the caller rolls back.
std::optional<BalanceRefusal> postBalances(db::Database& db, const BillKind& kind, const QString& billCode, int sign);

// True when a receipt or payment line, audited or not, names the trade bill
// (CheckSXSKBill / CheckJHFKBill).
bool isSettled(db::Database& db, const BillKind& kind, const QString& billCode);


} // namespace kv::bills
