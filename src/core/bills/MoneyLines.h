#pragma once
#include "bills/BillDraft.h"

namespace kv::money {

// Fills the documents marked in "单据选择" into a receipt or payment: one document into
// line `index`, several into the first empty lines; the amount settled now proposed as
// the whole open amount. A document already on another line refuses the whole choice;
// when the lines run out the documents that fit stay and the rest is refused. Rows as
// openDocuments gives them.
RuleResult fillDocuments(bills::BillDraft& draft, int index, const QList<db::Row>& documents);

// Puts a fee item into line `index` of an income or expense bill: refused when another
// line holds it; nothing happens when there is no such fee item.
RuleResult fillFeeItem(bills::BillDraft& draft, int index, const QString& feeName);

// The accounts as the drop-downs list them: iID)BankName)BankCode.
QStringList bankItems(db::Database& db);

} // namespace kv::money
