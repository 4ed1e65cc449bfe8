#pragma once
#include "bills/counter/CounterSale.h"

namespace kv::bills {

// A counter sale and its receipt, as the cashier's pay key does them.
struct CounterCheckout {
    CounterSaleDone sale;
    bool printed = false;
    QString printError; // the sale stands; the receipt did not get to the printer
};

// Sells (sellAtCounter) and, once the sale is stored, prints its receipt on the counter's
// printer, opening the drawer for cash. A refused sale prints nothing; a printer that does
// not answer leaves the sale as stored and says why in printError.
RuleResult checkoutAtCounter(Tdm& tdm, const CounterSetup& setup, int shiftId, const BillDraft& draft,
                             const QList<CounterPayment>& payments, const Answers& answers, CounterCheckout* out);

// Prints the operator's last receipt again. The reason in words when there is none or it
// did not get to the printer; empty when it printed.
QString reprintLastReceipt(Tdm& tdm, const CounterSetup& setup);

} // namespace kv::bills
