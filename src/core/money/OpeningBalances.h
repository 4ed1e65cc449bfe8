#pragma once
#include "bills/BillKind.h"
#include "session/Tdm.h"
#include "money/MoneyResult.h"

#include <QDate>
#include <optional>

namespace kv::money {

// Opening receivables (BillType 1, "YS.") and payables (BillType 2, "YF.") of ZlInitMoney:
// audited from the moment they are saved, one per partner whichever the type, settled by
// receipts and payments through their GetedMoney.
struct OpeningKind {
    int billType;
    const bills::BillKind& kind; // prefix, menu item
    QString listTitle;   // 应收账款期初管理 / 应付账款期初管理
    QString amountTitle; // 期初应收金额 / 期初应付金额
    QString settledTitle; // 已收金额 / 已付金额
    QString editRefused, deleteRefused; // a receipt or payment line names it
};
const OpeningKind& openingKind(int billType);

struct OpeningInput {
    QString BillCode; // the stored record when editing; ignored for a new one
    int BillType = 1;
    QDate dDate;
    QString InMan;
    QString UnitCode;
    QString amount;   // as typed
    QString InNote;
};

// The dialog's checks in its order: partner, handler, amount blank, amount 0 or no number.
RuleResult checkOpening(const OpeningInput& in, bool adding);

// Saves a new opening balance under a fresh code taken at save, or rewrites one no
// receipt or payment line names; either way the partner may hold no other opening
// balance. One transaction, logged.
MoneySave saveOpening(Tdm& tdm, const OpeningInput& in, bool adding);

// A stored opening balance as the dialog shows it; nullopt when none.
struct StoredOpening {
    OpeningInput input;
    QString TheUnit;
};
std::optional<StoredOpening> loadOpening(db::Database& db, const QString& billCode);
// The stored row itself, every column.
std::optional<db::Row> openingRow(db::Database& db, const QString& billCode);

// Deletes an opening balance no receipt or payment line names, the test and the delete
// in one statement.
RuleResult deleteOpening(db::Database& db, const QString& billCode, const QString& who);

// True when a receipt or payment line, audited or not, names the opening balance.
bool openingInUse(db::Database& db, const QString& billCode);

} // namespace kv::money
