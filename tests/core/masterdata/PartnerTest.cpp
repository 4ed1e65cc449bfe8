/*
 * Tests how customer and supplier records are checked, saved, edited, renamed and deleted, with
 * every test run once for each engine named by INSTANTIATE_ON_BOTH_ENGINES. PartnerTest's SetUp
 * adds one partner class. partner() builds an input in that class, and save() checks it in Add
 * mode before storing it. PartnerCodeTest also stores partner K1 in its SetUp. It then puts K1 on
 * one bill header per table, so renames and deletions can be counted over every table that
 * codeColumns lists for partners.
 */
#include "masterdata/CodeChange.h"
#include "masterdata/Partners.h"

#include "MasterDataFixture.h"

#include <functional>
#include <gmock/gmock.h>

using namespace kv;
using namespace kv::masterdata;
using kv::test::U;

namespace {

class PartnerTest : public test::MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        // When the base setup failed or skipped, there is no usable database, so addClass must not
        // run.
        if (HasFatalFailure() || IsSkipped()) return;
        // The id from addClass is kept so that partner() can build the class text for every input
        // from it.
        m_shops = addClass(QStringLiteral("ZlCustomClass"), U("商店"));
    }

    // Only code, name and class are set; the other fields keep their PartnerInput defaults, and
    // the tests rely on those defaults passing checkPartner.
    PartnerInput partner(const QString& code, const QString& name)
    {
        PartnerInput in;
        in.CusCode = code;
        in.CusName = name;
        in.ClassText = classText(m_shops, U("商店"));
        return in;
    }

    // The input is taken by value because checkPartner can change it (it fills an empty discount
    // with "1"), and that checked copy is what gets saved. EXPECT rather than ASSERT lets the save
    // still run and return its code after a failed check.
    QString save(PartnerInput in)
    {
        EXPECT_TRUE(test::passed(checkPartner(*m_tdm, in, Mode::Add)));
        return saveNewPartner(*m_tdm, in);
    }

    int m_shops = 0;
};

