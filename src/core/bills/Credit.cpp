/*
 * Works out a customer's credit position and applies the credit rule to a sales-out being saved or
 * audited. creditFigures reads the open amounts of sales-outs, returns and opening receivables,
 * and finds the oldest open bill for the terms check. checkCredit adds the bill's own open amount,
 * then refuses, asks or logs an override. checkCreditAtAudit reads a stored bill's partner and
 * open amount and hands them to checkCredit.
 */
#include "bills/Credit.h"

#include "session/SaleRights.h"
#include "session/SysLog.h"
#include "app/AppContext.h"
#include "bills/BillKind.h"
#include "db/Row.h"
#include "session/Tdm.h"

namespace kv::money {

namespace {

// A trade bill's open amount; the same rule as the receivable ledger.
const QString kOpen = QStringLiteral("(BillMoney - COALESCE(NotGetMoney, 0) - COALESCE(GetedMoney, 0))");
// Opening receivables leave NotGetMoney out: their open amount is the bill money less only what
// was received.
const QString kOpenInit = QStringLiteral("(BillMoney - COALESCE(GetedMoney, 0))");

QString yuan(Currency v) { return QStringLiteral("¥") + v.toFixed(2); }

} // namespace

// One statement reads the customer row and three correlated sums, each rounded to four places. The
// excluded bill is left out of sales and returns, but not of opening receivables.
std::optional<CreditFigures> creditFigures(db::Database& db, const QString& partner, const QDate& today, const QString& exceptBill)
{
    // An empty text, not a null: BillCode <> NULL would hold for no row.
    const QString self = exceptBill.trimmed();
    const db::Params p{{QStringLiteral("sCus"), partner.trimmed()}, {QStringLiteral("sSelf"), self.isNull() ? QStringLiteral("") : self}};
    const auto row = db.firstRow(
        QStringLiteral("SELECT CusCode, CusName, YsMoney, CreditLimit, CreditDays, "
                       "(SELECT ROUND(COALESCE(SUM(%1), 0), 4) FROM SXCH WHERE UnitCode=:sCus AND BillCode<>:sSelf) AS Sales, "
                       "(SELECT ROUND(COALESCE(SUM(%1), 0), 4) FROM SXTH WHERE UnitCode=:sCus AND BillCode<>:sSelf) AS Returns, "
                       "(SELECT ROUND(COALESCE(SUM(%2), 0), 4) FROM ZlInitMoney WHERE UnitCode=:sCus AND BillType=1) AS Opening "
                       "FROM ZlCustom WHERE CusCode=:sCus")
            .arg(kOpen, kOpenInit),
        p);
    // No ZlCustom row means no figures, and both callers then let the bill pass.
    if (!row) return std::nullopt;
    CreditFigures f;
    f.partner = row->text(QStringLiteral("CusCode"));
    f.name = row->text(QStringLiteral("CusName"));
    f.limit = row->money(QStringLiteral("CreditLimit"));
    // CreditDays is read through the money accessor and truncated, so a stored 30.9 counts as 30
    // days.
    f.days = int(row->money(QStringLiteral("CreditDays")).toDouble());
    // Example: sales 1000, returns 200, opening 300 and advance balance 100 give owed 1000.
    f.owed = row->money(QStringLiteral("Sales")) - row->money(QStringLiteral("Returns")) + row->money(QStringLiteral("Opening"))
             - row->money(QStringLiteral("YsMoney"));
    if (f.days > 0) {
        // The oldest bill still open; the partner-and-date index hands it over first.
        const auto oldest = db.firstRow(
            QStringLiteral("SELECT BillCode, dDate FROM (SELECT BillCode, dDate FROM SXCH WHERE UnitCode=:sCus AND BillCode<>:sSelf "
                           "AND ROUND(%1, 4) > 0 UNION ALL SELECT BillCode, dDate FROM ZlInitMoney WHERE UnitCode=:sCus "
                           "AND BillType=1 AND ROUND(%2, 4) > 0) o ORDER BY dDate, BillCode LIMIT 1")
                .arg(kOpen, kOpenInit),
            p);
        if (oldest) {
            // The due date is the bill date plus the terms: dated March 1 with 30 days is due
            // March 31, so April 5 gives 5. On or before the due date late is not positive, and
            // overdueDays stays 0.
            const qint64 late = oldest->date(QStringLiteral("dDate")).addDays(f.days).daysTo(today);
            if (late > 0) {
                f.overdueDays = int(late);
                f.overdueBill = oldest->text(QStringLiteral("BillCode"));
            }
        }
    }
    return f;
}

QString creditOverrideKey() { return QStringLiteral("creditOverride"); }

QString creditLine(const CreditFigures& f)
{
    QString line = QStringLiteral("欠款 %1  信用额度 %2  可用 %3")
                       .arg(yuan(f.owed), f.limited() ? yuan(f.limit) : QStringLiteral("不限"),
                            f.limited() ? yuan(f.available()) : QStringLiteral("不限"));
    line += f.days > 0 ? QStringLiteral("  账期 %1 天  最早逾期 %2 天").arg(f.days).arg(f.overdueDays) : QStringLiteral("  账期 不限");
    return line;
}

RuleResult checkCredit(Tdm& tdm, const QString& partner, const QString& billCode, Currency billOpen, const Answers& answers)
{
    if (partner.trimmed().isEmpty()) return RuleResult::ok();
    const auto f = creditFigures(tdm.con(), partner, app::Clock::today(), billCode);
    if (!f) return RuleResult::ok();
    const Currency after = f->owed + billOpen;
    // Only a positive bill amount can break the limit, so a zero or negative one passes even for a
    // customer already over it. Example: owed 800, bill 300 and limit 1000 give after 1100, which
    // is over.
    const bool over = f->limited() && billOpen > Currency() && after > f->limit;
    // An overdue older bill blocks whatever this bill's amount or the limit.
    const bool late = f->days > 0 && f->overdueDays > 0;
    if (!over && !late) return RuleResult::ok();

    QString message;
    if (over)
        message += QStringLiteral("客户【%1】超出信用额度：已欠 %2，本单 %3，合计 %4，信用额度 %5，可用 %6。")
                       .arg(f->name, yuan(f->owed), yuan(billOpen), yuan(after), yuan(f->limit), yuan(f->available()));
    if (late)
        message += QStringLiteral("客户【%1】有超过账期的欠款：单据 %2 已逾期 %3 天（账期 %4 天）。")
                       .arg(f->name, f->overdueBill)
                       .arg(f->overdueDays)
                       .arg(f->days);
    const QString user = tdm.currentOperator.code;
    // The right is checked before asking, so an operator without it is refused outright and never
    // sees the question.
    if (!admin::mayUseControl(tdm.con(), user, QStringLiteral("mmSXCH"), QString::fromLatin1(admin::kCreditOverride)))
        return RuleResult::refuse(QStringLiteral("UnitCode"), message + QStringLiteral("需要“超额审核”权限才能继续。"));
    // The first pass returns the question. Only when the caller calls again with the key among the
    // answers is the override logged and the bill let through.
    if (!answers.contains(creditOverrideKey()))
        return RuleResult::ask(creditOverrideKey(), message + QStringLiteral("是否超额继续？"));
    admin::writeSysLog(tdm.con(), tdm.currentOperator.name,
                       QStringLiteral("超额审核 %1 欠%2 本单%3 额度%4 逾期%5天")
                           .arg(billCode, f->owed.toString(), billOpen.toString(), f->limit.toString())
                           .arg(f->overdueDays));
    return RuleResult::ok();
}

RuleResult checkCreditAtAudit(Tdm& tdm, const bills::BillKind& kind, const QString& billCode, const Answers& answers)
{
    if (!kind.creditSale) return RuleResult::ok();
    const auto row = tdm.con().firstRow(QStringLiteral("SELECT UnitCode, IsSH, %1 AS OpenMoney FROM %2 WHERE BillCode=:sCode").arg(kOpen, kind.code),
                                        {{QStringLiteral("sCode"), billCode.trimmed()}});
    // A bill that is gone or audited is refused by the audit itself.
    if (!row || row->boolean(QStringLiteral("IsSH"))) return RuleResult::ok();
    // The bill's own code is passed as the excluded bill, so its stored open amount is counted
    // once, as billOpen, and not again inside owed.
    return checkCredit(tdm, row->text(QStringLiteral("UnitCode")), billCode.trimmed(), row->money(QStringLiteral("OpenMoney")), answers);
}

} // namespace kv::money
