#include "masterdata/Partners.h"

#include "common/Prompter.h"
#include "common/TextHelpers.h"
#include "db/Tdm.h"

namespace kv::masterdata {

namespace {

const QString kTable = QStringLiteral("ZlCustom");

bool autoCodes(const Tdm& dm) { return dm.settings.integer(QStringLiteral("AutoCusCode")) == 1; }

db::Params partnerParams(const Tdm& dm, const PartnerInput& in)
{
    const Stamp s = stampOf(dm);
    return {
        {QStringLiteral("iClassID"), GetLeadID(in.ClassText)},
        {QStringLiteral("sCusName"), in.CusName.trimmed()},
        {QStringLiteral("sCusMan"), in.CusMan.trimmed()},
        {QStringLiteral("sCusPhone"), in.CusPhone.trimmed()},
        {QStringLiteral("sCusAddr"), in.CusAddr.trimmed()},
        {QStringLiteral("sCusFax"), in.CusFax.trimmed()},
        {QStringLiteral("sCusEmail"), in.CusEmail.trimmed()},
        {QStringLiteral("sCusUrl"), in.CusUrl.trimmed()},
        {QStringLiteral("sCusBank"), in.CusBank.trimmed()},
        {QStringLiteral("sCusAccNo"), in.CusAccNo.trimmed()},
        {QStringLiteral("sCusTaxNo"), in.CusTaxNo.trimmed()},
        {QStringLiteral("sCusNote"), in.CusNote.trimmed()},
        {QStringLiteral("sCusState"), in.CusState.trimmed()},
        {QStringLiteral("dNow"), s.now},
        {QStringLiteral("mCusPrice"), QVariant::fromValue(numberOf(in.CusPrice))},
        {QStringLiteral("sOperMan"), s.operatorName},
        {QStringLiteral("sIMCode"), shortCode(in.CusName.trimmed())},
    };
}

} // namespace

std::optional<PartnerInput> loadPartner(db::Database& db, const QString& code)
{
    const auto r = db.firstRow(QStringLiteral("SELECT p.*, c.ClassName FROM ZlCustom p LEFT JOIN ZlCustomClass c ON c.MainID=p.ClassID "
                                              "WHERE p.CusCode=:sCode"),
                               {{QStringLiteral("sCode"), code.trimmed()}});
    if (!r) return std::nullopt;
    PartnerInput in;
    in.CusCode = r->text(QStringLiteral("CusCode"));
    in.CusName = r->text(QStringLiteral("CusName"));
    in.IMCode = r->text(QStringLiteral("IMCode"));
    in.CusMan = r->text(QStringLiteral("CusMan"));
    in.CusPhone = r->text(QStringLiteral("CusPhone"));
    in.CusFax = r->text(QStringLiteral("CusFax"));
    in.CusAddr = r->text(QStringLiteral("CusAddr"));
    in.CusEmail = r->text(QStringLiteral("CusEmail"));
    in.CusUrl = r->text(QStringLiteral("CusUrl"));
    in.CusBank = r->text(QStringLiteral("CusBank"));
    in.CusAccNo = r->text(QStringLiteral("CusAccNo"));
    in.CusTaxNo = r->text(QStringLiteral("CusTaxNo"));
    in.CusNote = r->text(QStringLiteral("CusNote"));
    in.CusState = r->text(QStringLiteral("CusState"));
    in.CusPrice = r->money(QStringLiteral("CusPrice")).toString();
    in.ClassText = classText(r->integer(QStringLiteral("ClassID")), r->rawText(QStringLiteral("ClassName")));
    return in;
}

Refusal CheckPartner(Tdm& dm, PartnerInput& in, Mode mode)
{
    db::Database& db = dm.con();
    if (in.CusCode.trimmed().isEmpty()) return refuse(QStringLiteral("CusCode"), QStringLiteral("客户,供应商编码不能为空。"));
    if (in.CusName.trimmed().isEmpty()) return refuse(QStringLiteral("CusName"), QStringLiteral("客户,供应商名称不能为空。"));
    if (in.CusState.trimmed().isEmpty()) return refuse(QStringLiteral("CusState"), QStringLiteral("使用状态不能为空。"));
    if (auto r = checkClass(db, QStringLiteral("ZlCustomClass"), in.ClassText, QStringLiteral("ClassID"), QStringLiteral("所属分类不能为空。")))
        return r;
    if (auto r = checkNumber(in.CusPrice, QStringLiteral("CusPrice"), QStringLiteral("商品折扣"), QStringLiteral("1"))) return r;
    if (auto r = checkWidths(kTable, {{QStringLiteral("CusCode"), QStringLiteral("编码"), in.CusCode},
                                      {QStringLiteral("CusName"), QStringLiteral("名称"), in.CusName},
                                      {QStringLiteral("CusMan"), QStringLiteral("联系人"), in.CusMan},
                                      {QStringLiteral("CusPhone"), QStringLiteral("联系电话"), in.CusPhone},
                                      {QStringLiteral("CusFax"), QStringLiteral("传真号码"), in.CusFax},
                                      {QStringLiteral("CusAddr"), QStringLiteral("联系地址"), in.CusAddr},
                                      {QStringLiteral("CusEmail"), QStringLiteral("电子邮箱"), in.CusEmail},
                                      {QStringLiteral("CusUrl"), QStringLiteral("网站地址"), in.CusUrl},
                                      {QStringLiteral("CusBank"), QStringLiteral("开户行"), in.CusBank},
                                      {QStringLiteral("CusAccNo"), QStringLiteral("银行帐号"), in.CusAccNo},
                                      {QStringLiteral("CusTaxNo"), QStringLiteral("企业税号"), in.CusTaxNo},
                                      {QStringLiteral("CusNote"), QStringLiteral("备注说明"), in.CusNote}}))
        return r;
    if (mode == Mode::Add && !autoCodes(dm) && valueTaken(db, kTable, QStringLiteral("CusCode"), in.CusCode))
        return refuse(QStringLiteral("CusCode"), QStringLiteral("系统已存在相同的客户,供应商名称，重新录入。"));
    if (in.CusState.trimmed() == QStringLiteral("停用")
        && !AskYesNo(QStringLiteral("是否要停用该客户,供应商信息？停用后在业务单据中将不能使用本信息，继续吗？")))
        return QStringLiteral("CusState");
    return std::nullopt;
}

QString saveNewPartner(Tdm& dm, const PartnerInput& in)
{
    const QString code = autoCodes(dm) ? dm.GetAutoCode(kTable, QStringLiteral("CusCode"), QStringLiteral("K")) : in.CusCode.trimmed();
    db::Params p = partnerParams(dm, in);
    p.insert(QStringLiteral("sCusCode"), code);
    dm.con().exec(QStringLiteral("INSERT INTO ZlCustom (CusCode, ClassID, CusName, CusMan, CusPhone, CusAddr, CusFax, CusEmail, CusUrl, "
                                 "CusBank, CusAccNo, CusTaxNo, CusNote, CusState, InputDate, LastModDate, CusPrice, YsMoney, "
                                 "YfMoney, OperMan, IMCode) VALUES (:sCusCode, :iClassID, :sCusName, :sCusMan, :sCusPhone, "
                                 ":sCusAddr, :sCusFax, :sCusEmail, :sCusUrl, :sCusBank, :sCusAccNo, :sCusTaxNo, :sCusNote, "
                                 ":sCusState, :dNow, :dNow, ROUND(:mCusPrice, 4), 0, 0, :sOperMan, :sIMCode)"),
                  p);
    return code;
}

void saveEditedPartner(Tdm& dm, const PartnerInput& in)
{
    db::Params p = partnerParams(dm, in);
    p.insert(QStringLiteral("sCusCode"), in.CusCode.trimmed());
    updateRow(dm.con(),
              QStringLiteral("UPDATE ZlCustom SET ClassID=:iClassID, CusName=:sCusName, CusMan=:sCusMan, CusPhone=:sCusPhone, "
                             "CusAddr=:sCusAddr, CusFax=:sCusFax, CusEmail=:sCusEmail, CusUrl=:sCusUrl, CusBank=:sCusBank, "
                             "CusAccNo=:sCusAccNo, CusTaxNo=:sCusTaxNo, CusNote=:sCusNote, CusState=:sCusState, "
                             "LastModDate=:dNow, CusPrice=ROUND(:mCusPrice, 4), OperMan=:sOperMan, IMCode=:sIMCode "
                             "WHERE CusCode=:sCusCode"),
              p);
}

DeleteRule partnerDeleteRule()
{
    const QString used = QStringLiteral("该客户,供应商已经开始使用，不能删除，如不使用请修改为停用状态。");
    DeleteRule rule;
    for (const char* bills : {"CKJH", "CKTH", "SXCH"}) rule.checks << UseCheck{QString::fromLatin1(bills), QStringLiteral("UnitCode"), used, {}};
    rule.checks << UseCheck{QStringLiteral("SXTH"), QStringLiteral("UnitCode"), QStringLiteral("该客户,供应商使用，不能删除，如不使用请修改为停用状态。"), {}};
    for (const char* bills : {"JHFK", "SXSK"}) rule.checks << UseCheck{QString::fromLatin1(bills), QStringLiteral("UnitCode"), used, {}};
    rule.question = QStringLiteral("是否真的要删除当前选中的客户,供应商信息。");
    rule.statements = {QStringLiteral("DELETE FROM ZlCustom WHERE CusCode=:key")};
    return rule;
}

bool DeletePartner(db::Database& db, const QString& code) { return DeleteMaster(db, partnerDeleteRule(), code.trimmed()); }

} // namespace kv::masterdata
