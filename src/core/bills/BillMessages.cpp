#include "bills/BillMessages.h"

namespace kv::bills {

QString refusalText(const BillKind& kind, BillAction action, Outcome outcome, const QString& billCode, const StockShortage* shortage)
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
    case Outcome::NegativeStock: {
        const StockShortage s = shortage ? *shortage : StockShortage{};
        const QString warehouse = s.CKName.isEmpty() ? QString::number(s.StockID) : s.CKName;
        return QStringLiteral("商品【%1】在仓库【%2】的库存将小于零，不允许负库存。").arg(s.SpCode, warehouse);
    }
    }
    return QStringLiteral("%1 %2").arg(kind.name, billCode);
}

QString questionNamingBill(const QString& question, const QString& billCode)
{
    QString q = question;
    int end = q.size();
    while (end > 0 && (q[end - 1] == QChar(0xff1f) || q[end - 1] == QLatin1Char('?') || q[end - 1] == QChar(0x3002))) --end;
    return q.insert(end, QStringLiteral("【%1】").arg(billCode));
}

QString cancelAuditQuestion(const QString& billCode)
{
    return QStringLiteral("是否真的要取消单据【%1】的审核？").arg(billCode);
}

} // namespace kv::bills
