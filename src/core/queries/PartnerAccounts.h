#pragma once
#include "queries/ReportConditions.h"
#include "reports/BillType.h"

namespace kv::queries {

// "结算状态": every bill, the open ones or the settled ones.
enum class Settlement { All, Open, Settled };

// What customers owe (receivable: sales-out, sales-return, opening receivables) or is
// owed to suppliers (payable: purchase-in, purchase-return, opening payables).
struct PartnerAccounts {
    bool receivable;
    QString ledgerClass, ledgerMenu, ledgerTitle, ledgerError;
    QString statementClass, statementMenu, statementTitle, statementError;
    TBillType ledgerPrint, statementPrint;
    QueryDescriptor ledger;    // one row per partner
    QueryDescriptor statement; // one row per bill
    QueryDescriptor partnerStatement; // the same rows of one partner, read from the partner's bills only
    QList<ConditionBox> statementBoxes;
};
const PartnerAccounts& receivables();
const PartnerAccounts& payables();

struct AccountsFilter {
    QDate from, to;
    Settlement settlement = Settlement::All;
    QMap<Box, QString> boxes; // the statement's partner and handler
};

// A bill is settled when what was received or paid reaches its amount due, judged on its
// own figures before a return's are negated; the shown state and both filters use this
// one rule. Both count the audited bills and opening balances of the period.
Conditions ledgerConditions(const AccountsFilter& filter);
Conditions statementConditions(const PartnerAccounts& a, const AccountsFilter& filter);
// The statement a run reads: every partner's, or one partner's when the filter names one.
const QueryDescriptor& statementQuery(const PartnerAccounts& a, const AccountsFilter& filter);

// The bill kind of a statement row by its code's prefix, for "查看": "SXCH", "SXTH",
// "YS"/"YF" for opening balances; empty when unknown.
QString statementBillKind(const PartnerAccounts& a, const QString& billCode);

} // namespace kv::queries
