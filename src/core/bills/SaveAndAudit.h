#pragma once
#include "bills/Bill.h"
#include "bills/BillKind.h"
#include "session/Tdm.h"

namespace kv::bills {

// The audit of a saved bill and what a refusal names.
struct AuditResult {
    Outcome outcome = Outcome::Done;
    StockShortage shortage;
    BalanceRefusal refusal;
};

// Audits a saved bill as tdm's operator, under the negative-stock setting (auditBill).
// allowOverDelivery: the operator said Yes to overDeliveryQuestion.
AuditResult auditSavedBill(Tdm& tdm, const BillKind& kind, const QString& billCode, bool allowOverDelivery = false);

// What a save followed by an audit came to.
struct SaveAndAuditResult {
    SaveResult save;    // the number, or why nothing was stored
    bool auditAsked = false;
    AuditResult audit;  // Done when no audit was asked

    bool saved() const { return save.outcome == Outcome::Done; }
    bool audited() const { return saved() && auditAsked && audit.outcome == Outcome::Done; }
    // The save stood but the audit was refused: the bill is stored, unaudited.
    bool keptUnaudited() const { return saved() && auditAsked && audit.outcome != Outcome::Done; }
};

// Saving with SaveAndSh (or the operator's Yes to the audit question): the bill is saved
// first, then audited, each step in its own transaction. A refused audit (negative stock, a
// settlement that cannot move, the bill audited or deleted meanwhile) does not take the
// save back: the bill stays stored and unaudited, as a draft the clerk can mend and audit
// later, and keptUnaudited() says so. The entry window runs the same two steps itself
// (saveBill, then auditSavedBill) because its audit question comes between them.
// Inside a caller's own transaction the two steps join it, and the refused audit's
// rollback marks it to be rolled back: neither the bill nor its audit remains. That is how
// the command line keeps its promise that a file of bills is stored whole or not at all.
SaveAndAuditResult saveAndAudit(Tdm& tdm, const BillKind& kind, const Bill& bill, bool isNew, bool audit,
                                bool allowOverDelivery = false);

} // namespace kv::bills
