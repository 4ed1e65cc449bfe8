#include "bills/BillMessages.h"

namespace kv::bills {

QString refusalText(const BillKind& kind, BillAction action, Outcome outcome, const QString& billCode)
{
    const BillTexts& t = kind.texts;
    switch (outcome) {
    case Outcome::Done: return {};
    case Outcome::NotFound:
        // The bill was deleted meanwhile (or never saved).
        switch (action) {
        case BillAction::Save: return t.noRowEdit;
        case BillAction::Audit: return t.noRowAudit;
        case BillAction::Cancel: return t.noRowCancel;
        case BillAction::Delete: return t.noRowDelete;
        case BillAction::Invoice: return t.noRowInvoice;
        }
        break;
    case Outcome::Audited:
        return action == BillAction::Delete ? t.deleteAudited : action == BillAction::Save ? t.editAudited : t.alreadyAudited;
    case Outcome::NotAudited: return t.notAudited;
    case Outcome::Settled: return t.cancelRefused;
    }
    return QStringLiteral("%1 %2").arg(kind.name, billCode);
}

} // namespace kv::bills
