#pragma once
#include "db/Database.h"

#include <QDate>
#include <optional>

namespace kv::money {

// "单据选择": the audited documents of one partner with an amount still open, that a
// receipt (sales side: sales-out, sales returns negated, opening receivables) or a payment
// (purchase side: purchase-in, purchase returns negated, opening payables) can settle.
struct OpenDocumentFilter {
    bool sales = true;           // m_type "OUT"; false: "IN"
    QString partner;             // m_partner
    std::optional<QDate> from, to; // "过滤": both days whole
    QString exceptBill;          // the receipt or payment being edited: its own lines claim nothing
};

// Rows with BillCode, dDate, UnitCode, TheUnit, Man, BillMoney, NotGetMoney, YMoney
// (应收应付), GetedMoney (已结金额), NoPay (未结金额), Note, BillType (the line type text)
// and Claimed: what lines of unaudited receipts or payments already name of it.
// Ordered by date and number.
QList<db::Row> openDocuments(db::Database& db, const OpenDocumentFilter& filter);

// The line type text of a document code by its first two letters ("SX" 销售出货单 ...);
// empty for a code neither side settles.
QString settledTypeOf(const QString& documentCode);

// What each partner owes and is owed: the open amounts of its audited documents on both
// sides and its advance balances. Rows: CusCode, CusName, Receivable, Payable, YsMoney,
// YfMoney, partners with nothing open or held left out.
QList<db::Row> partnerBalances(db::Database& db);

} // namespace kv::money
