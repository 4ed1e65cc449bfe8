/*
 * Chains saveBill and auditBill into one result. Each step runs in its own transaction unless a
 * caller's transaction is open.
 */
#include "bills/SaveAndAudit.h"

#include "bills/BillPosting.h"
#include "bills/BillStore.h"

namespace kv::bills {

AuditResult auditSavedBill(Tdm& tdm, const BillKind& kind, const QString& billCode, bool allowOverDelivery)
{
    AuditResult r;
    // Passes pointers into r, so auditBill can fill the shortage and refusal that the result
    // reports.
    r.outcome = auditBill(tdm.con(), kind, billCode, tdm.currentOperator.name,
                          {tdm.settings.forbidNegativeStock(), &r.shortage, &r.refusal, allowOverDelivery});
    return r;
}

SaveAndAuditResult saveAndAudit(Tdm& tdm, const BillKind& kind, const Bill& bill, bool isNew, bool audit, bool allowOverDelivery)
{
    SaveAndAuditResult r;
    r.save = saveBill(tdm, kind, bill, isNew);
    // Without a requested audit, or after a failed save, auditAsked stays false and audit keeps
    // its Done default.
    if (!audit || !r.saved()) return r;
    r.auditAsked = true;
    r.audit = auditSavedBill(tdm, kind, r.save.billCode, allowOverDelivery);
    return r;
}

} // namespace kv::bills
