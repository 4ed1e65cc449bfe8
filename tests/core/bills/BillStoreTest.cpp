/*
 * Tests that bills survive storage round-trips and that storage keeps its rules. The save
 * functions number a bill, derive header totals from its lines and fill operator and input time;
 * loadBill reads the header and lines back, and toBill turns them into an editable Bill again.
 * Audit state blocks edits and deletes, a number taken meanwhile by another client moves the save
 * on to the next free one, and a goods, warehouse or partner renamed or deleted since the checks
 * makes the save refuse with MasterGone and keep nothing.
 */
#include "TradeFixture.h"
#include "bills/BillPosting.h"
#include "bills/BillMessages.h"
#include "bills/BillStore.h"

using namespace kv;
using namespace kv::bills;

namespace {

class BillStoreTest : public test::TradeTest {};

TEST_P(BillStoreTest, TradeBillsRoundTripWithTotalsFromTheirLines)
{
    // Each of the four trade kinds runs the same checks; the trace names the kind when one fails.
    for (const BillKind* k : {&CKJH, &CKTH, &SXCH, &SXTH}) {
        SCOPED_TRACE(k->code.toStdString());
        // A positive and a negative line, so the totals must add signed quantities and money.
        const Bill in = bill(*k, 1, {{"S00001", "3", "10.555", "0.9"}, {"S00002", "-2", "4"}});
        const SaveResult r = saveNewBill(*m_tdm, *k, in);
        ASSERT_EQ(r.outcome, Outcome::Done);
        // The first bill of the day gets the kind's prefix, the date and number 00001.
        EXPECT_EQ(r.billCode, k->prefix + "20150312-00001");

        const auto stored = loadBill(db(), *k, r.billCode);
        ASSERT_TRUE(stored);
        const db::Row& h = stored->header;
        // 3 × 9.50 − 2 × 4
        EXPECT_EQ(h.money("BillMoney").toSqlText(), "20.5000");
        // BillQty adds the signed quantities: 3 + (−2) = 1.
        EXPECT_EQ(h.money("BillQty").toSqlText(), "1.0000");
        // A new bill starts with nothing received and is neither audited nor over.
        EXPECT_EQ(h.money("GetedMoney").toSqlText(), "0.0000");
        EXPECT_FALSE(h.boolean("IsSH"));
        EXPECT_FALSE(h.boolean("IsOver"));
        EXPECT_TRUE(h.boolean("IsFp"));
        EXPECT_EQ(h.text("OperMan"), "张三");
        // InputDate records the time of saving, while dDate keeps the business date the bill was
        // entered with.
        EXPECT_EQ(h.dateTime("InputDate"), QDateTime(QDate(2015, 3, 12), QTime(9, 30)));
        EXPECT_EQ(h.dateTime("dDate"), QDate(2015, 3, 10).startOfDay());

        const Bill out = toBill(*k, *stored);
        EXPECT_EQ(out.BillCode, r.billCode);
        // Every entered column must come back as columnValue normalises the input, so the
        // comparison allows for the column's stored form.
        for (const QString& c : k->enteredColumns())
            EXPECT_EQ(out.header.value(c).toString(), columnValue(k->code, c, in.header.value(c)).toString()) << c.toStdString();
        ASSERT_EQ(out.lines.size(), 2);
        for (int i = 0; i < 2; ++i) {
            // Lines are numbered 1 and 2 in grid order.
            EXPECT_EQ(out.lines[i].SH, i + 1);
            for (const QString& c : k->lineColumns)
                EXPECT_EQ(out.lines[i].money(c), in.lines[i].money(c)) << c.toStdString();
            EXPECT_EQ(out.lines[i].text("SpName"), in.lines[i].text("SpName"));
        }
    }
}

TEST_P(BillStoreTest, NumberTakenMeanwhileByAnotherClientGivesTheNext)
{
    // The window shows the number free when it opened...
    const QString shown = m_tdm->GetBillCode("CKJH", "BillCode", "JH.");
    // ...another client saves a bill under it...
    {
        // A second Tdm on the same database acts as the other client, with its own operator.
        Tdm other(m_tdm->appDir, m_tdm->settings.credentialsPath());
        other.setConnection(test::openSameDatabase(db()));
        other.currentOperator.name = QStringLiteral("李四");
        // The other client takes the number that was shown first.
        EXPECT_EQ(saveNewBill(other, CKJH, bill(CKJH, 1, {{"S00001", "1", "1"}})).billCode, shown);
    }
    // ...and this save takes the next free one instead of failing.
    const SaveResult mine = saveNewBill(*m_tdm, CKJH, bill(CKJH, 1, {{"S00002", "1", "1"}}));
    EXPECT_EQ(mine.outcome, Outcome::Done);
    // The save moves to 00002 instead of failing on the taken number.
    EXPECT_EQ(mine.billCode, "JH.20150312-00002");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CKJH").toInt(), 2);
    // The line is stored under the moved number, so lines follow the header's final code.
    EXPECT_EQ(db().scalar("SELECT SpCode FROM CKJH_2 WHERE BillCode='JH.20150312-00002'").toString(), "S00002");
}

TEST_P(BillStoreTest, EditRemovesDroppedLinesAndRecomputesTotals)
{
    // The original bill has lines SH 1, 2 and 3, each at price 10.
    const QString code = save(CKJH, 1, {{"S00001", "1", "10"}, {"S00002", "2", "10"}, {"S00003", "3", "10"}});
    // The edit keeps all three lines but uses 2 as bill's second argument, which the CKid check
    // below expects to find stored.
    Bill edited = bill(CKJH, 2, {{"S00001", "1", "10"}, {"S00002", "2", "10"}, {"S00003", "3", "10"}});
    edited.BillCode = code;
    edited.lines.removeAt(1);          // line 2 deleted from the grid
    // The kept line SH 3 changes to qty 4, money 40.
    edited.lines[1].values["SpQty"] = QVariant::fromValue(Currency::fromInt(4));
    edited.lines[1].values["SpMoney"] = QVariant::fromValue(Currency::fromInt(40));
    // The added line is qty 5 at price 2, money 10.
    edited.lines.append(bill(CKJH, 2, {{"S00002", "5", "2"}}).lines[0]);
    edited.lines.last().SH = 4;         // a line added while editing
    edited.header["FpCode"] = "";
    m_tdm->currentOperator.name = QStringLiteral("李四");
    ASSERT_EQ(saveEditedBill(*m_tdm, CKJH, edited).outcome, Outcome::Done);

    const auto stored = loadBill(db(), CKJH, code);
    QList<int> sh;
    for (const db::Row& l : stored->lines) sh << l.integer("SH");
    // The dropped SH 2 is deleted and the kept lines keep their SH values rather than being
    // renumbered.
    EXPECT_EQ(sh, (QList<int>{1, 3, 4}));
    // Totals come from the edited lines: 10 + 40 + 10 = 60, and qty 1 + 4 + 5 = 10.
    EXPECT_EQ(stored->header.money("BillMoney").toSqlText(), "60.0000");
    EXPECT_EQ(stored->header.money("BillQty").toSqlText(), "10.0000");
    EXPECT_EQ(stored->header.integer("CKid"), 2);
    // Clearing FpCode clears IsFp as well.
    EXPECT_FALSE(stored->header.boolean("IsFp"));
    // OperMan follows whoever saved the edit.
    EXPECT_EQ(stored->header.text("OperMan"), "李四");
    EXPECT_EQ(stored->header.dateTime("InputDate"), QDateTime(QDate(2015, 3, 12), QTime(9, 30)));
}

TEST_P(BillStoreTest, AuditedOrDeletedBillsRefuseEditAndDelete)
{
    const QString code = save(SXCH, 1, {{"S00001", "1", "10"}});
    const auto before = loadBill(db(), SXCH, code);
    ASSERT_EQ(auditBill(db(), SXCH, code, "张三"), Outcome::Done);

    Bill edited = toBill(SXCH, *before);
    // An audited bill refuses the edit even when the edit would empty it, and its line is left in
    // place.
    edited.lines.clear();
    EXPECT_EQ(saveEditedBill(*m_tdm, SXCH, edited).outcome, Outcome::Audited);
    EXPECT_EQ(deleteBill(db(), SXCH, code, "张三"), Outcome::Audited);
    EXPECT_EQ(loadBill(db(), SXCH, code)->lines.size(), 1);

    // Only after the audit is cancelled does delete succeed, removing the lines with the header.
    ASSERT_EQ(cancelAudit(db(), SXCH, code, "张三"), Outcome::Done);
    EXPECT_EQ(deleteBill(db(), SXCH, code, "张三"), Outcome::Done);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SXCH_2").toInt(), 0);
    // A second delete and an edit of the deleted bill both report NotFound, and the edit does not
    // bring the lines back.
    EXPECT_EQ(deleteBill(db(), SXCH, code, "张三"), Outcome::NotFound);
    EXPECT_EQ(saveEditedBill(*m_tdm, SXCH, toBill(SXCH, *before)).outcome, Outcome::NotFound);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SXCH_2").toInt(), 0);
}

// A bill names its goods, warehouse and partner as they stand when it is stored: one
// renamed or deleted after the bill was checked is refused by the save itself, new or
// edited, and nothing of the bill is kept.
TEST_P(BillStoreTest, TheSaveRefusesAMasterGoneSinceTheChecks)
{
    using Reason = BalanceRefusal::Reason;
    // One master change to apply after the bill is built, the statement that undoes it, and the
    // refusal reason, code and message the save must give.
    struct Case {
        const char* change;
        const char* undo;
        Reason reason;
        const char* code;
        const char* message;
    };
    // The bill refers to goods S00002, warehouse 2 and partner K00002, so each change takes away
    // one of the masters it refers to.
    const Case cases[] = {
        {"UPDATE ZlSpInfo SET SpCode = 'S00009' WHERE SpCode = 'S00002'", "UPDATE ZlSpInfo SET SpCode = 'S00002' WHERE SpCode = 'S00009'",
         Reason::NoGoods, "S00002", "商品【S00002】不存在。"},
        {"DELETE FROM ZlSpInfo WHERE SpCode = 'S00002'", "INSERT INTO ZlSpInfo (SpCode, SpName) VALUES ('S00002', 'x')", Reason::NoGoods,
         "S00002", "商品【S00002】不存在。"},
        {"DELETE FROM ZlCKInfo WHERE ID = 2", "INSERT INTO ZlCKInfo (ID, CKName) VALUES (2, '门店')", Reason::NoWarehouse, "2",
         "仓库【2】不存在。"},
        {"UPDATE ZlCustom SET CusCode = 'K00009' WHERE CusCode = 'K00002'", "UPDATE ZlCustom SET CusCode = 'K00002' WHERE CusCode = 'K00009'",
         Reason::NoPartner, "K00002", "往来单位【K00002】不存在。"},
    };
    // Each case runs once as a new bill and once as an edit of a stored bill.
    for (bool edited : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.change) + (edited ? " (edited)" : ""));
            Bill in = bill(SXCH, 2, {{"S00001", "1", "10"}, {"S00002", "2", "10"}});
            // For an edit, a one-line bill is stored first; the edit then adds the S00002 line.
            if (edited) in.BillCode = saveNewBill(*m_tdm, SXCH, bill(SXCH, 2, {{"S00001", "1", "10"}})).billCode;
            // The master changes only after the bill is built, so only the save's own lookup can
            // notice it.
            db().exec(QString::fromLatin1(c.change));
            // The last argument is true for a new bill and false for an edit.
            const SaveResult r = saveBill(*m_tdm, SXCH, in, !edited);
            EXPECT_EQ(r.outcome, Outcome::MasterGone);
            EXPECT_EQ(r.refusal.reason, c.reason);
            EXPECT_EQ(r.refusal.code, c.code);
            EXPECT_EQ(refusalText(SXCH, BillAction::Save, r.outcome, r.billCode, nullptr, &r.refusal), QString::fromUtf8(c.message));
            // A refused new bill leaves no lines; a refused edit leaves the stored bill's single
            // line untouched.
            EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SXCH_2").toInt(), edited ? 1 : 0) << "the stored bill is as it was";
            // Undoing the change, and deleting the edited bill, gives the next case a clean start.
            db().exec(QString::fromLatin1(c.undo));
            if (edited) EXPECT_EQ(deleteBill(db(), SXCH, in.BillCode, "x"), Outcome::Done);
        }
    }
    // A transfer into a warehouse deleted meanwhile is not stored either.
    const BillKind& CKDB = billKind("CKDB");
    Bill transfer;
    // A transfer from warehouse 1 into warehouse 2, built by hand.
    transfer.header = {{"DBMan", QStringLiteral("王五")}, {"OutCK", 1}, {"InCK", 2}, {"dDate", QDate(2015, 3, 10)}};
    transfer.lines = {BillLine{1, {{"SpCode", "S00001"}, {"SpName", "x"}, {"SpQty", "1"}, {"SpPrice", "1"}, {"SpMoney", "1"}}}};
    // Deleting the target warehouse makes the save refuse on InCK, and the transfer table stays
    // empty.
    db().exec("DELETE FROM ZlCKInfo WHERE ID = 2");
    const SaveResult r = saveNewBill(*m_tdm, CKDB, transfer);
    EXPECT_EQ(r.outcome, Outcome::MasterGone);
    EXPECT_EQ(r.refusal.reason, Reason::NoWarehouse);
    EXPECT_EQ(r.refusal.code, "2");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CKDB").toInt(), 0);
}

