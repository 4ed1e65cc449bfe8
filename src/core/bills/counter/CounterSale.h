#pragma once
#include "bills/BillDraft.h"
#include "bills/counter/CounterSetup.h"
#include "common/Currency.h"
#include "common/RuleResult.h"

#include <QList>
#include <QStringList>

namespace kv::bills {

// The bill of one counter sale (a sales-out) or return (a sales return) being rung up: the
// walk-in customer, the counter's warehouse, the cashier as handler. Refused (setup left
// untouched) when the counter's setup is not complete.
RuleResult newCounterBill(BillDraft& draft, const CounterSetup& setup);

// One way the customer paid: for cash what was handed over (the change comes back out of
// it), for the others what was taken.
struct CounterPayment {
    PayMethod method = PayMethod::Cash;
    Currency amount;
};

// How the payments of a bill of `total` come out: what each way of paying settles, and
// the change. Refused when they do not add up: less than the total, more than it other
// than by cash, a way of paying the setup maps to no account, a negative amount. A return
// pays back exactly the total, without change.
struct CounterTakings {
    Currency applied[4];
    Currency tendered, change;
    Currency of(PayMethod m) const { return applied[int(m)]; }
};
RuleResult counterTakings(const CounterSetup& setup, bool isReturn, Currency total, const QList<CounterPayment>& payments,
                          CounterTakings* out);

struct CounterSaleDone {
    QString billCode;       // the sales-out or return
    QStringList receipts;   // one receipt per way of paying, in the order of kPayMethods
    Currency total;
    CounterTakings takings;
};

// Sells (or takes back) what the draft holds: the bill is checked as any entry window
// checks it (its question, the out-of-stock one, comes back unless answered), then saved
// and audited, each way of paying settles its part by an audited receipt into its account,
// and the sale is entered in the cashier's shift; all in one transaction, and a refusal of
// any step — the bill's audit (negative stock), a receipt's — leaves nothing behind and
// comes back in the words the bill windows use. The change stays in the drawer's
// takings. Throws db::DbError when the database fails (nothing is kept either).
RuleResult sellAtCounter(Tdm& tdm, const CounterSetup& setup, int shiftId, const BillDraft& draft,
                         const QList<CounterPayment>& payments, const Answers& answers, CounterSaleDone* out);

} // namespace kv::bills
