// A customer's credit: what is owed (audited and unaudited sales, returns, the opening
// balance, the advance), the limit and the terms, checked when a sales-out is saved and
// audited, refused for a clerk and asked of a manager, whose override is logged.

#include "TradeFixture.h"

#include "bills/BillDraft.h"
#include "bills/BillStore.h"
#include "bills/Credit.h"

using namespace kv;
using namespace kv::bills;

namespace {

class CreditTest : public kv::test::TradeTest {
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Today is 2015-03-12. K00002: limit 1000, terms 30 days, advance 50.
        db().exec("UPDATE ZlCustom SET CreditLimit = 1000, CreditDays = 30, YsMoney = 50 WHERE CusCode = 'K00002'");
        header("SXCH", "SX.1", QDate(2015, 3, 1), "600", true);          // audited, open 600
        header("SXCH", "SX.2", QDate(2015, 3, 5), "300", false, "20");   // unaudited, 20 off: open 280
        header("SXTH", "ST.1", QDate(2015, 3, 6), "100", true);          // a return: 100 less
        header("SXCH", "SX.3", QDate(2015, 2, 20), "500", true, "0", "500"); // settled in full
        db().exec("INSERT INTO ZlInitMoney (BillCode, BillType, dDate, UnitCode, BillMoney, GetedMoney) "
                  "VALUES ('YS.1', 1, '2015-03-02', 'K00002', 40, 10)"); // opening receivable, open 30
        // owed = 600 + 280 − 100 + 30 − 50 = 760
        db().exec("INSERT INTO ZlUserInfo (UserCode, UserName, UseState) VALUES ('clerk', '营业员', 1)");
        db().exec("INSERT INTO ZlUserInfo (UserCode, UserName, UseState) VALUES ('boss', '经理', 1)");
        db().exec("INSERT INTO ZlUserModule (UserCode, MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, CanPop) "
                  "SELECT 'clerk', MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, "
                  "CASE WHEN ModuleEnName = 'btnOverCredit' THEN 0 ELSE 1 END FROM ZlFunModule");
        db().exec("INSERT INTO ZlUserModule (UserCode, MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, CanPop) "
                  "SELECT 'boss', MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, 1 FROM ZlFunModule");
    }

    void header(const char* table, const char* code, QDate day, const char* money, bool audited, const char* off = "0",
                const char* got = "0")
    {
        db().exec(QStringLiteral("INSERT INTO %1 (BillCode, dDate, UnitCode, TheUnit, BillMoney, NotGetMoney, GetedMoney, IsSH) "
                                 "VALUES (:c, :d, 'K00002', '乙客户', :m, :o, :g, :a)")
                      .arg(QString::fromLatin1(table)),
                  {{"c", code}, {"d", QDateTime(day, QTime(0, 0))}, {"m", money}, {"o", off}, {"g", got}, {"a", audited}});
    }

    void as(const char* code, const char* name) { m_tdm->currentOperator = {QString::fromLatin1(code), QString::fromUtf8(name)}; }

    BillDraft draft(const char* price)
    {
        BillDraft d(*m_tdm, SXCH, 5);
        d.newBill();
        d.setHeader(SXCH.personColumn, QStringLiteral("王五"));
        d.setHeader("CKid", 1);
        d.setPartner("K00002");
        d.fillGoods(0, {*goodsByCode(db(), "S00001")});
        d.setCell(0, "SpPrice", QString::fromLatin1(price));
        return d;
    }
};

TEST_P(CreditTest, Figures)
{
    const auto f = money::creditFigures(db(), "K00002", QDate(2015, 3, 12));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->owed, Currency::fromInt(760));
    EXPECT_EQ(f->limit, Currency::fromInt(1000));
    EXPECT_EQ(f->available(), Currency::fromInt(240));
    EXPECT_EQ(f->overdueDays, 0);
    // Leaving the unaudited bill out, as its own save or audit does.
    EXPECT_EQ(money::creditFigures(db(), "K00002", QDate(2015, 3, 12), "SX.2")->owed, Currency::fromInt(480));
    // 31 days after SX.1 and YS.1 (due 03-31) the oldest is one day late.
    const auto late = money::creditFigures(db(), "K00002", QDate(2015, 4, 1));
    EXPECT_EQ(late->overdueDays, 1);
    EXPECT_EQ(late->overdueBill, "SX.1");
}

