#pragma once
#include "bills/counter/CounterSetup.h"
#include "common/Currency.h"
#include "common/RuleResult.h"
#include "session/Tdm.h"

#include <QDateTime>
#include <QStringList>

namespace kv::bills {

// The operator's open shift at the counter; a new one is opened (and logged) when they
// have none. Returns its ID.
int openCounterShift(Tdm& tdm);

// A cashier's shift as the hand-over report (交班) counts it from the sales entered in it.
struct ShiftReport {
    int shiftId = 0;
    QString cashier;
    QDateTime opened, closed; // closed: null while the shift is open
    int sales = 0, returns = 0;
    Currency salesMoney, returnsMoney;
    Currency takings[4];      // by PayMethod: taken on sales less paid back on returns
    Currency expectedCash;    // the cash the drawer should hold: takings in cash
    Currency countedCash;     // what the cashier counted at the hand-over (a closed shift)
    Currency takingsOf(PayMethod m) const { return takings[int(m)]; }
};

ShiftReport shiftReport(db::Database& db, int shiftId);

// The Z report: closes the open shift with the cash counted at hand-over, keeping the
// report's figures and printed text with it, in one transaction. Refused for a shift that
// is not the operator's or is closed already.
RuleResult closeCounterShift(Tdm& tdm, int shiftId, Currency countedCash, const CounterSetup& setup, ShiftReport* out);

// The shifts opened from `from` to `to` (dates, both included), oldest first.
QList<ShiftReport> counterShifts(db::Database& db, const QDate& from, const QDate& to);
// The report of a shift as the printer printed it: the text kept at the hand-over for a
// closed shift, the report as it stands (X) for an open one; empty for no such shift.
QStringList keptShiftReport(db::Database& db, int shiftId, const QString& shopName, int paperMm);

// The report as the receipt printer prints it.
QStringList shiftReportLines(const ShiftReport& report, const QString& shopName, int paperMm);

} // namespace kv::bills
