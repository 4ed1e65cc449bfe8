/*
 * Handles advance receipts (type 1) and advance payments (type 2) stored in YSYFMoney. saveAdvance
 * checks the input and adds or edits an unaudited bill, copying bank and partner names into the
 * row. auditAdvance and cancelAdvance flip the audit flag and move the partner's advance balance
 * and the account balance by the stored amount, and deleteAdvance removes only unaudited bills.
 * Each write runs in its own transaction and writes a SysLog entry before committing, and a
 * refusal returns before commit.
 */
#include "money/AdvanceBills.h"

#include "session/SysLog.h"
#include "app/AppContext.h"
#include "bills/FreshNumber.h"
#include "bills/MoneyRows.h"

#include <stdexcept>

namespace kv::money {

namespace {

// Every Chinese message literal passes through here as UTF-8.
QString u(const char* s) { return QString::fromUtf8(s); }


// Reads only the columns that moveAdvance and flip use, by exact (already trimmed) code.
std::optional<db::Row> stored(db::Database& db, const QString& code)
{
    return db.firstRow(QStringLiteral("SELECT BillCode, BillType, CusCode, BankID, ISSH FROM YSYFMoney WHERE BillCode = :sCode"),
                       {{QStringLiteral("sCode"), code}});
}

// Applies the kind's postings to the partner's advance balance and the account by the
// stored amount, sign +1 for the audit and -1 for the cancel; the refusal when a row is
// gone or a balance short.
RuleResult moveAdvance(db::Database& db, const db::Row& bill, int sign)
{
    // Throws std::invalid_argument when the stored type is neither 1 nor 2.
    const AdvanceKind& k = advanceKind(bill.integer(QStringLiteral("BillType")));
    const QString code = bill.text(QStringLiteral("BillCode"));
    for (const bills::BalancePosting& b : k.kind.balances) {
        const bool bank = b.table == QLatin1String("ZlBank");
        // The account by its number as stored, the partner by its code as shown.
        const QVariant key = bank ? bill.value(b.keySource) : QVariant(bill.text(b.keySource));
        // The amount is read from the stored bill by a subquery, not taken from the input, so the
        // balance moves by what is in the table, with NULL counting as 0.
        const QString amount = QStringLiteral("SELECT COALESCE(%1, 0) FROM %2 WHERE BillCode = :sBill").arg(b.amount, k.kind.code);
        // The effective sign is the posting's own sign times the audit or cancel sign; anything
        // but exactly one updated row is a failure, which is then explained below.
        if (moveBalance(db, b.table, b.column, b.keyColumn, key, sign * b.sign, amount, code, b.floorZero) != 1) {
            // For the account only a missing row is reported; the partner case first checks
            // whether the partner exists.
            if (bank) return RuleResult::refuse(QStringLiteral("BankID"), u("结算帐户不存在，请重新选择结算帐户。"));
            const QString partner = key.toString();
            if (!partnerName(db, partner)) return RuleResult::refuse(QStringLiteral("CusCode"), u("往来单位【%1】不存在。").arg(partner));
            // A negative advance lowers the balance at its audit, a positive one at its cancel.
            return RuleResult::refuse(QStringLiteral("yyMoney"), sign > 0 ? k.auditShort : k.balanceShort);
        }
        // Checked after each posting, so a balance pushed outside its allowed range refuses the
        // whole flip.
        if (balanceOutOfRange(db, b.table, b.column, b.keyColumn, key))
            return RuleResult::refuse(QStringLiteral("yyMoney"), balanceRangeText(b.table, key.toString()));
    }
    return RuleResult::ok();
}

RuleResult flip(db::Database& db, const QString& billCode, const QString& who, bool audit)
{
    const QString code = billCode.trimmed();
    db::Transaction t(db);
    // The WHERE on the current ISSH makes this a compare-and-set: only a bill in the opposite
    // state changes, so two clients cannot audit the same bill twice.
    const int n = db.exec(QStringLiteral("UPDATE YSYFMoney SET ISSH = %1, SHMan = :sMan WHERE BillCode = :sCode AND ISSH = %2")
                              .arg(audit ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), audit ? QStringLiteral("FALSE") : QStringLiteral("TRUE")),
                          {{QStringLiteral("sMan"), who}, {QStringLiteral("sCode"), code}});
    // Read after the update, so the bill's type and stored amount are those of the row that was
    // just flipped.
    const auto bill = stored(db, code);
    // A missing bill gets the receipt wording for both kinds, because the type is unknown without
    // a row.
    if (!bill) return RuleResult::refuse(QStringLiteral("BillCode"), u("没有预收款单据。"));
    const AdvanceKind& k = advanceKind(bill->integer(QStringLiteral("BillType")));
    // The bill exists but was not changed, so it was already in the requested state.
    if (n != 1)
        return RuleResult::refuse(QStringLiteral("ISSH"), audit ? u("此单据已经处于审核状态，不需执行此操作。")
                                                                : u("此单据已经处于未审核状态，不需执行此操作。"));
    if (RuleResult r = moveAdvance(db, *bill, audit ? +1 : -1)) return r;
    // The same operator is stored as SHMan for both audit and cancel.
    admin::writeSysLog(db, who, (audit ? u("审核%1 %2") : u("去审%1 %2")).arg(k.kind.name, code));
    t.commit();
    return RuleResult::ok();
}

} // namespace