// The save's look-up of the goods takes any code as it is, and a goods named on two lines
// once.
TEST_P(BillStoreTest, TheSaveFindsGoodsWhateverTheirCode)
{
    // An unusual goods code, to show that the save's lookup does not depend on what the code
    // contains.
    static const char kOddCode[] = "Q\"1\\2\x01" "3";
    // The code is inserted through a bound parameter, so it reaches the table as written.
    db().exec(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName) VALUES (:c, 'x')"), {{"c", QString::fromUtf8(kOddCode)}});
    // The odd code appears on two lines, so the save's lookup must cope with the same goods twice.
    const SaveResult r = saveNewBill(*m_tdm, SXCH, bill(SXCH, 2, {{kOddCode, "1", "10"}, {"S00001", "1", "10"}, {kOddCode, "2", "10"}}));
    EXPECT_EQ(r.outcome, Outcome::Done);
    // All three lines are stored, the repeated goods included.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SXCH_2").toInt(), 3);
}

TEST_P(BillStoreTest, InvoiceNumberIsUpdatedOnAuditedBillsToo)
{
    const QString code = save(CKTH, 1, {{"S00001", "1", "10"}});
    auditBill(db(), CKTH, code, "张三");
    // Unlike other edits, the invoice number can be changed on an audited bill; the value is
    // stored trimmed.
    EXPECT_EQ(updateInvoice(db(), CKTH, code, " FP9 ", "张三"), Outcome::Done);
    auto h = loadBill(db(), CKTH, code)->header;
    EXPECT_EQ(h.text("FpCode"), "FP9");
    EXPECT_TRUE(h.boolean("IsFp"));
    // An empty invoice number clears IsFp.
    updateInvoice(db(), CKTH, code, "", "张三");
    EXPECT_FALSE(loadBill(db(), CKTH, code)->header.boolean("IsFp"));
    // A code with no bill gives NotFound.
    EXPECT_EQ(updateInvoice(db(), CKTH, "TH.nothing", "x", "张三"), Outcome::NotFound);
}

INSTANTIATE_ON_BOTH_ENGINES(BillStoreTest);

} // namespace
