#pragma once
#include "common/Currency.h"
#include "common/RuleResult.h"
#include "db/Database.h"

#include <QDate>
#include <QString>

namespace kv { class Tdm; }
namespace kv::bills { struct BillKind; }

namespace kv::money {

// A customer's credit as a sales-out sees it.
//   owed: the open amounts (amount − discount − received) of the customer's sales-out
//         bills, audited or not, less those of the sales-returns, plus the opening
//         receivable still open, less the advance-receipt balance (YsMoney);
//   limit: the credit limit (信用额度), 0 for none; available = limit − owed;
//   overdueDays: how many days the oldest open sales-out (or opening receivable) is past
//         the terms (账期, days after its date), 0 when none is or no terms are set.
struct CreditFigures {
    QString partner, name;
    Currency owed, limit;
    int days = 0;
    int overdueDays = 0;
    QString overdueBill;

    bool limited() const { return !limit.isZero(); }
    Currency available() const { return limit - owed; }
};

// The figures of one customer on `today`, leaving out the bill `exceptBill` (the one being
// saved or audited, which the caller adds itself). nullopt when there is no such partner.
std::optional<CreditFigures> creditFigures(db::Database& db, const QString& partner, const QDate& today,
                                           const QString& exceptBill = {});

// The question key an operator holding the credit right answers Yes to.
QString creditOverrideKey();

// The credit rule of a sales-out being saved or audited: the bill's open amount `billOpen`
// on top of what the customer owes may not pass the limit, and a customer with a bill past
// the terms gets no more on credit. Refused with the figures, unless the operator holds
// the right 超额审核; then asked, and on Yes the override is written to SysLog with the
// figures. A customer without limit and terms is never refused.
RuleResult checkCredit(Tdm& tdm, const QString& partner, const QString& billCode, Currency billOpen, const Answers& answers);

// The same rule for a stored sales-out about to be audited (other kinds pass).
RuleResult checkCreditAtAudit(Tdm& tdm, const bills::BillKind& kind, const QString& billCode, const Answers& answers);

// The figures in one line, as the sales-out header and the command line show them.
QString creditLine(const CreditFigures& f);

} // namespace kv::money