TEST_P(PartnerTest, ANewPartnerHasNoAdvanceMoneyAndDiscountOne)
{
    // With AutoCusCode on, GetAutoCode gives the prefix plus five digits, so the first code in an
    // empty table is K00001.
    m_tdm->settings.write(QStringLiteral("AutoCusCode"), 1);
    PartnerInput in = partner(m_tdm->GetAutoCode("ZlCustom", "CusCode", "K"), U("华联超市"));
    EXPECT_EQ(save(in), QStringLiteral("K00001"));
    // The table holds only the partner just saved, so the first row is that partner.
    const auto row = db().firstRow(QStringLiteral("SELECT * FROM ZlCustom"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->money("YsMoney"), Currency());
    EXPECT_EQ(row->money("YfMoney"), Currency());
    EXPECT_EQ(row->money("CusPrice"), Currency::fromInt(1));
    // IMCode and CusState are not set by partner(); the save fills them in.
    EXPECT_EQ(row->rawText("IMCode"), QStringLiteral("HLCS"));
    EXPECT_EQ(row->rawText("CusState"), U("启用"));

    // An edit leaves the advance balances alone.
    db().exec(QStringLiteral("UPDATE ZlCustom SET YsMoney=30"));
    // The balance is raised straight in SQL so the edit below can be seen to leave it as it is.
    PartnerInput loaded = *loadPartner(db(), QStringLiteral("K00001"));
    EXPECT_EQ(loaded.CusPrice, QStringLiteral("1"));
    loaded.CusPrice = QStringLiteral("0.95");
    loaded.CusMan = U("王经理");
    // Edit mode must pass even though code K00001 is already stored; it is this same record.
    ASSERT_TRUE(test::passed(checkPartner(*m_tdm, loaded, Mode::Edit)));
    saveEditedPartner(*m_tdm, loaded);
    const auto edited = db().firstRow(QStringLiteral("SELECT * FROM ZlCustom"));
    EXPECT_EQ(edited->money("YsMoney"), Currency::fromInt(30));
    EXPECT_EQ(edited->money("CusPrice"), Currency::parse("0.95"));
    EXPECT_EQ(edited->rawText("CusMan"), U("王经理"));
}

TEST_P(PartnerTest, ChecksStopAtTheFirstFailureWithItsMessageAndField)
{
    // Storing K1 first gives the "code taken" case a code to collide with.
    save(partner(QStringLiteral("K1"), U("华联超市")));
    // Each case holds a label, one change that breaks an otherwise valid input, the expected
    // message and the field it names. The disabled case also carries an extra true for expectStop,
    // because its message is a question rather than a refusal.
    const QList<test::CheckCase<PartnerInput>> cases = {
        {"blank code", [](PartnerInput& p) { p.CusCode.clear(); }, U("客户,供应商编码不能为空。"), "CusCode"},
        {"blank name", [](PartnerInput& p) { p.CusName = QStringLiteral(" "); }, U("客户,供应商名称不能为空。"), "CusName"},
        {"blank state", [](PartnerInput& p) { p.CusState.clear(); }, U("使用状态不能为空。"), "CusState"},
        {"blank class", [](PartnerInput& p) { p.ClassText.clear(); }, U("所属分类不能为空。"), "ClassID"},
        {"discount not a number", [](PartnerInput& p) { p.CusPrice = QStringLiteral("九折"); }, U("商品折扣必须是数字。"), "CusPrice"},
        {"note too long", [](PartnerInput& p) { p.CusNote = QString(51, QLatin1Char('x')); }, U("备注说明不能超过50个字符。"), "CusNote"},
        {"code taken", [](PartnerInput& p) { p.CusCode = QStringLiteral("K1"); }, U("系统已存在相同的客户,供应商名称，重新录入。"), "CusCode"},
        {"disabled", [](PartnerInput& p) { p.CusState = U("停用"); },
         U("是否要停用该客户,供应商信息？停用后在业务单据中将不能使用本信息，继续吗？"), "CusState", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh, valid input with the free code K2, so only its own change
        // can stop the check.
        PartnerInput in = partner(QStringLiteral("K2"), U("物美"));
        c.change(in);
        test::expectStop(checkPartner(*m_tdm, in, Mode::Add), c);
    }
    // Editing never looks for the code.
    PartnerInput same = partner(QStringLiteral("K1"), U("华联超市"));
    EXPECT_TRUE(test::passed(checkPartner(*m_tdm, same, Mode::Edit)));
    // The check itself fills the empty discount with "1" in the input it was given.
    EXPECT_EQ(same.CusPrice, QStringLiteral("1"));
}

class PartnerCodeTest : public PartnerTest {
protected:
    void SetUp() override
    {
        PartnerTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // Every code test starts with K1 stored in ZlCustom.
        save(partner(QStringLiteral("K1"), U("华联超市")));
    }

    // The partner on one bill of each kind that keeps partner codes.
    void useEverywhere(const QString& code)
    {
        // These seven tables keep the partner in UnitCode; each header number is the table name
        // plus ".1", for example "CKJH.1".
        for (const char* t : {"CKJH", "CKTH", "SXCH", "SXTH", "JHFK", "SXSK", "ZlInitMoney"})
            addHeader(QString::fromLatin1(t), QStringLiteral("%1.1").arg(QLatin1String(t)), QStringLiteral("UnitCode"), code);
        addHeader(QStringLiteral("YSYFMoney"), QStringLiteral("YS.1"), QStringLiteral("CusCode"), code);
    }

    // This sums matching rows over every column that codeColumns lists. After useEverywhere("K1")
    // that is 7 UnitCode headers + 1 YSYFMoney + the ZlCustom row itself = 9, while XSDD, CGDD and
    // ZlAgreedPrice hold none.
    int rowsWith(const QString& code)
    {
        int n = 0;
        for (const CodeColumn& c : codeColumns(MasterKind::Partner))
            n += count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=:c").arg(c.table, c.column), {{"c", code}});
        return n;
    }
};

TEST_P(PartnerCodeTest, ChangingTheCodeRewritesEveryBillThatKeepsIt)
{
    QStringList tables;
    for (const CodeColumn& c : codeColumns(MasterKind::Partner)) tables << c.table + QLatin1Char('.') + c.column;
    EXPECT_THAT(tables, testing::UnorderedElementsAre("CKJH.UnitCode", "CKTH.UnitCode", "SXCH.UnitCode", "SXTH.UnitCode",
                                                      "JHFK.UnitCode", "SXSK.UnitCode", "XSDD.UnitCode", "CGDD.UnitCode", "ZlInitMoney.UnitCode",
                                                      "YSYFMoney.CusCode", "ZlAgreedPrice.CusCode", "ZlCustom.CusCode"));
    useEverywhere(QStringLiteral("K1"));
    EXPECT_EQ(rowsWith(QStringLiteral("K1")), 9);
    // Without the kAskRewriteBills answer, changeCode only asks and rewrites nothing, so K9 still
    // counts 0.
    EXPECT_TRUE(changeCode(db(), MasterKind::Partner, QStringLiteral("K1"), QStringLiteral("K9")).asks());
    EXPECT_EQ(rowsWith(QStringLiteral("K9")), 0);
    // With the answer, all 9 rows move to K9, including the partner's own row in ZlCustom.
    EXPECT_TRUE(test::passed(changeCode(db(), MasterKind::Partner, QStringLiteral("K1"), QStringLiteral("K9"), {kAskRewriteBills})));
    EXPECT_EQ(codeChangedText(MasterKind::Partner), U("编码更新成功，将关闭该窗口。"));
    EXPECT_EQ(rowsWith(QStringLiteral("K1")), 0);
    EXPECT_EQ(rowsWith(QStringLiteral("K9")), 9);
}

TEST_P(PartnerCodeTest, PartnersOnTradeOrMoneyBillsAreNotDeleted)
{
    const QString used = U("该客户,供应商已经开始使用，不能删除，如不使用请修改为停用状态。");
    const QList<std::pair<const char*, QString>> bills = {
        {"CKJH", used}, {"CKTH", used}, {"SXCH", used}, {"SXTH", U("该客户,供应商使用，不能删除，如不使用请修改为停用状态。")},
        {"JHFK", used}, {"SXSK", used}};
    // Each bill table gets one header with K1, and the delete is refused. The table is then
    // emptied, so the next pass sees only its own table.
    for (const auto& [table, message] : bills) {
        SCOPED_TRACE(table);
        const QString t = QString::fromLatin1(table);
        addHeader(t, QStringLiteral("X.1"), QStringLiteral("UnitCode"), QStringLiteral("K1"));
        // Even an answered delete is refused while a trade or money bill names the partner.
        const RuleResult r = deletePartner(db(), QStringLiteral("K1"), {kAskDelete});
        EXPECT_TRUE(r.refused());
        EXPECT_EQ(r.message, message);
        db().exec(QStringLiteral("DELETE FROM %1").arg(t));
    }
    // An opening balance or an advance bill does not keep the partner.
    addHeader(QStringLiteral("ZlInitMoney"), QStringLiteral("QC.1"), QStringLiteral("UnitCode"), QStringLiteral("K1"));
    addHeader(QStringLiteral("YSYFMoney"), QStringLiteral("YS.1"), QStringLiteral("CusCode"), QStringLiteral("K1"));
    // With no answer, deletePartner only asks for confirmation; the opening-balance and advance
    // headers do not stop it.
    EXPECT_EQ(deletePartner(db(), QStringLiteral("K1")).message, U("是否真的要删除当前选中的客户,供应商信息。"));
    EXPECT_TRUE(test::passed(deletePartner(db(), QStringLiteral("K1"), {kAskDelete})));
    // The confirmed delete removes the partner's row from ZlCustom.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZlCustom")), 0);
}

INSTANTIATE_ON_BOTH_ENGINES(PartnerTest);
INSTANTIATE_ON_BOTH_ENGINES(PartnerCodeTest);

} // namespace
