/*
 * Tests settlement of sales documents by receipts, against bank accounts and customer advances.
 * Each test seeds documents through the MoneyTest fixture and saves receipts with saveSettle or
 * saveNewBill. It then audits or cancels them and compares balances, settled amounts and
 * whole-database snapshots before and after. The cases cover a full settle-and-unwind sequence,
 * audits refused with a reason and no side effect, saves refused for documents a receipt may not
 * name, the open-document picker, and the draft's partner change.
 */
#include "MoneyFixture.h"

#include "bills/BillDraft.h"
#include "bills/BillMessages.h"
#include "bills/BillStore.h"
#include "money/AdvanceBills.h"
#include "money/BankBalances.h"
#include "money/OpenDocuments.h"

namespace {

using namespace kv;
using namespace kv::bills;
using kv::test::MoneyTest;
using Reason = BalanceRefusal::Reason;

class SettlementTest : public MoneyTest {};

// A clerk sells on credit, takes an advance, settles two sales partly from the advance and
// partly by bank, pays an expense; every figure follows, and cancelling in an allowed
// order brings every figure back while the forbidden orders are refused.
TEST_P(SettlementTest, AdvanceAndBankSettleSalesAndEveryCancelRestores)
{
    // SX.1 is 1000 with 50 taken off, so 950 is due; SX.2 leaves 500 due and the return ST.1 owes
    // 100 back to the customer.
    document("SXCH", "SX.1", "K00001", "1000", "50");
    document("SXCH", "SX.2", "K00001", "500");
    document("SXTH", "ST.1", "K00001", "100");
    const QString start = snapshot();

    // A receivable advance of 300 into account 1 raises both the customer's advance balance and
    // the bank.
    const QString rs = advance(1, "K00001", 1, "300");
    EXPECT_EQ(ys("K00001"), "300.0000");
    EXPECT_EQ(bank(1), "300.0000");

    const SaveResult fromAdvance = saveSettle(SXSK, "K00001", 1, true, {{"SX.1", "300"}});
    ASSERT_EQ(fromAdvance.outcome, Outcome::Done);
    ASSERT_EQ(audit(SXSK, fromAdvance.billCode), Outcome::Done);
    EXPECT_EQ(ys("K00001"), "0.0000");
    EXPECT_EQ(bank(1), "300.0000"); // settled from the advance: no bank money moves

    // The bank settlement moves 650 + 200 - 100 = 750 into account 1; the return's line is
    // negative because that money goes back to the customer.
    const SaveResult byBank = saveSettle(SXSK, "K00001", 1, false, {{"SX.1", "650"}, {"SX.2", "200"}, {"ST.1", "-100"}});
    ASSERT_EQ(byBank.outcome, Outcome::Done);
    ASSERT_EQ(audit(SXSK, byBank.billCode), Outcome::Done);
    const QString zc = saveFee(ZCDJ, 1, "100");
    ASSERT_EQ(audit(ZCDJ, zc), Outcome::Done);

    EXPECT_EQ(bank(1), "950.0000"); // 300 + 750 - 100
    EXPECT_EQ(geted("SXCH", "SX.1"), "950.0000"); // settled in full: 1000 - 50
    EXPECT_EQ(geted("SXCH", "SX.2"), "200.0000");
    EXPECT_EQ(geted("SXTH", "ST.1"), "100.0000");
    EXPECT_EQ(money::rebuildBankMoney(db(), "张三"), 0);

    // Forbidden: the advance is spent; the sales bills are named by receipts.
    EXPECT_EQ(money::cancelAdvance(db(), rs, "张三").message, money::advanceKind(1).balanceShort);
    EXPECT_EQ(cancelAudit(db(), billKind("SXCH"), "SX.1", "张三"), Outcome::Settled);

    // Cancelling the advance-funded receipt first is what restores the balance of 300 that the
    // advance's own cancel needs.
    ASSERT_EQ(cancel(ZCDJ, zc), Outcome::Done);
    ASSERT_EQ(cancel(SXSK, fromAdvance.billCode), Outcome::Done);
    EXPECT_EQ(ys("K00001"), "300.0000");
    EXPECT_TRUE(money::cancelAdvance(db(), rs, "张三").isOk());
    ASSERT_EQ(cancel(SXSK, byBank.billCode), Outcome::Done);
    EXPECT_EQ(snapshot(), start);
    EXPECT_EQ(money::rebuildBankMoney(db(), "张三"), 0);
}

// Each refusal names the document or row, rolls the audit back and moves nothing.
TEST_P(SettlementTest, AuditRefusesWhatCannotBeSettledAndMovesNothing)
{
    // meanwhile runs between the save and the audit to change data under the saved receipt; reason
    // and code are what the refusal must report.
    struct Case {
        const char* name;
        QList<MoneyTest::LineSpec> lines;
        bool fromAdvance;
        std::function<void()> meanwhile;
        Reason reason;
        QString code;
    };
    // Against SX.1 (1000 due) and ST.1 (100 due): 1000.01 overshoots by 0.01, -100.5 on the return
    // overshoots by 0.5, -1 goes below zero, and 600 on top of another audited 500 makes 1100. No
    // advance is taken in this test, so drawing 10 from it falls short. Retyping YS.1 as a payable
    // leaves the receipt naming no receivable.
    const std::vector<Case> cases = {
        {"over-settled", {{"SX.1", "1000.01"}}, false, nullptr, Reason::OverSettled, "SX.1"},
        {"return over-settled", {{"SX.1", "10"}, {"ST.1", "-100.5"}}, false, nullptr, Reason::OverSettled, "ST.1"},
        {"settled below zero", {{"SX.1", "-1"}}, false, nullptr, Reason::OverSettled, "SX.1"},
        {"taken by another receipt", {{"SX.1", "600"}}, false,
         [this] {
             // Account 2 keeps this receipt's bank money apart from account 1, which the receipt
             // under test uses.
             const SaveResult other = saveSettle(SXSK, "K00001", 2, false, {{"SX.1", "500"}});
             ASSERT_EQ(audit(SXSK, other.billCode), Outcome::Done);
         },
         Reason::OverSettled, "SX.1"},
        {"document gone", {{"SX.1", "10"}}, false,
         [this] { db().exec("DELETE FROM SXCH WHERE BillCode='SX.1'"); }, Reason::NoDocument, "SX.1"},
        {"account gone", {{"SX.1", "10"}}, false,
         [this] { db().exec("DELETE FROM ZlBank WHERE iID=1"); }, Reason::NoAccount, "1"},
        {"advance too small", {{"SX.1", "10"}}, true, nullptr, Reason::AdvanceShort, "K00001"},
        {"opening payable on a receipt", {{"YS.1", "10"}}, false,
         [this] { db().exec("UPDATE ZlInitMoney SET BillType=2 WHERE BillCode='YS.1'"); },
         Reason::NoDocument, "YS.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same data, because earlier cases leave receipts, changed
        // documents or a deleted account behind; account 1 is recreated if the account-gone case
        // removed it.
        for (const char* t : {"SXSK", "SXCH", "SXTH", "ZlInitMoney"}) db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        db().exec("DELETE FROM ZlBank WHERE iID > 2");
        if (!db().exists("SELECT iID FROM ZlBank WHERE iID=1"))
            db().exec("INSERT INTO ZlBank (iID, BankName, BankMoney, BankInitMoney) VALUES (1, '工商银行', 0, 1000)");
        db().exec("UPDATE ZlBank SET BankMoney=0");
        document("SXCH", "SX.1", "K00001", "1000");
        document("SXTH", "ST.1", "K00001", "100");
        db().exec("INSERT INTO ZlInitMoney (BillCode, BillType, UnitCode, TheUnit, BillMoney, GetedMoney, IsSH) "
                  "VALUES ('YS.1', 1, 'K00001', '甲客户', 80, 0, TRUE)");
        const SaveResult saved = saveSettle(SXSK, "K00001", 1, c.fromAdvance, c.lines);
        ASSERT_EQ(saved.outcome, Outcome::Done);
        if (c.meanwhile) c.meanwhile();
        // The snapshot is taken after meanwhile, so only the refused audit's own effect is
        // compared.
        const QString before = snapshot();
        BalanceRefusal why;
        EXPECT_EQ(audit(SXSK, saved.billCode, &why), Outcome::BalanceRefused);
        EXPECT_EQ(why.reason, c.reason);
        EXPECT_EQ(why.code, c.code);
        EXPECT_FALSE(refusalText(SXSK, BillAction::Audit, Outcome::BalanceRefused, saved.billCode, nullptr, &why).isEmpty());
        // The audit flag stays off: the refused audit was rolled back as a whole.
        EXPECT_EQ(auditState(db(), SXSK, saved.billCode), Outcome::NotAudited);
        EXPECT_EQ(snapshot(), before);
    }
}

// The save names only audited documents of the receipt's own partner, of a type it
// settles; nothing of a refused save is stored.
TEST_P(SettlementTest, SaveRefusesDocumentsTheReceiptCannotName)
{
    document("SXCH", "SX.1", "K00001", "100");
    document("SXCH", "SX.2", "K00002", "100");
    document("SXCH", "SX.3", "K00001", "100", "0", false);
    document("CKJH", "JH.1", "K00001", "100");
    struct Case {
        QString document;
        QString type;
        Reason reason;
    };
    // Each case pairs an acceptable line on SX.1 with one bad line; the refusal must name the bad
    // document, and the good line must not be stored either.
    for (const Case& c : {Case{"SX.2", "销售出货单", Reason::OtherPartner}, Case{"SX.3", "销售出货单", Reason::NotAudited},
                          Case{"SX.9", "销售出货单", Reason::NoDocument}, Case{"JH.1", "采购入库单", Reason::UnknownType}}) {
        SCOPED_TRACE(c.document.toStdString());
        Bill b = settleBill(SXSK, "K00001", 1, false, {{"SX.1", "10"}, {c.document, "10"}});
        // Labelling JH.1's line as a purchase entry makes it a type that receipts do not settle,
        // so the save refuses it as UnknownType.
        b.lines[1].values["BillType"] = c.type;
        const SaveResult r = saveNewBill(*m_tdm, SXSK, b);
        EXPECT_EQ(r.outcome, Outcome::BalanceRefused);
        EXPECT_EQ(r.refusal.reason, c.reason);
        EXPECT_EQ(r.refusal.code, c.document);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SXSK").toInt(), 0);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SXSK_2").toInt(), 0);
    }
}

