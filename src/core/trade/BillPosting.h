#pragma once
#include "db/Tdm.h"
#include "trade/Bill.h"
#include "trade/BillKind.h"

#include <functional>

namespace kv::trade {

// Further effects of an audit (sign +1) or its cancel (sign -1) that run inside the same
// transaction after the stock posting: the money bills move settled amounts and banks.
using ExtraPosting = std::function<void(db::Database& db, const QString& billCode, int sign)>;

// Audits a saved bill: marks it audited by `auditor` and posts its stored lines to stock,
// all in one transaction. The mark is set only where the bill is still unaudited, and
// only then is anything posted, so two clients auditing one bill post it once.
// Returns Done, NotFound or Audited (already audited: nothing changed).
Outcome auditBill(db::Database& db, const BillKind& kind, const QString& billCode, const QString& auditor,
                  const ExtraPosting& extra = {});

// Cancels the audit of a bill and takes its postings back, in one transaction. Refused
// with Settled when a receipt or payment line names a trade bill (checked inside the
// transaction, after the bill's row is locked by the change of its mark); NotAudited and
// NotFound leave everything as it was. Stock may become negative.
Outcome cancelAudit(db::Database& db, const BillKind& kind, const QString& billCode, const QString& auditor,
                    const ExtraPosting& extra = {});

// Adds sign × the stored lines of a bill to StockInfo by the kind's posting rule, one
// incrementing upsert per warehouse: SpCount, SpMoney and SpCosQty grow by the signed
// sums of the lines (quantities taken to 4 decimals), missing rows are created from 0,
// and the goods' texts are rewritten from the lines.
void postStock(db::Database& db, const BillKind& kind, const QString& billCode, int sign);

// True when a receipt or payment line, audited or not, names the trade bill
// (CheckSXSKBill / CheckJHFKBill).
bool isSettled(db::Database& db, const BillKind& kind, const QString& billCode);

// The out-of-stock question (setting NoOutStock): the goods codes of the lines, in grid
// order, whose quantity exceeds what the warehouse's stock row holds (CheckStock). Goods
// without a stock row there are not short. Each line is compared on its own.
QStringList linesShortOfStock(Tdm& tdm, const BillKind& kind, int warehouse, const QList<BillLine>& lines);

} // namespace kv::trade
