#pragma once
#include "db/Database.h"
#include "bills/BillKind.h"

#include <QDate>
#include <QStringList>
#include <optional>

namespace kv::bills {

// Filter of a bill list by audit state. bsOver / bsNotOver are offered by no window;
// on trade bills they select settled and open bills.
enum class TBillState { bsComfir, bsCancel, bsAll, bsOver, bsNotOver };

// The current filter of a bill list.
struct TSearchObj {
    QString beginDate; // yyyy-mm-dd
    QString endDate;   // yyyy-mm-dd, included
    QString fieldName; // one of the kind's searchable columns, or empty
    QString fieldValue;
    bool like = false; // containing match; exact otherwise
    TBillState state = TBillState::bsAll;
};

// A bill list's query: every bill of the period that matches the filter, with the
// derived YMoney and NoPay on trade bills. Every value is bound. `select` has no ORDER
// BY: lists are read in date and number order (orderBy), which the header index serves.
struct BillListQuery {
    QString select;
    db::Params params;
    QString orderBy; // "dDate, BillCode"
    QString sql() const { return select + QStringLiteral(" ORDER BY ") + orderBy; }
};

// The SearchRecord contract of every bill list. Throws std::invalid_argument for a
// search column the kind does not offer or a date that is not yyyy-mm-dd.
BillListQuery billListQuery(const BillKind& kind, const TSearchObj& filter, const db::Dialect& dialect);

// The stored lines of bill `code` for its window and a list's line grid, in line order;
// binds :sCode. A goods line entered in a further unit also brings the unit and what was
// entered (UnitName ...), one made from an order the order line (OrderCode, OrderSH): those
// columns only for a bill that has such lines, so that others read and show as before.
QString billLinesSql(db::Database& db, const BillKind& kind, const QString& code);
// The same lines read: for a bill with neither such lines one statement. Throws db::DbError.
QList<db::Row> billLines(db::Database& db, const BillKind& kind, const QString& code);

// ---- periods of the left panel ----
struct Period {
    QDate begin;
    QDate end;
};
// This month: what a list shows when it opens and after "刷新".
Period monthOf(const QDate& day);
// The year list: "上一年", "下一年", "前年", "去年", "今年".
const QStringList& yearItems();
// The month list: "1月份" ... "12月份", "全年", "上半年", "下半年".
const QStringList& monthItems();
// The period a year item selects; "上一年" / "下一年" move from the year of currentBegin.
std::optional<Period> periodOfYearItem(const QString& item, const QDate& currentBegin, const QDate& today);
// The period a month item selects, always in the year of currentBegin.
std::optional<Period> periodOfMonthItem(const QString& item, const QDate& currentBegin);

} // namespace kv::bills
