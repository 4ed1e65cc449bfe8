/*
 * Defines the partner (customer and supplier) master kept in ZlCustom: its field table, the dialog
 * checks, the saves and the delete rule. A caller loads through loadPartner, runs checkPartner
 * until it returns ok, then calls saveNewPartner or saveEditedPartner. checkPartner returns the
 * first refusal or question, so the order of its checks decides which message appears.
 */
#include "masterdata/Partners.h"

#include "session/Tdm.h"

namespace kv::masterdata {

namespace {

// The table name shared by the field table, the duplicate-code check and the generated codes.
const QString kTable = QStringLiteral("ZlCustom");

// When this is on, saveNewPartner replaces the typed code, so the add check skips its duplicate
// test.
bool autoCodes(const Tdm& dm) { return dm.settings.autoPartnerCode(); }

bool wholeBetween(const QString& text, int64_t low, int64_t high)
{
    // True only for a whole number inside [low, high]: the raw value must have no fraction at
    // Currency's scale. For 0..3, "2" passes, while "2.5" and "4" fail, as does text that does not
    // parse.
    const auto v = Currency::parse(text);
    return v && v->raw() % Currency::kScale == 0 && *v >= Currency::fromInt(low) && *v <= Currency::fromInt(high);
}

// A level names one of the three level prices; terms are whole days; a limit is not below 0.
RuleResult checkCreditTerms(const PartnerInput& in)
{
    // checkPartner calls this only after checkNumber has accepted PriceLevel, CreditLimit and
    // CreditDays.
    if (!wholeBetween(in.PriceLevel, 0, 3))
        return RuleResult::refuse(QStringLiteral("PriceLevel"), QStringLiteral("价格等级只能是 0 到 3（0 为不使用等级价）。"));
    if (*Currency::parse(in.CreditLimit) < Currency())
        return RuleResult::refuse(QStringLiteral("CreditLimit"), QStringLiteral("信用额度不能小于零。"));
    if (!wholeBetween(in.CreditDays, 0, 3650))
        return RuleResult::refuse(QStringLiteral("CreditDays"), QStringLiteral("账期天数只能是 0 到 3650 的整数。"));
    return RuleResult::ok();
}

} // namespace

const MasterFields<PartnerInput>& partnerFields()
{
    using I = PartnerInput;
    using F = FieldsOf<I>;
    // Built once on the first call. No default setting is given, so no IsDefault field exists.
    // CusType is never written or offered on the command line. YsMoney and YfMoney are set to 0 on
    // insert and are only listed by the command line.
    static const MasterFields<I> fields{
        kTable, QStringLiteral("CusCode"), QStringLiteral("CusName"), QStringLiteral("ZlCustomClass"), {},
        {F::text("CusCode", "编码", &I::CusCode).labelled("编        码"),
         F::text("CusName", "名称", &I::CusName).labelled("名        称"),
         F::text("CusMan", "联系人", &I::CusMan).labelled("联  系  人"),
         F::text("CusAddr", "联系地址", &I::CusAddr),
         F::text("CusPhone", "联系电话", &I::CusPhone),
         F::text("CusEmail", "电子邮箱", &I::CusEmail),
         F::text("CusUrl", "网站地址", &I::CusUrl),
         F::text("CusFax", "传真号码", &I::CusFax),
         F::text("CusNote", "备注", &I::CusNote).labelled("备注说明"),
         F::text("CusBank", "开户行", &I::CusBank).labelled("开  户  行"),
         F::text("CusAccNo", "银行账号", &I::CusAccNo).labelled("银行帐号"),
         F::text("CusTaxNo", "税号", &I::CusTaxNo).labelled("企业税号"),
         F::kept("CusType", "CusType", FieldType::Text, Source::None).hidden(),
         F::text("CusState", "状态", &I::CusState).labelled("使用状态"),
         F::created(),
         F::changed("LastModDate"),
         F::operatorName(),
         F::kept("YsMoney", "预收款余额", FieldType::Money, Source::Zero).hidden().onCommandLine(Cli::Listed),
         F::kept("YfMoney", "预付款余额", FieldType::Money, Source::Zero).hidden().onCommandLine(Cli::Listed),
         F::price("CusPrice", "商品折扣", &I::CusPrice),
         F::classOf(&I::ClassText),
         F::shortCode(&I::IMCode),
         F::number("PriceLevel", "价格等级", &I::PriceLevel),
         F::money("CreditLimit", "信用额度", &I::CreditLimit),
         F::number("CreditDays", "账期天数", &I::CreditDays)}};
    return fields;
}

const MasterRules<PartnerInput>& partnerRules()
{
    static const MasterRules<PartnerInput> rules{
        partnerFields(), [](Tdm& dm, const QString& code) { return loadPartner(dm.con(), code); }, checkPartner,
        saveNewPartner, saveEditedPartner};
    return rules;
}

std::optional<PartnerInput> loadPartner(db::Database& db, const QString& code)
{
    // Trimmed because boundParams stores a code key trimmed, so a padded code would miss its row.
    return loadRecord(db, partnerFields(), code.trimmed());
}

RuleResult checkPartner(Tdm& dm, PartnerInput& in, Mode mode, const Answers& answers)
{
    db::Database& db = dm.con();
    // Order: required texts, class, numbers, credit terms, widths, duplicate code, then the
    // disable question.
    if (in.CusCode.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("CusCode"), QStringLiteral("客户,供应商编码不能为空。"));
    if (in.CusName.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("CusName"), QStringLiteral("客户,供应商名称不能为空。"));
    if (in.CusState.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("CusState"), QStringLiteral("使用状态不能为空。"));
    if (RuleResult r = checkClass(db, partnerFields().classTable, in.ClassText, QStringLiteral("ClassID"),
                                  QStringLiteral("所属分类不能为空。")))
        return r;
    if (RuleResult r = checkNumber(in.CusPrice, QStringLiteral("CusPrice"), QStringLiteral("商品折扣"), QStringLiteral("1"))) return r;
    if (RuleResult r = checkNumber(in.PriceLevel, QStringLiteral("PriceLevel"), QStringLiteral("价格等级"))) return r;
    if (RuleResult r = checkNumber(in.CreditLimit, QStringLiteral("CreditLimit"), QStringLiteral("信用额度"))) return r;
    if (RuleResult r = checkNumber(in.CreditDays, QStringLiteral("CreditDays"), QStringLiteral("账期天数"))) return r;
    if (RuleResult r = checkCreditTerms(in)) return r;
    if (RuleResult r = checkWidths(partnerFields(), in)) return r;
    // Only adds with typed codes test for a duplicate; a generated code is assigned later by
    // saveNewPartner.
    if (mode == Mode::Add && !autoCodes(dm) && valueTaken(db, kTable, QStringLiteral("CusCode"), in.CusCode))
        return RuleResult::refuse(QStringLiteral("CusCode"), QStringLiteral("系统已存在相同的客户,供应商名称，重新录入。"));
    // Asked on every add or edit whose state is 停用, until the check is repeated with kAskDisable
    // among the answers.
    if (in.CusState.trimmed() == QStringLiteral("停用") && !answers.contains(kAskDisable))
        return askAbout(QStringLiteral("CusState"), kAskDisable,
                        QStringLiteral("是否要停用该客户,供应商信息？停用后在业务单据中将不能使用本信息，继续吗？"));
    return RuleResult::ok();
}

QString saveNewPartner(Tdm& dm, const PartnerInput& in)
{
    // A copy, so the generated or trimmed code is stored and returned without changing the
    // caller's input.
    PartnerInput row = in;
    row.CusCode = autoCodes(dm) ? dm.GetAutoCode(kTable, QStringLiteral("CusCode"), QStringLiteral("K")) : in.CusCode.trimmed();
    insertRecord(dm.con(), partnerFields(), row, stampOf(dm));
    return row.CusCode;
}

void saveEditedPartner(Tdm& dm, const PartnerInput& in) { updateRecord(dm.con(), partnerFields(), in, stampOf(dm)); }

DeleteRule partnerDeleteRule()
{
    const QString used = QStringLiteral("该客户,供应商已经开始使用，不能删除，如不使用请修改为停用状态。");
    DeleteRule rule;
    // UnitCode is looked up in six bill tables; SXTH has its own message, the others share used.
    for (const char* bills : {"CKJH", "CKTH", "SXCH"}) rule.checks << UseCheck{QString::fromLatin1(bills), QStringLiteral("UnitCode"), used, {}};
    rule.checks << UseCheck{QStringLiteral("SXTH"), QStringLiteral("UnitCode"), QStringLiteral("该客户,供应商使用，不能删除，如不使用请修改为停用状态。"), {}};
    for (const char* bills : {"JHFK", "SXSK"}) rule.checks << UseCheck{QString::fromLatin1(bills), QStringLiteral("UnitCode"), used, {}};
    rule.question = QStringLiteral("是否真的要删除当前选中的客户,供应商信息。");
    rule.statements = {QStringLiteral("DELETE FROM ZlCustom WHERE CusCode=:key")};
    return rule;
}

RuleResult deletePartner(db::Database& db, const QString& code, const Answers& answers)
{
    // Trimmed like loadPartner, so the code matches the stored key bound as :key.
    return deleteMaster(db, partnerDeleteRule(), answers, code.trimmed());
}

} // namespace kv::masterdata
