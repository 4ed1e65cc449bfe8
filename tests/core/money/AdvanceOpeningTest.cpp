#include "MoneyFixture.h"

#include "bills/BillMessages.h"
#include "bills/BillStore.h"
#include "money/AdvanceBills.h"
#include "money/OpenDocuments.h"
#include "money/OpeningBalances.h"

namespace {

using namespace kv;
using namespace kv::money;
using kv::test::MoneyTest;

class AdvanceOpeningTest : public MoneyTest {
protected:
    AdvanceInput advanceInput(int type, const char* amount)
    {
        AdvanceInput in;
        in.BillType = type;
        in.BankID = 1;
        in.yyMan = QStringLiteral("王五");
        in.CusCode = type == 1 ? "K00001" : "K00003";
        in.amount = QString::fromUtf8(amount);
        return in;
    }
    OpeningInput openingInput(int type, const char* partner, const char* amount)
    {
        return {{}, type, QDate(2015, 1, 1), QStringLiteral("王五"), QString::fromLatin1(partner), QString::fromUtf8(amount), {}};
    }
};

// The dialog's checks in order, each with its own message, nothing stored.
TEST_P(AdvanceOpeningTest, BadAdvanceInputIsRefusedWithItsMessage)
{
    struct Case {
        std::function<void(AdvanceInput&)> change;
        const char* field;
        const char* message;
    };
    const std::vector<Case> cases = {
        {[](AdvanceInput& in) { in.BankID = 0; }, "BankID", "结算帐户不能为空。"},
        {[](AdvanceInput& in) { in.yyMan.clear(); }, "yyMan", "经办人不能为空。"},
        {[](AdvanceInput& in) { in.amount = " "; }, "yyMoney", "本次金额不能为空。"},
        {[](AdvanceInput& in) { in.amount = "0.00"; }, "yyMoney", "请输入本次金额。"},
        {[](AdvanceInput& in) { in.amount = "12元"; }, "yyMoney", "请输入本次金额。"},
        {[](AdvanceInput& in) { in.CusCode.clear(); }, "CusCode", "请选择往来单位。"},
        {[](AdvanceInput& in) { in.CusCode = "K09999"; }, "CusCode", "往来单位【K09999】不存在。"},
        {[](AdvanceInput& in) { in.BankID = 9; }, "BankID", "结算帐户不存在，请重新选择结算帐户。"},
    };
    for (const Case& c : cases) {
        AdvanceInput in = advanceInput(1, "100");
        c.change(in);
        const RuleResult r = saveAdvance(*m_tdm, in, true).result;
        EXPECT_EQ(r.field, c.field) << c.message;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM YSYFMoney").toInt(), 0);
}

// A negative advance (money handed back) lowers the balance at its audit: refused with the
// audit's own words when the balance is short, not with those of the cancel.
TEST_P(AdvanceOpeningTest, ANegativeAdvanceIsRefusedWithTheAuditsMessage)
{
    const QString before = snapshot();
    for (int type : {1, 2}) {
        const MoneySave saved = saveAdvance(*m_tdm, advanceInput(type, "-5"), true);
        ASSERT_TRUE(saved.result.isOk());
        const RuleResult r = auditAdvance(db(), saved.billCode, "张三");
        EXPECT_EQ(r.message, type == 1 ? "客户的预收款余额不足，审核后将小于零，不能审核。" : "供应商的预付款余额不足，审核后将小于零，不能审核。");
        EXPECT_FALSE(loadAdvance(db(), saved.billCode)->audited);
    }
    EXPECT_EQ(snapshot(), before);
}

// The opening balance is entered as its type says, never negative.
TEST_P(AdvanceOpeningTest, ANegativeOpeningBalanceIsRefused)
{
    const RuleResult r = saveOpening(*m_tdm, openingInput(1, "K00001", "-100"), true).result;
    EXPECT_EQ(r.field, "BillMoney");
    EXPECT_EQ(r.message, "期初金额不能小于零。");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlInitMoney").toInt(), 0);
}

// Bank and advance balances stay within the range the stock rows and bill totals keep:
// the audit (and the cancel) that would take one beyond it is refused, nothing moves.
TEST_P(AdvanceOpeningTest, BalancesBeyondTheRangeAreRefused)
{
    const char* big = "60000000000";
    advance(1, "K00001", 1, big);
    const QString before = snapshot();
    // The second advance would take both the partner's balance and the account past it.
    const MoneySave second = saveAdvance(*m_tdm, advanceInput(1, big), true);
    const RuleResult r = auditAdvance(db(), second.billCode, "张三");
    EXPECT_EQ(r.message, "往来单位【K00001】的预收预付款余额将超出允许范围，" + currencyRangeText());
    EXPECT_EQ(snapshot(), before);
    // An income bill moves the account alone.
    const QString income = saveFee(SRDJ, 1, big);
    bills::BalanceRefusal why;
    EXPECT_EQ(audit(SRDJ, income, &why), bills::Outcome::BalanceRefused);
    EXPECT_EQ(why.reason, bills::BalanceRefusal::Reason::OutOfRange);
    EXPECT_EQ(bills::balanceRefusalText(SRDJ, why), "银行帐户【1】的余额将超出允许范围，" + currencyRangeText());
    EXPECT_EQ(snapshot(), before);
    // Downwards the same: one expense fits, the second would not.
    ASSERT_EQ(audit(ZCDJ, saveFee(ZCDJ, 2, big)), bills::Outcome::Done);
    EXPECT_EQ(audit(ZCDJ, saveFee(ZCDJ, 2, big), &why), bills::Outcome::BalanceRefused);
    EXPECT_EQ(why.code, "2");
    EXPECT_EQ(bank(2), "-60000000000.0000");
}

// Edit, delete and audit are guarded by the audit mark; the payment moves the supplier's
// balance up and the account down; the cancel never takes a balance below zero.
TEST_P(AdvanceOpeningTest, AdvanceBillsAreGuardedByTheirAuditMark)
{
    const MoneySave first = saveAdvance(*m_tdm, advanceInput(2, "200"), true);
    ASSERT_TRUE(first.result.isOk());
    EXPECT_EQ(first.billCode, "RF.20150312-00001");
    AdvanceInput edit = advanceInput(2, "250");
    edit.BillCode = first.billCode;
    ASSERT_TRUE(saveAdvance(*m_tdm, edit, false).result.isOk());
    EXPECT_EQ(bank(1), "0.0000"); // saved, not audited: nothing moves

    ASSERT_TRUE(auditAdvance(db(), first.billCode, "张三").isOk());
    EXPECT_EQ(yf("K00003"), "250.0000");
    EXPECT_EQ(bank(1), "-250.0000");
    EXPECT_EQ(auditAdvance(db(), first.billCode, "张三").message, "此单据已经处于审核状态，不需执行此操作。");
    EXPECT_EQ(saveAdvance(*m_tdm, edit, false).result.message, "本单据已审核，修改失败，请作去审处理后再修改。");
    EXPECT_EQ(deleteAdvance(db(), first.billCode, "张三").message, "本单据已审核不能删除，请作去审处理后再删除。");
    EXPECT_EQ(bank(1), "-250.0000");

    // A payment settled from the advance spends 100 of it: the cancel would leave -100.
    document("CKJH", "JH.1", "K00003", "100");
    const auto pay = saveSettle(JHFK, "K00003", 1, true, {{"JH.1", "100"}});
    ASSERT_EQ(audit(JHFK, pay.billCode), bills::Outcome::Done);
    EXPECT_EQ(yf("K00003"), "150.0000");
    const MoneySave second = saveAdvance(*m_tdm, advanceInput(2, "200"), true);
    ASSERT_TRUE(auditAdvance(db(), second.billCode, "张三").isOk());
    ASSERT_TRUE(cancelAdvance(db(), second.billCode, "张三").isOk());
    EXPECT_EQ(cancelAdvance(db(), first.billCode, "张三").message, advanceKind(2).balanceShort);
    EXPECT_EQ(yf("K00003"), "150.0000");
    ASSERT_EQ(cancel(JHFK, pay.billCode), bills::Outcome::Done);
    ASSERT_TRUE(cancelAdvance(db(), first.billCode, "张三").isOk());
    EXPECT_EQ(yf("K00003"), "0.0000");
    EXPECT_EQ(bank(1), "0.0000");
    EXPECT_EQ(cancelAdvance(db(), first.billCode, "张三").message, "此单据已经处于未审核状态，不需执行此操作。");
    EXPECT_TRUE(deleteAdvance(db(), first.billCode, "张三").isOk());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SysLog WHERE sNote LIKE '%RF.20150312-00001%'").toInt(), 5);
}

// One opening balance per partner, on add and on edit; a line naming it keeps it from
// change and deletion until that line is gone.
TEST_P(AdvanceOpeningTest, OpeningBalancesAreOnePerPartnerAndKeptWhileNamed)
{
    const MoneySave ys = saveOpening(*m_tdm, openingInput(1, "K00001", "800"), true);
    ASSERT_TRUE(ys.result.isOk());
    EXPECT_EQ(ys.billCode, "YS.20150312-00001");
    const QString dup = QStringLiteral("提示：此往来单位的期初金额已经录入，请选择其它的往来单位。");
    EXPECT_EQ(saveOpening(*m_tdm, openingInput(2, "K00001", "5"), true).result.message, dup);
    const MoneySave yf = saveOpening(*m_tdm, openingInput(2, "K00003", "5"), true);
    ASSERT_TRUE(yf.result.isOk());
    OpeningInput move = openingInput(2, "K00001", "5");
    move.BillCode = yf.billCode;
    EXPECT_EQ(saveOpening(*m_tdm, move, false).result.message, dup);
    EXPECT_EQ(saveOpening(*m_tdm, openingInput(1, "K00002", "0.00"), true).result.message, "请输入期初金额。");
    EXPECT_TRUE(saveOpening(*m_tdm, openingInput(1, "K00002", "0.01"), true).result.isOk());

    // Offered at once with its whole amount.
    const auto open = openDocuments(db(), {true, "K00001", {}, {}, {}});
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0].money("NoPay").toSqlText(), "800.0000");

    const auto receipt = saveSettle(SXSK, "K00001", 1, false, {{ys.billCode, "300"}});
    ASSERT_EQ(receipt.outcome, bills::Outcome::Done);
    OpeningInput edit = openingInput(1, "K00001", "900");
    edit.BillCode = ys.billCode;
    EXPECT_EQ(saveOpening(*m_tdm, edit, false).result.message, openingKind(1).editRefused);
    EXPECT_EQ(deleteOpening(db(), ys.billCode, "张三").message, openingKind(1).deleteRefused);
    ASSERT_EQ(bills::deleteBill(db(), SXSK, receipt.billCode, "张三"), bills::Outcome::Done);
    EXPECT_TRUE(saveOpening(*m_tdm, edit, false).result.isOk());
    EXPECT_TRUE(deleteOpening(db(), ys.billCode, "张三").isOk());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlInitMoney").toInt(), 2);
}

INSTANTIATE_ON_BOTH_ENGINES(AdvanceOpeningTest);

} // namespace
