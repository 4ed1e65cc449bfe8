#include "bills/BillMessages.h"

#include "bills/MoneyRows.h"

namespace kv::bills {

QString balanceRefusalText(const BillKind& kind, const BalanceRefusal& r)
{
    using R = BalanceRefusal::Reason;
    switch (r.reason) {
    case R::None: break;
    case R::NoAccount: return QStringLiteral("结算帐户不存在，请重新选择结算帐户。");
    case R::NoPartner: return QStringLiteral("往来单位【%1】不存在。").arg(r.code);
    case R::NoDocument: return QStringLiteral("业务单据【%1】不存在，不能结算。").arg(r.code);
    case R::NotAudited: return QStringLiteral("业务单据【%1】尚未审核，不能结算。").arg(r.code);
    case R::OtherPartner: return QStringLiteral("业务单据【%1】不是本单往来单位的单据，不能结算。").arg(r.code);
    case R::OverSettled: return QStringLiteral("业务单据【%1】的已结金额将超出其应结金额，不能结算。").arg(r.code);
    case R::UnknownType: return QStringLiteral("业务单据【%1】的单据类型不能结算。").arg(r.code);
    case R::OutOfRange: return money::balanceRangeText(r.table, r.code);
    case R::NoGoods: return QStringLiteral("商品【%1】不存在。").arg(r.code);
    case R::NoWarehouse: return QStringLiteral("仓库【%1】不存在。").arg(r.code);
    case R::OrderNotOpen: return QStringLiteral("订单【%1】不存在、尚未审核、已关闭或不是本单往来单位的订单，不能引用。").arg(r.code);
    case R::OverDelivered: return QStringLiteral("订单【%1】的已执行数量将超过订货数量。").arg(r.code);
    case R::NoUnit: return QStringLiteral("商品【%1】没有这个单位或它的换算率已改变，请重新选择单位。").arg(r.code);
    case R::AdvanceShort:
        return kind.texts.noAdvance.isEmpty() ? QStringLiteral("往来单位的预收预付款余额不足，不能执行此操作。") : kind.texts.noAdvance;
    }
    return {};
}

QString refusalText(const BillKind& kind, BillAction action, Outcome outcome, const QString& billCode, const StockShortage* shortage,
                    const BalanceRefusal* refusal)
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
    case Outcome::OutOfRange: return QStringLiteral("库存数量或金额将超出允许范围，") + currencyRangeText();
    case Outcome::BalanceRefused:
    case Outcome::MasterGone: return balanceRefusalText(kind, refusal ? *refusal : BalanceRefusal{});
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
