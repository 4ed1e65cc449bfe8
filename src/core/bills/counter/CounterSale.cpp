/*
 * Carries out a counter sale or return as ordinary bills. newCounterBill prepares a draft with the
 * counter's customer, warehouse and operator. counterTakings splits the payments into what each
 * method settles, plus change. sellAtCounter checks the draft and the takings, then in one
 * transaction saves and audits the bill and saves and audits a receipt bill for each method with a
 * nonzero share. It then records the sale in ZlCounterSale and in the system log. Any refusal
 * returns before the commit.
 */
#include "bills/counter/CounterSale.h"

#include "bills/BillMessages.h"
#include "app/AppContext.h"
#include "bills/SaveAndAudit.h"
#include "session/SysLog.h"

namespace kv::bills {

namespace {

bool isReturnKind(const BillKind& kind) { return kind.report == btSXTH; }

// The receipt of one way of paying: it settles `amount` of the bill (negative for a
// return, which a receipt settles with negative amounts) into the method's account.
Bill receiptOf(db::Database& db, const BillDraft& draft, const QString& billCode, PayMethod method, int bankId, Currency amount)
{
    const BillKind& receipt = billKind(btSXSK);
    // A bank ID with no ZlBank row leaves the bank name and code empty instead of refusing.
    const auto bank = db.firstRow(QStringLiteral("SELECT BankName, BankCode FROM ZlBank WHERE iID = :i"), {{QStringLiteral("i"), bankId}});
    Bill b;
    // The person and partner values are read from the sale kind's columns and stored under the
    // receipt kind's columns, since the two kinds may name them differently.
    b.header = {{receipt.personColumn, draft.headerText(draft.kind().personColumn)},
                {receipt.partnerColumn, draft.headerText(draft.kind().partnerColumn)},
                {receipt.partnerNameColumn, draft.headerText(draft.kind().partnerNameColumn)},
                {QStringLiteral("dDate"), draft.header(QStringLiteral("dDate"))},
                {QStringLiteral("BankID"), bankId},
                {QStringLiteral("BankName"), bank ? bank->text(QStringLiteral("BankName")) : QString()},
                {QStringLiteral("BankCode"), bank ? bank->text(QStringLiteral("BankCode")) : QString()},
                {receipt.advanceFlagColumn, false},
                {receipt.noteColumn, QStringLiteral("收银台%1").arg(payMethodName(method))}};
    BillLine line;
    line.SH = 1;
    const bool back = isReturnKind(draft.kind());
    line.values = {{QStringLiteral("BusBillCode"), billCode},
                   {QStringLiteral("BillType"), back ? QStringLiteral("销售退货单") : QStringLiteral("销售出货单")},
                   {QStringLiteral("ThisGet"), QVariant::fromValue(back ? -amount : amount)},
                   {QStringLiteral("GetNote"), payMethodName(method)}};
    b.lines << line;
    return b;
}

RuleResult refusalOf(const BillKind& kind, const SaveAndAuditResult& r)
{
    // Before a successful save, the save's refusal is put into words; after it, the audit's
    // refusal is, together with its stock shortage.
    const QString text = !r.saved() ? refusalText(kind, BillAction::Save, r.save.outcome, r.save.billCode, nullptr, &r.save.refusal)
                                    : refusalText(kind, BillAction::Audit, r.audit.outcome, r.save.billCode, &r.audit.shortage,
                                                  &r.audit.refusal);
    return RuleResult::refuse({}, text);
}

} // namespace

RuleResult newCounterBill(BillDraft& draft, const CounterSetup& setup)
{
    Tdm& tdm = draft.tdm();
    // The setup is checked before newBill, so a refused call leaves the draft as it was.
    if (const RuleResult r = checkCounterSetup(tdm.con(), setup)) return r;
    draft.newBill();
    draft.setPartner(setup.customer);
    draft.setWarehouse(draft.kind().warehouseColumn, setup.warehouse);
    draft.setHeader(draft.kind().personColumn, tdm.currentOperator.name);
    draft.setHeader(draft.kind().noteColumn, QStringLiteral("收银台"));
    draft.setHeader(QStringLiteral("GetPay"), QStringLiteral("收银台"));
    return RuleResult::ok();
}

RuleResult counterTakings(const CounterSetup& setup, bool isReturn, Currency total, const QList<CounterPayment>& payments,
                          CounterTakings* out)
{
    CounterTakings t;
    Currency cash, others;
    for (const CounterPayment& p : payments) {
        // Zero amounts are skipped before the account check, so a method with no account is
        // allowed when nothing was paid with it.
        if (p.amount.isZero()) continue;
        if (p.amount < Currency()) return RuleResult::refuse(QStringLiteral("amount"), QStringLiteral("付款金额不能为负数。"));
        if (setup.bankOf(p.method) <= 0)
            return RuleResult::refuse(QStringLiteral("method"),
                                      QStringLiteral("请先在系统设置中为“%1”指定收款帐户。").arg(payMethodName(p.method)));
        (p.method == PayMethod::Cash ? cash : others) += p.amount;
        t.applied[int(p.method)] += p.amount;
    }
    t.tendered = cash + others;
    // A return must pay back exactly the total, while a sale may be overpaid. Example: a total of
    // 100 with cash 50 and Wechat 60 tenders 110.
    if (isReturn ? t.tendered != total : t.tendered < total)
        return RuleResult::refuse(QStringLiteral("amount"), isReturn ? QStringLiteral("退款金额必须等于退货金额 %1。").arg(total.toFixed(2))
                                                                     : QStringLiteral("付款金额不足，还差 %1。").arg((total - t.tendered).toFixed(2)));
    // Only cash can give change, so non-cash payments above the total are refused: Wechat 120 on a
    // total of 100 is refused even with no cash.
    if (others > total)
        return RuleResult::refuse(QStringLiteral("amount"), QStringLiteral("非现金付款不能超过应收金额，只有现金可以找零。"));
    t.change = t.tendered - total;
    // Change comes out of the cash share: in the example change is 10 and cash settles 40. A
    // return always has zero change here, since it must tender exactly the total.
    t.applied[int(PayMethod::Cash)] -= t.change;
    if (out) *out = t;
    return RuleResult::ok();
}

RuleResult sellAtCounter(Tdm& tdm, const CounterSetup& setup, int shiftId, const BillDraft& draft,
                         const QList<CounterPayment>& payments, const Answers& answers, CounterSaleDone* out)
{
    const BillKind& kind = draft.kind();
    const bool back = isReturnKind(kind);
    // Any other kind is a programming error, so it throws instead of returning a refusal.
    if (kind.report != btSXCH && !back) throw std::invalid_argument("a counter sells sales-out bills and returns only");
    if (const RuleResult r = checkCounterSetup(tdm.con(), setup)) return r;
    if (const RuleResult r = draft.check(answers)) return r;
    const BillDraft::Totals totals = draft.totals();
    CounterTakings takings;
    // Every check that needs no writing is done before the transaction opens.
    if (const RuleResult r = counterTakings(setup, back, totals.money, payments, &takings)) return r;

    db::Database& db = tdm.con();
    db::Transaction tx = db.transaction();
    const SaveAndAuditResult sold = saveAndAudit(tdm, kind, draft.toBill(), true, true);
    // Returning here, before tx.commit(), means nothing from this call is committed.
    if (!sold.audited()) return refusalOf(kind, sold);
    CounterSaleDone done;
    done.billCode = sold.save.billCode;
    done.total = totals.money;
    done.takings = takings;
    const BillKind& receipt = billKind(btSXSK);
    QStringList receipts;
    // Receipts are made in kPayMethods order, so done.receipts follows that order and skips
    // methods that settle nothing.
    for (PayMethod m : kPayMethods) {
        const Currency amount = takings.of(m);
        if (amount.isZero()) continue;
        const SaveAndAuditResult paid = saveAndAudit(tdm, receipt, receiptOf(db, draft, done.billCode, m, setup.bankOf(m), amount), true, true);
        if (!paid.audited()) return refusalOf(receipt, paid);
        done.receipts << paid.save.billCode;
    }
    // A row under this number is of a bill deleted since (in the lists, or by an
    // initialisation) whose number has come round again.
    db.exec(QStringLiteral("DELETE FROM ZlCounterSale WHERE BillCode = :sCode"), {{QStringLiteral("sCode"), done.billCode}});
    // The pay columns hold the settled shares, with cash net of change; tendered and change are
    // stored apart, and the receipt codes are joined with commas.
    db.exec(QStringLiteral("INSERT INTO ZlCounterSale (ShiftID, BillCode, IsReturn, BillMoney, PayCash, PayWechat, PayAlipay, PayCard, "
                           "Tendered, ChangeMoney, Receipts, dDate) VALUES (:iShift, :sCode, :bReturn, :mTotal, :mCash, :mWechat, "
                           ":mAlipay, :mCard, :mTendered, :mChange, :sReceipts, :dNow)"),
            {{QStringLiteral("iShift"), shiftId},
             {QStringLiteral("sCode"), done.billCode},
             {QStringLiteral("bReturn"), back},
             {QStringLiteral("mTotal"), QVariant::fromValue(done.total)},
             {QStringLiteral("mCash"), QVariant::fromValue(takings.of(PayMethod::Cash))},
             {QStringLiteral("mWechat"), QVariant::fromValue(takings.of(PayMethod::Wechat))},
             {QStringLiteral("mAlipay"), QVariant::fromValue(takings.of(PayMethod::Alipay))},
             {QStringLiteral("mCard"), QVariant::fromValue(takings.of(PayMethod::Card))},
             {QStringLiteral("mTendered"), QVariant::fromValue(takings.tendered)},
             {QStringLiteral("mChange"), QVariant::fromValue(takings.change)},
             {QStringLiteral("sReceipts"), done.receipts.join(QLatin1Char(','))},
             {QStringLiteral("dNow"), app::Clock::now()}});
    admin::writeSysLog(db, tdm.currentOperator.name,
                       QStringLiteral("收银台%1 %2").arg(back ? QStringLiteral("退货") : QStringLiteral("销售"), done.billCode));
    // out is written only after the commit, so a refused sale leaves it unchanged.
    tx.commit();
    if (out) *out = done;
    return RuleResult::ok();
}

} // namespace kv::bills
