#include "masterdata/BankAccounts.h"

#include "db/Tdm.h"

namespace kv::masterdata {

namespace {

const QString kTable = QStringLiteral("ZlBank");

db::Params bankParams(const Tdm& dm, const BankInput& in)
{
    const Stamp s = stampOf(dm);
    return {
        {QStringLiteral("sBankName"), in.BankName.trimmed()},
        {QStringLiteral("sBankCode"), in.BankCode.trimmed()},
        {QStringLiteral("sBankMan"), in.BankMan.trimmed()},
        {QStringLiteral("mBankInitMoney"), QVariant::fromValue(numberOf(in.BankInitMoney))},
        {QStringLiteral("sBankAddr"), in.BankAddr.trimmed()},
        {QStringLiteral("sBankNote"), in.BankNote.trimmed()},
        {QStringLiteral("sOperMan"), s.operatorName},
        {QStringLiteral("dNow"), s.now},
    };
}

} // namespace

std::optional<BankInput> loadBank(db::Database& db, int id)
{
    const auto r = db.firstRow(QStringLiteral("SELECT * FROM ZlBank WHERE iID=:iID"), {{QStringLiteral("iID"), id}});
    if (!r) return std::nullopt;
    BankInput in;
    in.iID = r->integer(QStringLiteral("iID"));
    in.BankName = r->text(QStringLiteral("BankName"));
    in.BankCode = r->text(QStringLiteral("BankCode"));
    in.BankMan = r->text(QStringLiteral("BankMan"));
    in.BankAddr = r->text(QStringLiteral("BankAddr"));
    in.BankInitMoney = r->money(QStringLiteral("BankInitMoney")).toString();
    in.BankNote = r->text(QStringLiteral("BankNote"));
    return in;
}

Refusal CheckBank(Tdm& dm, BankInput& in, Mode mode)
{
    if (in.BankName.trimmed().isEmpty()) return refuse(QStringLiteral("BankName"), QStringLiteral("帐户名称不能为空。"));
    if (in.BankCode.trimmed().isEmpty()) return refuse(QStringLiteral("BankCode"), QStringLiteral("银行帐号不能为空。"));
    if (auto r = checkNumber(in.BankInitMoney, QStringLiteral("BankInitMoney"), QStringLiteral("帐户余额"))) return r;
    if (auto r = checkWidths(kTable, {{QStringLiteral("BankName"), QStringLiteral("帐户名称"), in.BankName},
                                      {QStringLiteral("BankCode"), QStringLiteral("银行帐号"), in.BankCode},
                                      {QStringLiteral("BankMan"), QStringLiteral("开户人"), in.BankMan},
                                      {QStringLiteral("BankAddr"), QStringLiteral("开户地址"), in.BankAddr},
                                      {QStringLiteral("BankNote"), QStringLiteral("备注说明"), in.BankNote}}))
        return r;
    const QVariant self = mode == Mode::Edit ? QVariant(in.iID) : QVariant();
    if (valueTaken(dm.con(), kTable, QStringLiteral("BankCode"), in.BankCode, QStringLiteral("iID"), self))
        return refuse(QStringLiteral("BankCode"), QStringLiteral("系统已存在了相同的银行帐户，请输入另外一个。"));
    return std::nullopt;
}

int saveNewBank(Tdm& dm, const BankInput& in)
{
    db::Database& db = dm.con();
    db::Transaction t(db);
    db.exec(QStringLiteral("INSERT INTO ZlBank (BankName, BankCode, BankMan, BankInitMoney, BankAddr, BankNote, OperMan, InputDate, "
                           "LastDate) VALUES (:sBankName, :sBankCode, :sBankMan, ROUND(:mBankInitMoney, 4), :sBankAddr, :sBankNote, "
                           ":sOperMan, :dNow, :dNow)"),
            bankParams(dm, in));
    const int id = int(db.lastInsertId(kTable, QStringLiteral("iID")));
    t.commit();
    return id;
}

void saveEditedBank(Tdm& dm, const BankInput& in)
{
    db::Params p = bankParams(dm, in);
    p.insert(QStringLiteral("iID"), in.iID);
    updateRow(dm.con(),
              QStringLiteral("UPDATE ZlBank SET BankName=:sBankName, BankCode=:sBankCode, BankMan=:sBankMan, BankAddr=:sBankAddr, "
                             "BankInitMoney=ROUND(:mBankInitMoney, 4), BankNote=:sBankNote, OperMan=:sOperMan, LastDate=:dNow "
                             "WHERE iID=:iID"),
              p);
}

DeleteRule bankDeleteRule()
{
    const QString used = QStringLiteral("该银行帐户已经开始在使用，不能删除，如不使用本帐户请修改为停止状态。");
    DeleteRule rule;
    for (const char* bills : {"SRDJ", "ZCDJ", "JHFK", "SXSK"})
        rule.checks << UseCheck{QString::fromLatin1(bills), QStringLiteral("BankID"), used, {}};
    rule.question = QStringLiteral("是否真的要删除当前选中的银行帐户信息。");
    rule.statements = {QStringLiteral("DELETE FROM ZlBank WHERE iID=:key")};
    return rule;
}

bool DeleteBank(db::Database& db, int id) { return DeleteMaster(db, bankDeleteRule(), id); }

} // namespace kv::masterdata