const AdvanceKind& advanceKind(int billType)
{
    // Both kinds are built once, and each records its type number, table kind, texts and the two
    // balance-short messages used by moveAdvance.
    static const AdvanceKind receipt{1, bills::recordKind(QStringLiteral("YSYFMoney"), 1),
                                     u("预收款单据管理"), u("没有预收款单据。"), u("当前没有预收款信息。"),
                                     u("是否真的要删除当前选中的预收款信息。"), u("预收款金额"), u("客户编码"), u("客户名称"),
                                     u("银行帐户"), u("客户的预收款余额已被使用，去审后将小于零，不能去审。"),
                                     u("客户的预收款余额不足，审核后将小于零，不能审核。")};
    static const AdvanceKind payment{2, bills::recordKind(QStringLiteral("YSYFMoney"), 2),
                                     u("预付款单据管理"), u("没有预付款单据。"), u("当前没有预付款信息。"),
                                     u("是否真的要删除当前选中的预付款信息。"), u("预付款金额"), u("供应商编码"), u("供应商名称"),
                                     u("银行帐号"), u("供应商的预付款余额已被使用，去审后将小于零，不能去审。"),
                                     u("供应商的预付款余额不足，审核后将小于零，不能审核。")};
    if (billType == 1) return receipt;
    if (billType == 2) return payment;
    throw std::invalid_argument("advance bill type must be 1 or 2");
}

RuleResult checkAdvance(const AdvanceInput& in, bool adding)
{
    // A new bill has no code yet because saveAdvance assigns one, so only edits require it.
    if (!adding && in.BillCode.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("BillCode"), u("单据编号不能为空。"));
    // A BankID of 0 means no account was chosen.
    if (in.BankID == 0) return RuleResult::refuse(QStringLiteral("BankID"), u("结算帐户不能为空。"));
    if (in.yyMan.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("yyMan"), u("经办人不能为空。"));
    if (in.amount.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("yyMoney"), u("本次金额不能为空。"));
    // Text that is no number is refused like 0: it would otherwise be stored as 0.
    const auto amount = Currency::parse(in.amount.trimmed());
    // A negative amount passes here; only zero and non-numbers are refused.
    if (!amount || *amount == Currency()) return RuleResult::refuse(QStringLiteral("yyMoney"), u("请输入本次金额。"));
    if (in.CusCode.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("CusCode"), u("请选择往来单位。"));
    return RuleResult::ok();
}

