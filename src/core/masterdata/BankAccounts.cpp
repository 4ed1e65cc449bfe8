/*
 * Defines the bank-account master (ZlBank): its fields, validation, saving and deletion rule.
 * bankFields describes the columns once, and loading, width checks, inserts and updates all read
 * from that description. bankRules ties load, check, save-new and save-edit together for the
 * generic master handling. Deletion is refused while any money bill names the account.
 */
#include "masterdata/BankAccounts.h"

#include "session/Tdm.h"

namespace kv::masterdata {

namespace {
const QString kTable = QStringLiteral("ZlBank");
}

const MasterFields<BankInput>& bankFields()
{
    using I = BankInput;
    using F = FieldsOf<I>;
    // Built once on first use and shared by every caller.
    static const MasterFields<I> fields{
        kTable, QStringLiteral("iID"), {}, {}, {},
        {F::id("iID", "iID", &I::iID).hidden(),
         F::text("BankName", "帐户名称", &I::BankName),
         F::text("BankCode", "银行卡号", &I::BankCode).labelled("银行帐号"),
         F::text("BankAddr", "开户行地址", &I::BankAddr).labelled("开户地址"),
         F::text("BankMan", "开户人", &I::BankMan).labelled("开  户  人"),
         // The running total of audited money bills, kept by their audit.
         F::kept("BankMoney", "帐户余额", FieldType::Money, Source::None).hidden().onCommandLine(Cli::Listed),
         F::money("BankInitMoney", "初始余额", &I::BankInitMoney).labelled("帐户余额"),
         F::text("BankNote", "帐户备注", &I::BankNote).labelled("备注说明"),
         F::operatorName(),
         F::created(),
         F::changed("LastDate")}};
    return fields;
}

const MasterRules<BankInput>& bankRules()
{
    // The new-record saver returns the new iID as text, and the loader parses the id back with
    // toInt.
    static const MasterRules<BankInput> rules{
        bankFields(), [](Tdm& dm, const QString& id) { return loadBank(dm.con(), id.toInt()); }, checkBank,
        [](Tdm& dm, const BankInput& in) { return QString::number(saveNewBank(dm, in)); }, saveEditedBank};
    return rules;
}

std::optional<BankInput> loadBank(db::Database& db, int id) { return loadRecord(db, bankFields(), id); }

RuleResult checkBank(Tdm& dm, BankInput& in, Mode mode, const Answers&)
{
    if (in.BankName.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("BankName"), QStringLiteral("帐户名称不能为空。"));
    if (in.BankCode.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("BankCode"), QStringLiteral("银行帐号不能为空。"));
    if (RuleResult r = checkNumber(in.BankInitMoney, QStringLiteral("BankInitMoney"), QStringLiteral("帐户余额"))) return r;
    if (RuleResult r = checkWidths(bankFields(), in)) return r;
    // In edit mode the record's own iID is excluded, so keeping an unchanged account number is not
    // a clash.
    const QVariant self = mode == Mode::Edit ? QVariant(in.iID) : QVariant();
    // Account numbers must be unique across ZlBank.
    if (valueTaken(dm.con(), kTable, QStringLiteral("BankCode"), in.BankCode, QStringLiteral("iID"), self))
        return RuleResult::refuse(QStringLiteral("BankCode"), QStringLiteral("系统已存在了相同的银行帐户，请输入另外一个。"));
    return RuleResult::ok();
}

int saveNewBank(Tdm& dm, const BankInput& in)
{
    db::Database& db = dm.con();
    db::Transaction t(db);
    insertRecord(db, bankFields(), in, stampOf(dm));
    // The new iID is read inside the transaction, before commit, so it belongs to this insert.
    const int id = int(db.lastInsertId(kTable, QStringLiteral("iID")));
    t.commit();
    return id;
}

void saveEditedBank(Tdm& dm, const BankInput& in) { updateRecord(dm.con(), bankFields(), in, stampOf(dm)); }

DeleteRule bankDeleteRule()
{
    const QString used = QStringLiteral("该银行帐户已经开始在使用，不能删除，如不使用本帐户请修改为停止状态。");
    DeleteRule rule;
    // Each of these four bill tables refers to the account through BankID. A row in any of them
    // refuses the delete with the same message.
    for (const char* bills : {"SRDJ", "ZCDJ", "JHFK", "SXSK"})
        rule.checks << UseCheck{QString::fromLatin1(bills), QStringLiteral("BankID"), used, {}};
    rule.question = QStringLiteral("是否真的要删除当前选中的银行帐户信息。");
    // :key is bound to the account's iID by deleteMaster.
    rule.statements = {QStringLiteral("DELETE FROM ZlBank WHERE iID=:key")};
    return rule;
}

RuleResult deleteBank(db::Database& db, int id, const Answers& answers) { return deleteMaster(db, bankDeleteRule(), answers, id); }

} // namespace kv::masterdata
