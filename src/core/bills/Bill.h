#pragma once
#include "common/Currency.h"
#include "db/Row.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace kv::bills {

// One line of a bill: its line number and the values of the kind's line columns
// (BillKind::lineColumns), by column name. Amounts and quantities are Currency.
struct BillLine {
    int SH = 0;
    QVariantMap values;

    QString text(const QString& column) const { return values.value(column).toString().trimmed(); }
    Currency money(const QString& column) const { return Currency::fromVariant(values.value(column)); }
    // The column holds something: a value that is not null and not blank text.
    bool has(const QString& column) const
    {
        const QVariant v = values.value(column);
        if (v.isNull()) return false;
        return v.metaType().id() != QMetaType::QString || !v.toString().trimmed().isEmpty();
    }
};

// A bill as the entry window hands it over or loads it: the header columns it enters
// (BillKind::enteredColumns) and its lines in grid order.
struct Bill {
    QString BillCode;
    QVariantMap header;
    QList<BillLine> lines;

    QString text(const QString& column) const { return header.value(column).toString().trimmed(); }
    Currency money(const QString& column) const { return Currency::fromVariant(header.value(column)); }
};

// A stored bill: the whole header row and the lines ordered by SH.
struct StoredBill {
    db::Row header;
    QList<db::Row> lines;
};

// What an operation on a stored bill came to. Every refusal leaves the data as it was.
enum class Outcome {
    Done,
    NotFound,   // no bill with that code (deleted by someone else, or never saved)
    Audited,    // the bill is audited: it cannot be audited again, edited or deleted
    NotAudited, // the bill is not audited: there is no audit to cancel
    Settled,    // a receipt or payment line names the bill: its audit stays
    NegativeStock, // negative stock is forbidden and the bill would take a stock row below zero
    OutOfRange,    // a stock row's quantity or value would leave the range Currency holds
    BalanceRefused, // a balance the bill moves cannot take it (BalanceRefusal says which and why)
    MasterGone,     // a goods, warehouse or partner the bill names no longer exists (BalanceRefusal names it)
};

// Why a money bill cannot move a balance: the row it names is gone, a document it settles
// is not one it may settle, or the balance would leave its bounds; or which master a bill
// being saved names that is gone. `code` names the row:
// the account's iID, the partner's code or the document's number.
struct BalanceRefusal {
    enum class Reason {
        None,
        NoAccount,        // the bank account is gone
        NoPartner,        // the partner is gone
        NoDocument,       // the settled document is gone (or is not of the line's type)
        NotAudited,       // the settled document is not audited
        OtherPartner,     // the settled document belongs to another partner
        OverSettled,      // the document's settled amount would leave 0 .. its amount due
        UnknownType,      // the line's document type is none this bill settles
        AdvanceShort,     // the partner's advance balance would fall below zero
        OutOfRange,       // the account's or partner's balance would leave Currency's range
        NoGoods,          // with MasterGone: the goods of a line are gone (renamed or deleted)
        NoWarehouse,      // with MasterGone: the warehouse is gone
        NoUnit,           // with MasterGone: a line's unit is no longer the goods' own, or has another rate
        OrderNotOpen,     // an order a line names is gone, unaudited, closed, another partner's or of other goods
        OverDelivered,    // an order line would be delivered past its ordered quantity
    };
    Reason reason = Reason::None;
    QString code;
    QString table; // with OutOfRange: the balance's table (ZlBank, ZlCustom)
};

// The stock row an audit or a cancel would have taken below zero (Outcome::NegativeStock).
struct StockShortage {
    int StockID = 0;
    QString CKName; // empty when the warehouse no longer exists
    QString SpCode;
};

struct SaveResult {
    Outcome outcome = Outcome::Done;
    QString billCode; // the code the bill is stored under
    BalanceRefusal refusal; // with BalanceRefused: the document the save could not hold
};

} // namespace kv::bills