MoneySave saveAdvance(Tdm& tdm, const AdvanceInput& in, bool adding)
{
    if (RuleResult r = checkAdvance(in, adding)) return {r, {}};
    const AdvanceKind& k = advanceKind(in.BillType);
    db::Database& db = tdm.con();
    const QString who = tdm.currentOperator.name;
    db::Transaction t(db);
    // Account and partner are looked up inside the transaction, and their names and codes are
    // copied into the bill.
    const auto bank = bankRow(db, in.BankID);
    if (!bank) return {RuleResult::refuse(QStringLiteral("BankID"), u("结算帐户不存在，请重新选择结算帐户。")), {}};
    const auto partner = partnerName(db, in.CusCode);
    if (!partner) return {RuleResult::refuse(QStringLiteral("CusCode"), u("往来单位【%1】不存在。").arg(in.CusCode.trimmed())), {}};
    // An invalid date falls back to today; the amount dereference relies on checkAdvance having
    // parsed it.
    db::Params p{{QStringLiteral("dDate"), in.dDate.isValid() ? in.dDate : app::Clock::today()},
                 {QStringLiteral("BankID"), bank->iID},
                 {QStringLiteral("BankCode"), bank->BankCode},
                 {QStringLiteral("BankName"), bank->BankName},
                 {QStringLiteral("BillType"), k.billType},
                 {QStringLiteral("yyMan"), in.yyMan.trimmed()},
                 {QStringLiteral("CusCode"), in.CusCode.trimmed()},
                 {QStringLiteral("CusName"), *partner},
                 {QStringLiteral("SHMan"), who},
                 {QStringLiteral("yyNote"), in.yyNote.trimmed()},
                 {QStringLiteral("yyMoney"), QVariant::fromValue(*Currency::parse(in.amount.trimmed()))},
                 {QStringLiteral("OperMan"), who}};
    QString code;
    if (adding) {
        const QString insert = QStringLiteral("INSERT INTO YSYFMoney (BillCode, dDate, BankID, BankCode, BankName, BillType, yyMan, CusCode, "
                                              "CusName, SHMan, yyNote, yyMoney, ISSH, OperMan) VALUES (:BillCode, :dDate, :BankID, :BankCode, "
                                              ":BankName, :BillType, :yyMan, :CusCode, :CusName, :SHMan, :yyNote, :yyMoney, FALSE, :OperMan) "
                                              "ON CONFLICT (BillCode) DO NOTHING");
        // The insert reports success only when a row was written; ON CONFLICT makes a taken number
        // yield 0 rows instead of an error, so insertUnderFreshNumber can react to a number
        // another client took.
        code = bills::insertUnderFreshNumber([&] { return tdm.GetBillCode(k.kind.code, QStringLiteral("BillCode"), k.kind.prefix); },
                                             [&](const QString& number) {
                                                 p.insert(QStringLiteral("BillCode"), number);
                                                 return db.exec(insert, p) == 1;
                                             });
    } else {
        code = in.BillCode.trimmed();
        p.insert(QStringLiteral("BillCode"), code);
        // Only an unaudited bill of this kind changes: another client may have audited it.
        if (db.exec(QStringLiteral("UPDATE YSYFMoney SET dDate = :dDate, BankID = :BankID, BankCode = :BankCode, BankName = :BankName, "
                                   "yyMan = :yyMan, CusCode = :CusCode, CusName = :CusName, SHMan = :SHMan, yyNote = :yyNote, "
                                   "yyMoney = :yyMoney, OperMan = :OperMan WHERE BillCode = :BillCode AND BillType = :BillType AND ISSH = FALSE"),
                    p)
            != 1) {
            // Tells a missing bill, or one of the other kind, from an audited one; both refusals
            // still return the code.
            const auto bill = stored(db, code);
            if (!bill || bill->integer(QStringLiteral("BillType")) != k.billType) return {RuleResult::refuse(QStringLiteral("BillCode"), k.noRow), code};
            return {RuleResult::refuse(QStringLiteral("ISSH"), u("本单据已审核，修改失败，请作去审处理后再修改。")), code};
        }
    }
    admin::writeSysLog(db, who, (adding ? u("新增%1 %2") : u("修改%1 %2")).arg(k.kind.name, code));
    t.commit();
    return {RuleResult::ok(), code};
}

std::optional<db::Row> advanceRow(db::Database& db, const QString& billCode)
{
    return db.firstRow(QStringLiteral("SELECT * FROM YSYFMoney WHERE BillCode = :sCode"), {{QStringLiteral("sCode"), billCode.trimmed()}});
}

std::optional<StoredAdvance> loadAdvance(db::Database& db, const QString& billCode)
{
    // Reads every column, since the dialog also shows the stored names and the audit state.
    auto r = advanceRow(db, billCode);
    if (!r) return std::nullopt;
    StoredAdvance a;
    a.input.BillCode = r->text(QStringLiteral("BillCode"));
    a.input.BillType = r->integer(QStringLiteral("BillType"));
    a.input.dDate = r->dateTime(QStringLiteral("dDate")).date();
    a.input.BankID = r->integer(QStringLiteral("BankID"));
    a.input.yyMan = r->text(QStringLiteral("yyMan"));
    a.input.CusCode = r->text(QStringLiteral("CusCode"));
    // The amount goes back as text because AdvanceInput carries it as text for checkAdvance to
    // parse on save.
    a.input.amount = r->money(QStringLiteral("yyMoney")).toString();
    a.input.yyNote = r->text(QStringLiteral("yyNote"));
    a.CusName = r->text(QStringLiteral("CusName"));
    a.BankName = r->text(QStringLiteral("BankName"));
    a.BankCode = r->text(QStringLiteral("BankCode"));
    a.audited = r->boolean(QStringLiteral("ISSH"));
    return a;
}

RuleResult auditAdvance(db::Database& db, const QString& billCode, const QString& who) { return flip(db, billCode, who, true); }

RuleResult cancelAdvance(db::Database& db, const QString& billCode, const QString& who) { return flip(db, billCode, who, false); }

RuleResult deleteAdvance(db::Database& db, const QString& billCode, const QString& who)
{
    const QString code = billCode.trimmed();
    db::Transaction t(db);
    // Only an unaudited bill is deleted; audited bills must be cancelled first, since their
    // balances have already moved.
    if (db.exec(QStringLiteral("DELETE FROM YSYFMoney WHERE BillCode = :sCode AND ISSH = FALSE"), {{QStringLiteral("sCode"), code}}) != 1) {
        // Zero rows deleted means either no such bill or an audited one; the lookup tells which.
        if (!stored(db, code)) return RuleResult::refuse(QStringLiteral("BillCode"), u("没有预收款单据。"));
        return RuleResult::refuse(QStringLiteral("ISSH"), u("本单据已审核不能删除，请作去审处理后再删除。"));
    }
    admin::writeSysLog(db, who, u("删除预收预付款单 %1").arg(code));
    t.commit();
    return RuleResult::ok();
}

} // namespace kv::money
