/*
 * Tests the audit of saved bills on both database engines: each test saves bills through the
 * TradeTest helpers, audits them, then checks the warehouse stock rows, the bill header's IsSH and
 * SHMan, and the outcome codes. Audits are then cancelled to show the stock returns. A bill must
 * be saved before it can be audited, and an audit must stand before it can be cancelled. The steps
 * of the first test are cancelled in reverse order, so each cancel should restore the stock left
 * by the step before it.
 */
#include "TradeFixture.h"
#include "money/OpenDocuments.h"
#include "bills/BillPosting.h"
#include "bills/BillStore.h"
#include "bills/SaveAndAudit.h"

using namespace kv;
using namespace kv::bills;

namespace {

class BillPostingTest : public test::TradeTest {
protected:
    using Stock = test::TradeTest::Stock;
    // Builds an expected stock row from count, money and cost-quantity text; an empty Stock{}
    // stands for a product with no row in that warehouse.
    static Stock st(const char* count, const char* money, const char* cos) { return {count, money, cos}; }
};

// One warehouse through purchases, a sale, a return to the supplier and a return from
// a customer; then every audit cancelled in reverse order.
TEST_P(BillPostingTest, AuditPostsExactStockAndCancelTakesItBack)
{
    struct Step {
        const BillKind* kind;
        QList<LineSpec> lines;
        // Each step's stock is cumulative: the state after this audit on top of every earlier
        // step.
        Stock s1, s2, s3; // S00001, S00002, S00003 of warehouse 1 after the audit
    };
    // Step 3's sale of 4 leaves money 48.50 and cost quantity 5, and step 4 takes 1 at 12 off
    // both, giving 36.50 over 4.
    const QList<Step> steps = {
        // 3 × (10.555 × 0.9 = 9.50) = 28.50; a negative line lowers everything
        {&CKJH, {{"S00001", "3", "10.555", "0.9"}, {"S00002", "-2", "4"}},
         st("3.0000", "28.5000", "3.0000"), st("-2.0000", "-8.0000", "-2.0000"), {}},
        {&CKJH, {{"S00001", "2", "10"}}, st("5.0000", "48.5000", "5.0000"), st("-2.0000", "-8.0000", "-2.0000"), {}},
        // a sale leaves the cost basis; goods never in the warehouse get a row at cost 0
        {&SXCH, {{"S00001", "4", "15"}, {"S00003", "1", "15"}},
         st("1.0000", "48.5000", "5.0000"), st("-2.0000", "-8.0000", "-2.0000"), st("-1.0000", "0.0000", "0.0000")},
        // a return to the supplier at 12 moves the average cost
        {&CKTH, {{"S00001", "1", "12"}}, st("0.0000", "36.5000", "4.0000"), st("-2.0000", "-8.0000", "-2.0000"),
         st("-1.0000", "0.0000", "0.0000")},
        {&SXTH, {{"S00001", "1", "15"}}, st("1.0000", "36.5000", "4.0000"), st("-2.0000", "-8.0000", "-2.0000"),
         st("-1.0000", "0.0000", "0.0000")},
    };
    QStringList codes;
    for (const Step& s : steps) {
        // Starts from a header-only bill, then borrows the single line of a one-line bill for each
        // LineSpec.
        Bill b = bill(*s.kind, 1, {});
        for (const LineSpec& l : s.lines) b.lines.append(bill(*s.kind, 1, {l}).lines[0]);
        // Renumbers SH to 1..n in the order the lines are given, since each borrowed line was
        // built as a one-line bill.
        for (int i = 0; i < b.lines.size(); ++i) b.lines[i].SH = i + 1;
        codes << saveNewBill(*m_tdm, *s.kind, b).billCode;
        ASSERT_EQ(auditBill(db(), *s.kind, codes.last(), "赵六"), Outcome::Done);
        SCOPED_TRACE(codes.last().toStdString());
        EXPECT_EQ(stock(1, "S00001"), s.s1);
        EXPECT_EQ(stock(1, "S00002"), s.s2);
        EXPECT_EQ(stock(1, "S00003"), s.s3);
        EXPECT_EQ(stock(2, "S00001"), Stock{});
        // The audit also writes the header: IsSH set and SHMan taken from the auditor's name.
        auto h = loadBill(db(), *s.kind, codes.last())->header;
        EXPECT_TRUE(h.boolean("IsSH"));
        EXPECT_EQ(h.text("SHMan"), "赵六");
    }
    // The cost price is money over cost quantity: 36.5000 / 4 = 9.1250.
    EXPECT_EQ(m_tdm->GetCosPrice("S00001", 1).toSqlText(), "9.1250");

    const Stock zero = st("0.0000", "0.0000", "0.0000");
    // Walks back from the last step, so undoing step i should leave exactly the stock recorded
    // after step i-1, or zeros for the first step.
    for (qsizetype i = steps.size() - 1; i >= 0; --i) {
        ASSERT_EQ(cancelAudit(db(), *steps[i].kind, codes[i], "钱七"), Outcome::Done);
        const Step* before = i > 0 ? &steps[i - 1] : nullptr;
        // Rows created by an audit stay, with zeros, when it is cancelled.
        EXPECT_EQ(stock(1, "S00001"), before ? before->s1 : zero) << i;
        EXPECT_EQ(stock(1, "S00002"), before ? before->s2 : zero) << i;
        // S00003 first got a row in the sale step, so undoing that sale leaves the row with zeros,
        // not the empty Stock{}.
        EXPECT_EQ(stock(1, "S00003"), before && !before->s3.count.isEmpty() ? before->s3 : zero) << i;
        auto h = loadBill(db(), *steps[i].kind, codes[i])->header;
        EXPECT_FALSE(h.boolean("IsSH"));
        // A cancel also records who cancelled, replacing the auditor in SHMan.
        EXPECT_EQ(h.text("SHMan"), "钱七");
    }
}

TEST_P(BillPostingTest, SecondAuditIsRefusedAndPostsNothing)
{
    const QString code = save(CKJH, 1, {{"S00001", "2", "10"}});
    ASSERT_EQ(auditBill(db(), CKJH, code, "张三"), Outcome::Done);
    // A second audit is refused as Audited; the stock stays at one posting of 2 × 10, and SHMan
    // keeps the first auditor.
    EXPECT_EQ(auditBill(db(), CKJH, code, "李四"), Outcome::Audited);
    EXPECT_EQ(stock(1, "S00001"), st("2.0000", "20.0000", "2.0000"));
    EXPECT_EQ(loadBill(db(), CKJH, code)->header.text("SHMan"), "张三");
    EXPECT_EQ(auditBill(db(), CKJH, "JH.20150312-09999", "张三"), Outcome::NotFound);

    EXPECT_EQ(cancelAudit(db(), CKJH, code, "张三"), Outcome::Done);
    EXPECT_EQ(cancelAudit(db(), CKJH, code, "张三"), Outcome::NotAudited);
    EXPECT_EQ(cancelAudit(db(), CKJH, "JH.20150312-09999", "张三"), Outcome::NotFound);
    EXPECT_EQ(stock(1, "S00001"), st("0.0000", "0.0000", "0.0000"));
}

// A receipt or payment line, audited or not, keeps the audit of the trade bill it names.
TEST_P(BillPostingTest, CancelIsRefusedOnceAReceiptOrPaymentNamesTheBill)
{
    for (const BillKind* k : {&CKJH, &CKTH, &SXCH, &SXTH}) {
        SCOPED_TRACE(k->code.toStdString());
        // Clears all stock rows so each kind starts from an empty warehouse.
        db().exec("DELETE FROM StockInfo");
        const QString code = save(*k, 1, {{"S00001", "2", "10"}});
        ASSERT_EQ(auditBill(db(), *k, code, "张三"), Outcome::Done);
        const Stock posted = stock(1, "S00001");

        // Purchase-side kinds, whose settlement lines live in JHFK_2, are paid by a JHFK payment;
        // the sale side by an SXSK receipt.
        const BillKind& settle = billKind(k->settleLineTable == "JHFK_2" ? "JHFK" : "SXSK");
        Bill pay;
        // The receipt or payment names the bill's own partner and its settled-document type.
        const QString partner = loadBill(db(), *k, code)->header.text("UnitCode");
        pay.header = {{settle.personColumn, QStringLiteral("王五")}, {"UnitCode", partner}, {"dDate", QDate(2015, 3, 12)}};
        BillLine line;
        line.SH = 1;
        line.values = {{"BusBillCode", code}, {"BillType", money::settledTypeOf(code)}, {"ThisGet", "7"}};
        pay.lines = {line};
        // The payment is only saved, not audited; naming the bill is enough to block the cancel.
        const QString payCode = saveNewBill(*m_tdm, settle, pay).billCode;
        EXPECT_EQ(loadBill(db(), settle, payCode)->header.money("GetedMoney").toSqlText(), "7.0000");

        EXPECT_TRUE(isSettled(db(), *k, code));
        // The cancel is refused as Settled, and the bill's audit flag, auditor and stock posting
        // are all left as they were.
        EXPECT_EQ(cancelAudit(db(), *k, code, "李四"), Outcome::Settled);
        EXPECT_TRUE(loadBill(db(), *k, code)->header.boolean("IsSH"));
        EXPECT_EQ(loadBill(db(), *k, code)->header.text("SHMan"), "张三");
        EXPECT_EQ(stock(1, "S00001"), posted);

        // Once the naming payment is deleted, the same cancel goes through.
        ASSERT_EQ(deleteBill(db(), settle, payCode, "张三"), Outcome::Done);
        EXPECT_EQ(cancelAudit(db(), *k, code, "李四"), Outcome::Done);
    }
}

// The other goods shapes post by the same rule: other stock-in, a transfer (both
// warehouses) and a stocktake (only the difference, no amounts).
TEST_P(BillPostingTest, WarehouseBillsPostByTheStockRule)
{
    const auto line = [](int sh, QVariantMap v) {
        v.insert("SpName", QStringLiteral("商品"));
        return BillLine{sh, v};
    };
    Bill in;
    in.header = {{"RKMan", QStringLiteral("王五")}, {"CKid", 1}, {"dDate", QDate(2015, 3, 12)}, {"InOutType", QStringLiteral("赠品")}};
    in.lines = {line(1, {{"SpCode", "S00001"}, {"SpQty", "10"}, {"SpPrice", "3"}, {"SpMoney", "30"}})};
    const QString rk = saveNewBill(*m_tdm, billKind("SPRK"), in).billCode;
    EXPECT_EQ(rk, "RK.20150312-00001");
    EXPECT_EQ(loadBill(db(), billKind("SPRK"), rk)->header.money("BillMoney").toSqlText(), "30.0000");
    ASSERT_EQ(auditBill(db(), billKind("SPRK"), rk, "张三"), Outcome::Done);

    Bill move;
    move.header = {{"DBMan", QStringLiteral("王五")}, {"OutCK", 1}, {"InCK", 2}, {"OutCKName", QStringLiteral("总仓")},
                   {"InCKName", QStringLiteral("门店")}, {"dDate", QDate(2015, 3, 12)}};
    move.lines = {line(1, {{"SpCode", "S00001"}, {"SpQty", "4"}, {"SpPrice", "5"}, {"SpMoney", "20"}})};
    const QString db2 = saveNewBill(*m_tdm, billKind("CKDB"), move).billCode;
    ASSERT_EQ(auditBill(db(), billKind("CKDB"), db2, "张三"), Outcome::Done);
    // The transfer of 4 takes count out of warehouse 1 at cost (6, money 30, cost quantity 10) and
    // brings 4 worth 20 into warehouse 2.
    EXPECT_EQ(stock(1, "S00001"), st("6.0000", "30.0000", "10.0000"));
    EXPECT_EQ(stock(2, "S00001"), st("4.0000", "20.0000", "4.0000"));

    Bill count;
    count.header = {{"PDMan", QStringLiteral("王五")}, {"CKid", 2}, {"dDate", QDate(2015, 3, 12)}};
    // A stocktake posts only SpQty, the counted 3 minus the system 4 = -1, so warehouse 2's money
    // and cost quantity stay at 20 and 4.
    count.lines = {line(1, {{"SpCode", "S00001"}, {"SpPDQty", "3"}, {"SpSysQty", "4"}, {"SpQty", "-1"}})};
    const QString pd = saveNewBill(*m_tdm, billKind("KCPD"), count).billCode;
    ASSERT_EQ(auditBill(db(), billKind("KCPD"), pd, "张三"), Outcome::Done);
    EXPECT_EQ(stock(2, "S00001"), st("3.0000", "20.0000", "4.0000"));

    ASSERT_EQ(cancelAudit(db(), billKind("CKDB"), db2, "张三"), Outcome::Done);
    EXPECT_EQ(stock(1, "S00001"), st("10.0000", "30.0000", "10.0000"));
    // Cancelling the transfer subtracts its 4, 20, 4 from warehouse 2, while the stocktake's -1
    // still stands: -1, 0, 0.
    EXPECT_EQ(stock(2, "S00001"), st("-1.0000", "0.0000", "0.0000"));
}

// Save and audit: the save stands whatever the audit comes to; a refused audit keeps the
// bill stored and unaudited, unless the caller's own transaction is rolled back.
TEST_P(BillPostingTest, SaveAndAuditKeepsTheSavedBillWhenTheAuditIsRefused)
{
    struct Case {
        const char* name;
        bool audit, forbidNegative, outerRollback;
        Outcome audited;  // the audit's outcome
        Outcome stored;   // auditState afterwards
        Stock after;
    };
    const Stock sold = st("-1.0000", "0.0000", "0.0000");
    const QList<Case> cases = {
        {"saved only", false, true, false, Outcome::Done, Outcome::NotAudited, {}},
        {"saved and audited", true, false, false, Outcome::Done, Outcome::Audited, sold},
        {"audit refused: kept unaudited", true, true, false, Outcome::NegativeStock, Outcome::NotAudited, {}},
        {"refused in a transaction rolled back", true, true, true, Outcome::NegativeStock, Outcome::NotFound, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM StockInfo");
        // IfZeroStock set to 1 makes an audit that would drive stock below zero fail as
        // NegativeStock.
        m_tdm->settings.write(QStringLiteral("IfZeroStock"), c.forbidNegative ? 1 : 0);
        std::optional<db::Transaction> outer;
        // The last case wraps the whole save and audit in the caller's own transaction.
        if (c.outerRollback) outer.emplace(db());
        const SaveAndAuditResult r = saveAndAudit(*m_tdm, SXCH, bill(SXCH, 1, {{"S00001", "1", "15"}}), true, c.audit);
        // Dropping the uncommitted transaction rolls back the save as well, so auditState then
        // finds no bill; this happens before the checks.
        outer.reset();
        ASSERT_TRUE(r.saved());
        EXPECT_EQ(r.audit.outcome, c.audited);
        EXPECT_EQ(r.audited(), c.audit && c.audited == Outcome::Done);
        EXPECT_EQ(r.keptUnaudited(), c.audited != Outcome::Done);
        if (c.audited == Outcome::NegativeStock) EXPECT_EQ(r.audit.shortage.SpCode, "S00001");
        EXPECT_EQ(auditState(db(), SXCH, r.save.billCode), c.stored);
        // Only an allowed audit sells the 1 unit from an empty warehouse, leaving a row of -1 at
        // cost 0.
        EXPECT_EQ(stock(1, "S00001"), c.after);
    }
}

// Runs every BillPostingTest case once on each of the two database engines.
INSTANTIATE_ON_BOTH_ENGINES(BillPostingTest);

} // namespace
