/*
 * Keeps the opening receivable and payable records in ZlInitMoney. Each partner has at most one,
 * stored already audited, and it is frozen once any receipt or payment line names it. checkOpening
 * validates input, saveOpening inserts under a fresh number or rewrites, and deleteOpening
 * removes. Edits and deletes put the "named by no line" test into the same statement as the
 * change. When that statement matches nothing, a second read tells a missing record from one in
 * use.
 */
#include "money/OpeningBalances.h"

#include "session/SysLog.h"
#include "app/AppContext.h"
#include "bills/FreshNumber.h"
#include "common/Currency.h"
#include "bills/MoneyRows.h"

#include <stdexcept>

namespace kv::money {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// No receipt or payment line names the record :sCode.
const QString kUnused = QStringLiteral("NOT EXISTS (SELECT 1 FROM SXSK_2 WHERE BusBillCode = :sCode) "
                                       "AND NOT EXISTS (SELECT 1 FROM JHFK_2 WHERE BusBillCode = :sCode)");

RuleResult duplicate() { return RuleResult::refuse(QStringLiteral("UnitCode"), u("提示：此往来单位的期初金额已经录入，请选择其它的往来单位。")); }

// The partner holds an opening balance other than `except` (empty: any).
bool partnerTaken(db::Database& db, const QString& partner, const QString& except)
{
    // The check ignores BillType, so a partner with an opening receivable cannot also get an
    // opening payable.
    if (except.isEmpty())
        return db.exists(QStringLiteral("SELECT BillCode FROM ZlInitMoney WHERE UnitCode = :sUnit"), {{QStringLiteral("sUnit"), partner}});
    return db.exists(QStringLiteral("SELECT BillCode FROM ZlInitMoney WHERE UnitCode = :sUnit AND BillCode <> :sCode"),
                     {{QStringLiteral("sUnit"), partner}, {QStringLiteral("sCode"), except}});
}

} // namespace

const OpeningKind& openingKind(int billType)
{
    // Both kinds are built on the first call. Their texts are the list title, amount and settled
    // titles, and the edit and delete refusals.
    static const OpeningKind receivable{1, bills::recordKind(QStringLiteral("ZlInitMoney"), 1), u("应收账款期初管理"), u("期初应收金额"),
                                        u("已收金额"), u("不能修改，原因：在销售收款单管理中已有本单据的收款记录"),
                                        u("不能删除，原因：在销售收款单管理中已有本单据的收款记录")};
    static const OpeningKind payable{2, bills::recordKind(QStringLiteral("ZlInitMoney"), 2), u("应付账款期初管理"), u("期初应付金额"),
                                     u("已付金额"), u("不能修改，原因：在采购付款单管理中已有本单据的付款记录"),
                                     u("不能删除，原因：在采购付款单管理中已有本单据的付款记录")};
    if (billType == 1) return receivable;
    if (billType == 2) return payable;
    throw std::invalid_argument("opening balance type must be 1 or 2");
}

// The first failing check wins, in this order: code when editing, partner, handler, blank amount,
// an amount that fails to parse or parses to zero, then a negative amount.
RuleResult checkOpening(const OpeningInput& in, bool adding)
{
    if (!adding && in.BillCode.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("BillCode"), u("单据编号不能为空。"));
    if (in.UnitCode.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("UnitCode"), u("往来单位名称不能为空。"));
    if (in.InMan.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("InMan"), u("经办人不能为空。"));
    if (in.amount.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("BillMoney"), u("期初金额不能为空。"));
    const auto amount = Currency::parse(in.amount.trimmed());
    if (!amount || *amount == Currency()) return RuleResult::refuse(QStringLiteral("BillMoney"), u("请输入期初金额。"));
    // The dialog's field takes no minus sign: what is owed is entered as its type.
    if (*amount < Currency()) return RuleResult::refuse(QStringLiteral("BillMoney"), u("期初金额不能小于零。"));
    return RuleResult::ok();
}

bool openingInUse(db::Database& db, const QString& billCode)
{
    // Returns true as soon as any line names the trimmed code.
    return !db.exists(QStringLiteral("SELECT 1 WHERE ") + kUnused, {{QStringLiteral("sCode"), billCode.trimmed()}});
}

