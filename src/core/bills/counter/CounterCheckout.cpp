/*
 * Joins a counter sale to its receipt. checkoutAtCounter stores the sale through sellAtCounter,
 * then reads the receipt back from the stored rows and sends it to the configured printer.
 * reprintLastReceipt rebuilds the operator's latest receipt, marked as a reprint.
 */
#include "bills/counter/CounterCheckout.h"

#include "bills/counter/CounterReceipt.h"

namespace kv::bills {

RuleResult checkoutAtCounter(Tdm& tdm, const CounterSetup& setup, int shiftId, const BillDraft& draft,
                             const QList<CounterPayment>& payments, const Answers& answers, CounterCheckout* out)
{
    CounterCheckout done;
    if (const RuleResult r = sellAtCounter(tdm, setup, shiftId, draft, payments, answers, &done.sale)) return r;
    if (!setup.printer.isEmpty()) {
        const auto receipt = counterReceipt(tdm, setup, done.sale.billCode);
        // A sale that cannot be read back leaves printError empty and printed false.
        done.printError = receipt ? sendToReceiptPrinter(setup.printer, receiptDocument(*receipt, setup)) : QString();
        done.printed = receipt && done.printError.isEmpty();
    }
    if (out) *out = done;
    return RuleResult::ok();
}

QString reprintLastReceipt(Tdm& tdm, const CounterSetup& setup)
{
    const auto receipt = lastCounterReceipt(tdm, setup);
    if (!receipt) return QStringLiteral("还没有可以重打的小票。");
    return sendToReceiptPrinter(setup.printer, receiptDocument(*receipt, setup, true));
}

} // namespace kv::bills
