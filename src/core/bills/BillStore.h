#pragma once
#include "session/Tdm.h"
#include "bills/Bill.h"
#include "bills/BillKind.h"

#include <optional>

namespace kv::bills {

// Saving, loading and deleting bills of any kind, in one transaction each, each change
// written to the operation log (SysLog) with the operator who made it. The header
// totals (BillMoney, BillQty, the receipt's GetedMoney) are summed from the lines here,
// so a stored bill always agrees with its stored lines.

// Stores a new, unaudited bill under a fresh number from GetBillCode, whatever number the
// window showed. A number another client stored meanwhile is passed over for the next
// free one. The operator of tdm is the bill's OperMan.
SaveResult saveNewBill(Tdm& tdm, const BillKind& kind, const Bill& bill);

// A new bill (saveNewBill) or a changed one (saveEditedBill).
SaveResult saveBill(Tdm& tdm, const BillKind& kind, const Bill& bill, bool isNew);

// Rewrites the header and the lines of a stored bill that is still unaudited: lines the
// bill no longer has (deleted from the grid or emptied) are removed with it. Refuses
// (NotFound, Audited) when the bill was deleted or audited meanwhile.
SaveResult saveEditedBill(Tdm& tdm, const BillKind& kind, const Bill& bill);

std::optional<StoredBill> loadBill(db::Database& db, const BillKind& kind, const QString& billCode);
// The stored bill as the entry window holds it: the entered header columns and the lines.
Bill toBill(const BillKind& kind, const StoredBill& stored);

// Audited or NotAudited for a stored bill, NotFound when there is none.
Outcome auditState(db::Database& db, const BillKind& kind, const QString& billCode);

// Deletes an unaudited bill with its lines and logs it as done by `who`; Audited and
// NotFound refuse.
Outcome deleteBill(db::Database& db, const BillKind& kind, const QString& billCode, const QString& who);

// "更新发票号码": FpCode and IsFp of a trade bill, audited or not.
Outcome updateInvoice(db::Database& db, const BillKind& kind, const QString& billCode, const QString& fpCode, const QString& who);

// The value a header or line column is stored with: text trimmed, amounts as Currency
// (empty is 0), booleans, dates; by the column's type in the account-set schema.
QVariant columnValue(const QString& table, const QString& column, const QVariant& value);

} // namespace kv::bills