MoneySave saveOpening(Tdm& tdm, const OpeningInput& in, bool adding)
{
    // A refusal tests true here and returns before any transaction starts.
    if (RuleResult r = checkOpening(in, adding)) return {r, {}};
    const OpeningKind& k = openingKind(in.BillType);
    db::Database& db = tdm.con();
    const QString who = tdm.currentOperator.name;
    const QString partner = in.UnitCode.trimmed();
    db::Transaction t(db);
    // The partner is read inside the transaction, so its name is copied from the row as it stands
    // at save.
    const auto name = partnerName(db, partner);
    if (!name) return {RuleResult::refuse(QStringLiteral("UnitCode"), u("往来单位【%1】不存在。").arg(partner)), {}};
    const QDateTime now = app::Clock::now();
    // An invalid date becomes today. SHMan and OperMan are both the operator. checkOpening has
    // already shown that the amount parses.
    db::Params p{{QStringLiteral("BillType"), k.billType},
                 {QStringLiteral("dDate"), in.dDate.isValid() ? in.dDate : app::Clock::today()},
                 {QStringLiteral("InMan"), in.InMan.trimmed()},
                 {QStringLiteral("UnitCode"), partner},
                 {QStringLiteral("TheUnit"), *name},
                 {QStringLiteral("LastDate"), now},
                 {QStringLiteral("SHMan"), who},
                 {QStringLiteral("InNote"), in.InNote.trimmed()},
                 {QStringLiteral("BillMoney"), QVariant::fromValue(*Currency::parse(in.amount.trimmed()))},
                 {QStringLiteral("OperMan"), who}};
    QString code;
    if (adding) {
        // An early check for the common case. The third callback below checks again after a failed
        // insert.
        if (partnerTaken(db, partner, QString())) return {duplicate(), {}};
        p.insert(QStringLiteral("InputDate"), now);
        const QString insert = QStringLiteral("INSERT INTO ZlInitMoney (BillCode, BillType, dDate, InMan, UnitCode, TheUnit, InputDate, "
                                              "LastDate, SHMan, InNote, BillMoney, GetedMoney, IsSH, OperMan) VALUES (:BillCode, :BillType, "
                                              ":dDate, :InMan, :UnitCode, :TheUnit, :InputDate, :LastDate, :SHMan, :InNote, :BillMoney, 0, "
                                              "TRUE, :OperMan) ON CONFLICT DO NOTHING");
        // Either key may be taken meanwhile: the code (take the next) or the partner (refuse).
        code = bills::insertUnderFreshNumber([&] { return tdm.GetBillCode(k.kind.code, QStringLiteral("BillCode"), k.kind.prefix); },
                                             [&](const QString& number) {
                                                 // p is captured by reference, so each attempt writes
                                                 // its number into the same parameters. ON CONFLICT
                                                 // DO NOTHING turns a taken key into 0 rows instead
                                                 // of an error.
                                                 p.insert(QStringLiteral("BillCode"), number);
                                                 return db.exec(insert, p) == 1;
                                             },
                                             [&] { return partnerTaken(db, partner, QString()); });
        // An empty code is read as the partner having been taken meanwhile.
        if (code.isEmpty()) return {duplicate(), {}};
    } else {
        // Editing keeps the stored code. BillType in the WHERE stops a record of the other type
        // from being rewritten. GetedMoney and InputDate stay as stored.
        code = in.BillCode.trimmed();
        p.insert(QStringLiteral("BillCode"), code);
        p.insert(QStringLiteral("sCode"), code);
        if (partnerTaken(db, partner, code)) return {duplicate(), code};
        // The test that no line names it and the change are one statement.
        if (db.exec(QStringLiteral("UPDATE ZlInitMoney SET dDate = :dDate, InMan = :InMan, UnitCode = :UnitCode, TheUnit = :TheUnit, "
                                   "LastDate = :LastDate, SHMan = :SHMan, InNote = :InNote, BillMoney = :BillMoney, IsSH = TRUE, "
                                   "OperMan = :OperMan WHERE BillCode = :BillCode AND BillType = :BillType AND ")
                        + kUnused,
                    p)
            != 1) {
            // Matching nothing means either the record is gone or a line names it, and this read
            // tells the two apart.
            if (!db.exists(QStringLiteral("SELECT 1 FROM ZlInitMoney WHERE BillCode = :sCode AND BillType = :iType"),
                           {{QStringLiteral("sCode"), code}, {QStringLiteral("iType"), k.billType}}))
                return {RuleResult::refuse(QStringLiteral("BillCode"), u("当前没有期初账款管理记录。")), code};
            return {RuleResult::refuse(QStringLiteral("BillCode"), k.editRefused), code};
        }
    }
    // The log line is part of the transaction, so it commits only together with the change.
    admin::writeSysLog(db, who, (adding ? u("新增期初账款 %1") : u("修改期初账款 %1")).arg(code));
    t.commit();
    return {RuleResult::ok(), code};
}

std::optional<db::Row> openingRow(db::Database& db, const QString& billCode)
{
    // There is no BillType filter, so either type loads.
    return db.firstRow(QStringLiteral("SELECT * FROM ZlInitMoney WHERE BillCode = :sCode"), {{QStringLiteral("sCode"), billCode.trimmed()}});
}

std::optional<StoredOpening> loadOpening(db::Database& db, const QString& billCode)
{
    auto r = openingRow(db, billCode);
    if (!r) return std::nullopt;
    StoredOpening o;
    // The amount goes back to text so the dialog can show and check it again. Only the date part
    // of dDate is kept.
    o.input = {r->text(QStringLiteral("BillCode")), r->integer(QStringLiteral("BillType")), r->dateTime(QStringLiteral("dDate")).date(),
               r->text(QStringLiteral("InMan")), r->text(QStringLiteral("UnitCode")), r->money(QStringLiteral("BillMoney")).toString(),
               r->text(QStringLiteral("InNote"))};
    o.TheUnit = r->text(QStringLiteral("TheUnit"));
    return o;
}

RuleResult deleteOpening(db::Database& db, const QString& billCode, const QString& who)
{
    const QString code = billCode.trimmed();
    db::Transaction t(db);
    // The delete takes either type, and only while no line names the record.
    if (db.exec(QStringLiteral("DELETE FROM ZlInitMoney WHERE BillCode = :sCode AND ") + kUnused, {{QStringLiteral("sCode"), code}}) != 1) {
        auto r = db.firstRow(QStringLiteral("SELECT BillType FROM ZlInitMoney WHERE BillCode = :sCode"), {{QStringLiteral("sCode"), code}});
        if (!r) return RuleResult::refuse(QStringLiteral("BillCode"), u("当前没有期初账款管理记录。"));
        // The refusal text comes from the stored row's type. openingKind throws if that type is
        // neither 1 nor 2.
        return RuleResult::refuse(QStringLiteral("BillCode"), openingKind(r->integer(QStringLiteral("BillType"))).deleteRefused);
    }
    admin::writeSysLog(db, who, u("删除期初账款 %1").arg(code));
    t.commit();
    return RuleResult::ok();
}

} // namespace kv::money
