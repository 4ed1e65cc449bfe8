/*
 * Keeps each cashier's counter shifts in ZlCounterShift. openCounterShift finds or opens the
 * operator's open shift, and shiftReport totals the audited sales and returns that ZlCounterSale
 * holds for a shift. closeCounterShift stores the close, the counted cash and the printed report
 * text in one transaction. shiftReportLines lays out a report with EscPos's column helpers, headed
 * X while the shift is open and Z once it is closed. keptShiftReport prefers the text stored at
 * the close, so a closed shift reprints as it printed; counterShifts reports each shift opened in
 * a date range.
 */
#include "bills/counter/CounterShift.h"

#include "app/AppContext.h"
#include "bills/BillKind.h"
#include "bills/counter/EscPos.h"
#include "session/SysLog.h"

namespace kv::bills {

namespace {

// Amounts on the report print with two decimals.
QString money(Currency c) { return c.toFixed(2); }

} // namespace

int openCounterShift(Tdm& tdm)
{
    db::Database& db = tdm.con();
    const db::Params who{{QStringLiteral("u"), tdm.currentOperator.code}};
    // Finds the operator's open shift with the highest ID; the same query also reads back the row
    // inserted below.
    const QString openSql = QStringLiteral("SELECT ID FROM ZlCounterShift WHERE UserCode = :u AND CloseTime IS NULL ORDER BY ID DESC LIMIT 1");
    // An operator who already has an open shift gets it back, so a second call opens nothing and
    // writes no log line.
    if (const auto open = db.firstRow(openSql, who)) return open->value(0).toInt();
    // The insert, the read-back and the log line commit together.
    db::Transaction tx = db.transaction();
    db.exec(QStringLiteral("INSERT INTO ZlCounterShift (UserCode, UserName, OpenTime) VALUES (:u, :n, :t)"),
            {{QStringLiteral("u"), tdm.currentOperator.code},
             {QStringLiteral("n"), tdm.currentOperator.name},
             {QStringLiteral("t"), app::Clock::now()}});
    // The new ID comes from the same query, run after the insert and before the commit, not from
    // the insert itself.
    const int id = db.firstRow(openSql, who)->value(0).toInt();
    admin::writeSysLog(db, tdm.currentOperator.name, QStringLiteral("收银台开班 %1").arg(id));
    tx.commit();
    return id;
}

ShiftReport shiftReport(db::Database& db, int shiftId)
{
    ShiftReport r;
    r.shiftId = shiftId;
    const auto shift = db.firstRow(QStringLiteral("SELECT UserName, OpenTime, CloseTime, CountedCash FROM ZlCounterShift WHERE ID = :i"),
                                   {{QStringLiteral("i"), shiftId}});
    // A shift ID with no row gives a report with only shiftId set and every count and amount at
    // zero.
    if (!shift) return r;
    r.cashier = shift->text(QStringLiteral("UserName"));
    r.opened = db::toDateTime(shift->value(QStringLiteral("OpenTime")));
    // closed stays null for an open shift, and shiftReportLines reads that as the X report.
    if (!shift->value(QStringLiteral("CloseTime")).isNull()) r.closed = db::toDateTime(shift->value(QStringLiteral("CloseTime")));
    r.countedCash = shift->money(QStringLiteral("CountedCash"));
    // Only the sales whose bills stand audited: one undone in the lists (its receipts
    // cancelled and deleted, then the bill) is no longer in the books, nor here.
    const QString standing = QStringLiteral("EXISTS (SELECT 1 FROM %1 b WHERE b.BillCode = s.BillCode AND b.IsSH = TRUE)");
    // Gives one row for each IsReturn value. A sale counts only while its bill stands audited in
    // the table named by the sales kind's code, and a return only while its bill does in the
    // return kind's table; the standing template is filled once for each kind.
    const QString sql = QStringLiteral("SELECT s.IsReturn, COUNT(*) AS n, SUM(s.BillMoney) AS total, SUM(s.PayCash) AS c, "
                                       "SUM(s.PayWechat) AS w, SUM(s.PayAlipay) AS a, SUM(s.PayCard) AS k FROM ZlCounterSale s "
                                       "WHERE s.ShiftID = :i AND ((s.IsReturn = FALSE AND %1) OR (s.IsReturn = TRUE AND %2)) "
                                       "GROUP BY s.IsReturn")
                            .arg(standing.arg(billKind(btSXCH).code), standing.arg(billKind(btSXTH).code));
    // At most two rows arrive, so a shift with no standing sale or return keeps its counts and
    // takings at zero.
    for (const db::Row& s : db.rows(sql,
                                    {{QStringLiteral("i"), shiftId}})) {
        const bool back = db::toBool(s.value(QStringLiteral("IsReturn")));
        (back ? r.returns : r.sales) = s.value(QStringLiteral("n")).toInt();
        (back ? r.returnsMoney : r.salesMoney) = s.money(QStringLiteral("total"));
        // The aliases are in PayMethod order, so columns[int(m)] is the SUM for method m.
        const char* columns[] = {"c", "w", "a", "k"};
        for (PayMethod m : kPayMethods) {
            const Currency v = s.money(QString::fromLatin1(columns[int(m)]));
            // Returns subtract. For example, 100.00 taken in cash on sales and 30.00 paid back in
            // cash on returns give takings[Cash] = 70.00.
            r.takings[int(m)] += back ? -v : v;
        }
    }
    // The expected cash is only the net cash takings; no opening float is added.
    r.expectedCash = r.takingsOf(PayMethod::Cash);
    return r;
}

RuleResult closeCounterShift(Tdm& tdm, int shiftId, Currency countedCash, const CounterSetup& setup, ShiftReport* out)
{
    db::Database& db = tdm.con();
    db::Transaction tx = db.transaction();
    // The report is computed inside the same transaction as the update that stores it.
    ShiftReport r = shiftReport(db, shiftId);
    r.countedCash = countedCash;
    // Setting the close time here makes the stored text a Z report with the counted-cash lines.
    r.closed = app::Clock::now();
    // An empty shop name on the receipt falls back to the company name.
    const QString shop = setup.shopName.isEmpty() ? tdm.company.name : setup.shopName;
    // Closed only while open and the operator's own: a second close (another window, a
    // double key) changes nothing.
    const int closed = db.exec(QStringLiteral("UPDATE ZlCounterShift SET CloseTime = :t, CountedCash = :c, ExpectedCash = :e, "
                                              "ShiftReport = :r WHERE ID = :i AND UserCode = :u AND CloseTime IS NULL"),
                               {{QStringLiteral("t"), r.closed},
                                {QStringLiteral("c"), QVariant::fromValue(countedCash)},
                                {QStringLiteral("e"), QVariant::fromValue(r.expectedCash)},
                                {QStringLiteral("r"), shiftReportLines(r, shop, setup.paperMm).join(QLatin1Char('\n'))},
                                {QStringLiteral("i"), shiftId},
                                {QStringLiteral("u"), tdm.currentOperator.code}});
    // If no row is updated, the shift is closed already, is someone else's or does not exist; the
    // refusal returns before the log line and the commit.
    if (closed != 1) return RuleResult::refuse({}, QStringLiteral("这个班次已经交班，或者不是您的班次。"));
    admin::writeSysLog(db, tdm.currentOperator.name, QStringLiteral("收银台交班 %1").arg(shiftId));
    tx.commit();
    // out is filled only on success, with the same counted cash and close time the stored text
    // shows.
    if (out) *out = r;
    return RuleResult::ok();
}

QList<ShiftReport> counterShifts(db::Database& db, const QDate& from, const QDate& to)
{
    QList<ShiftReport> out;
    // Comparing with < against the start of the day after `to` includes the whole of `to`. For
    // example, from = to gives one day, from its 00:00 up to, but not including, the next day's
    // 00:00.
    for (const db::Row& r : db.rows(QStringLiteral("SELECT ID FROM ZlCounterShift WHERE OpenTime >= :f AND OpenTime < :t ORDER BY ID"),
                                    {{QStringLiteral("f"), from.startOfDay()}, {QStringLiteral("t"), to.addDays(1).startOfDay()}}))
        out << shiftReport(db, r.value(0).toInt());
    return out;
}

QStringList keptShiftReport(db::Database& db, int shiftId, const QString& shopName, int paperMm)
{
    const auto shift = db.firstRow(QStringLiteral("SELECT CloseTime, ShiftReport FROM ZlCounterShift WHERE ID = :i"), {{QStringLiteral("i"), shiftId}});
    if (!shift) return {};
    // For a closed shift, the text stored at the close is split back into lines, and shopName and
    // paperMm play no part.
    if (!shift->value(QStringLiteral("CloseTime")).isNull()) return shift->value(QStringLiteral("ShiftReport")).toString().split(QLatin1Char('\n'));
    // An open shift gets a fresh X report of its sales so far.
    return shiftReportLines(shiftReport(db, shiftId), shopName, paperMm);
}

QStringList shiftReportLines(const ShiftReport& r, const QString& shopName, int paperMm)
{
    const int w = receiptColumns(paperMm);
    const QString rule(w, QLatin1Char('-'));
    const QString stamp = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    QStringList out;
    // The title depends only on whether the report has a close time.
    out << centred(shopName, w) << centred(r.closed.isNull() ? QStringLiteral("交班报表（X）") : QStringLiteral("交班报表（Z）"), w);
    out << QStringLiteral("收银员：") + r.cashier << QStringLiteral("班次：%1").arg(r.shiftId)
        << QStringLiteral("开班：") + r.opened.toString(stamp);
    if (!r.closed.isNull()) out << QStringLiteral("交班：") + r.closed.toString(stamp);
    out << rule;
    out << spread(QStringLiteral("销售 %1 笔：").arg(r.sales), money(r.salesMoney), w);
    out << spread(QStringLiteral("退货 %1 笔：").arg(r.returns), money(r.returnsMoney), w);
    out << rule;
    for (PayMethod m : kPayMethods) out << spread(payMethodName(m) + QStringLiteral("收款："), money(r.takingsOf(m)), w);
    out << rule;
    out << spread(QStringLiteral("应有现金："), money(r.expectedCash), w);
    if (!r.closed.isNull()) {
        out << spread(QStringLiteral("实点现金："), money(r.countedCash), w);
        // The difference is counted cash minus expected cash, so a short drawer shows a negative
        // amount; counted 95.00 against 100.00 expected prints -5.00.
        out << spread(QStringLiteral("现金差额："), money(r.countedCash - r.expectedCash), w);
    }
    return out;
}

} // namespace kv::bills