// "单据选择" offers the partner's open documents, returns negated, and shows what unaudited
// receipts already claim; a settled document is no longer offered.
TEST_P(SettlementTest, OpenDocumentsShowOpenAmountsAndWhatIsClaimed)
{
    // SX.1 leaves 900 open (1000 less 100), SX.2 will be paid off in full, SX.3 belongs to another
    // customer and the return ST.1 appears as -30.
    document("SXCH", "SX.1", "K00001", "1000", "100");
    document("SXCH", "SX.2", "K00001", "50");
    document("SXCH", "SX.3", "K00002", "70");
    document("SXTH", "ST.1", "K00001", "30");
    db().exec("INSERT INTO ZlInitMoney (BillCode, BillType, UnitCode, TheUnit, BillMoney, GetedMoney, IsSH, dDate) "
              "VALUES ('YS.1', 1, 'K00001', '甲客户', 80, 0, TRUE, :d)", {{"d", QDate(2015, 1, 1)}});
    // pending stays unaudited, so its 400 shows only under Claimed and does not reduce SX.1's open
    // amount.
    const SaveResult pending = saveSettle(SXSK, "K00001", 1, false, {{"SX.1", "400"}});
    const SaveResult paid = saveSettle(SXSK, "K00001", 1, false, {{"SX.2", "50"}});
    ASSERT_EQ(audit(SXSK, paid.billCode), Outcome::Done);

    const auto rows = money::openDocuments(db(), {true, "K00001", {}, {}, {}});
    QStringList got;
    for (const auto& r : rows)
        got << QStringLiteral("%1 %2 %3 %4 %5").arg(r.text("BillCode"), r.text("BillType"), r.money("YMoney").toSqlText(),
                                                    r.money("NoPay").toSqlText(), r.money("Claimed").toSqlText());
    // SX.2 is absent because its audited receipt settled it fully; the return's figures are
    // negated, and SX.1's NoPay stays 900 despite the 400 claimed.
    EXPECT_EQ(got.join(" / ").toStdString(), QStringList({"YS.1 期初应收款 80.0000 80.0000 0.0000", "ST.1 销售退货单 -30.0000 -30.0000 0.0000",
                                "SX.1 销售出货单 900.0000 900.0000 400.0000"}).join(" / ").toStdString());
    // The receipt being edited does not count its own lines.
    EXPECT_EQ(money::openDocuments(db(), {true, "K00001", {}, {}, pending.billCode})[2].money("Claimed").toSqlText(), "0.0000");
    EXPECT_TRUE(money::openDocuments(db(), {false, "K00001", {}, {}, {}}).isEmpty());
    // A March 2015 range drops YS.1, dated 1 January, leaving two rows.
    EXPECT_EQ(money::openDocuments(db(), {true, "K00001", QDate(2015, 3, 1), QDate(2015, 3, 31), {}}).size(), 2);
}

// Another partner on a receipt with documents clears them, after asking.
TEST_P(SettlementTest, PartnerChangeAsksAndClearsTheLines)
{
    BillDraft draft(*m_tdm, SXSK, 50);
    draft.newBill();
    ASSERT_TRUE(draft.changePartner("K00001").isOk());
    draft.setCell(0, "BusBillCode", "SX.1");
    // With a document on the line, the partner change is not applied at once but returns a
    // question; partner and line stay as they were.
    const RuleResult asked = draft.changePartner("K00002");
    ASSERT_TRUE(asked.asks());
    EXPECT_EQ(draft.partner().code, "K00001");
    EXPECT_EQ(draft.cell(0, "BusBillCode"), "SX.1");
    // Repeating the change with the question's key confirms it, which switches the partner and
    // empties the document cell.
    ASSERT_TRUE(draft.changePartner("K00002", {asked.key}).isOk());
    EXPECT_EQ(draft.partner().code, "K00002");
    EXPECT_EQ(draft.cell(0, "BusBillCode"), "");
    EXPECT_TRUE(draft.changePartner("K09999").refused());
}

INSTANTIATE_ON_BOTH_ENGINES(SettlementTest);

} // namespace