TEST_P(CreditTest, SaveWithinTheLimitPasses)
{
    as("clerk", "营业员");
    EXPECT_TRUE(draft("240").check().isOk()); // 760 + 240 = 1000, the limit itself
}

TEST_P(CreditTest, SaveOverTheLimitIsRefusedForAClerkAskedOfAManagerAndLogged)
{
    as("clerk", "营业员");
    BillDraft d = draft("240.01");
    RuleResult r = d.check({money::creditOverrideKey()});
    ASSERT_TRUE(r.refused());
    EXPECT_EQ(r.message, "客户【乙客户】超出信用额度：已欠 ¥760.00，本单 ¥240.01，合计 ¥1000.01，信用额度 ¥1000.00，可用 ¥240.00。"
                         "需要“超额审核”权限才能继续。");

    as("boss", "经理");
    r = d.check();
    ASSERT_TRUE(r.asks());
    EXPECT_EQ(r.key, money::creditOverrideKey());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SysLog").toInt(), 0);
    EXPECT_TRUE(d.check({money::creditOverrideKey()}).isOk());
    EXPECT_EQ(db().scalar("SELECT sUserName FROM SysLog").toString(), "经理");
    EXPECT_EQ(db().scalar("SELECT sNote FROM SysLog").toString(), QStringLiteral("超额审核 %1 欠760 本单240.01 额度1000 逾期0天").arg(d.billCode()));
}

TEST_P(CreditTest, AnOverdueBillRefusesEvenASmallSale)
{
    app::Clock::set([] { return QDateTime(QDate(2015, 4, 10), QTime(9, 0)); });
    as("clerk", "营业员");
    const RuleResult r = draft("1").check();
    ASSERT_TRUE(r.refused());
    EXPECT_TRUE(r.message.contains("单据 SX.1 已逾期 10 天（账期 30 天）")) << r.message.toStdString();
    // Without terms nothing is late.
    db().exec("UPDATE ZlCustom SET CreditDays = 0 WHERE CusCode = 'K00002'");
    EXPECT_TRUE(draft("1").check().isOk());
}

TEST_P(CreditTest, ReturnsAndAdvancesMakeRoom)
{
    as("clerk", "营业员");
    ASSERT_TRUE(draft("300").check().refused());
    db().exec("UPDATE ZlCustom SET YsMoney = 150 WHERE CusCode = 'K00002'"); // owed 660
    EXPECT_TRUE(draft("300").check().isOk());
}

TEST_P(CreditTest, AuditChecksTheStoredBill)
{
    // SX.2 (open 280) is inside the limit with the rest: 480 + 280 = 760.
    as("clerk", "营业员");
    EXPECT_TRUE(money::checkCreditAtAudit(*m_tdm, SXCH, "SX.2", {}).isOk());
    // A further sale saved meanwhile by someone else takes the room.
    header("SXCH", "SX.4", QDate(2015, 3, 11), "300", true);
    RuleResult r = money::checkCreditAtAudit(*m_tdm, SXCH, "SX.2", {});
    ASSERT_TRUE(r.refused());
    EXPECT_TRUE(r.message.contains("已欠 ¥780.00，本单 ¥280.00")) << r.message.toStdString();
    as("boss", "经理");
    r = money::checkCreditAtAudit(*m_tdm, SXCH, "SX.2", {});
    ASSERT_TRUE(r.asks());
    EXPECT_TRUE(money::checkCreditAtAudit(*m_tdm, SXCH, "SX.2", {money::creditOverrideKey()}).isOk());
    EXPECT_EQ(db().scalar("SELECT sNote FROM SysLog").toString(), "超额审核 SX.2 欠780 本单280 额度1000 逾期0天");
    // Other kinds and customers without limit or terms pass.
    EXPECT_TRUE(money::checkCreditAtAudit(*m_tdm, SXTH, "ST.1", {}).isOk());
    db().exec("UPDATE ZlCustom SET CreditLimit = 0, CreditDays = 0 WHERE CusCode = 'K00002'");
    as("clerk", "营业员");
    EXPECT_TRUE(money::checkCreditAtAudit(*m_tdm, SXCH, "SX.2", {}).isOk());
}

INSTANTIATE_ON_BOTH_ENGINES(CreditTest);

} // namespace
