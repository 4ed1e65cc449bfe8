#pragma once
#include "bills/BillKind.h"
#include "common/Currency.h"
#include "session/Tdm.h"
#include "money/MoneyResult.h"

#include <QDate>
#include <optional>

namespace kv::money {

// Advance receipts (BillType 1, "RS.") and advance payments (BillType 2, "RF.") of
// YSYFMoney. The audit applies the record kind's postings: the amount to the partner's
// advance balance (YsMoney, YfMoney) and to the account (+ for a receipt, - for a
// payment); the cancel takes both back, refused when the partner's balance has been
// spent below the amount. What the dialogs and lists say is kept here.
struct AdvanceKind {
    int billType;
    const bills::BillKind& kind; // prefix, menu item, postings
    QString listTitle;      // 预收款单据管理 / 预付款单据管理
    QString noRow;          // 没有预收款单据。
    QString noRecord;       // 当前没有预收款信息。
    QString deleteAsk;
    QString amountTitle;    // 预收款金额 / 预付款金额
    QString partnerCodeTitle, partnerNameTitle, bankCodeTitle;
    QString balanceShort;   // the cancel would take the advance balance below zero
    QString auditShort;     // the audit of a negative advance would
};
const AdvanceKind& advanceKind(int billType);

// An advance bill as the dialog or a command-line record gives it; the amount as typed.
struct AdvanceInput {
    QString BillCode; // the stored bill when editing; ignored for a new one
    int BillType = 1;
    QDate dDate;
    int BankID = 0;
    QString yyMan;
    QString CusCode;
    QString amount;
    QString yyNote;
};

// The dialog's checks in its order: account, handler, amount (blank, 0 or no number),
// partner. The first refusal, naming its column.
RuleResult checkAdvance(const AdvanceInput& in, bool adding);

// Saves a new advance bill under a fresh code taken at save (past codes another client
// took), or rewrites an unaudited one; partner and account names are copied from their
// rows, which must exist. SHMan and OperMan are the operator. One transaction, logged.
MoneySave saveAdvance(Tdm& tdm, const AdvanceInput& in, bool adding);

// A stored advance bill as the dialog shows it, with its audit mark; nullopt when none.
struct StoredAdvance {
    AdvanceInput input;
    QString CusName, BankName, BankCode;
    bool audited = false;
};
std::optional<StoredAdvance> loadAdvance(db::Database& db, const QString& billCode);
// The stored row itself, every column.
std::optional<db::Row> advanceRow(db::Database& db, const QString& billCode);

// Audit, cancel and delete of a stored advance bill, each in one transaction guarded by
// its audit mark, each balance moved by one statement that must find its row.
RuleResult auditAdvance(db::Database& db, const QString& billCode, const QString& who);
RuleResult cancelAdvance(db::Database& db, const QString& billCode, const QString& who);
RuleResult deleteAdvance(db::Database& db, const QString& billCode, const QString& who);

} // namespace kv::money
