/*
 * Tests the goods master: checks and saving of GoodsInput, editing, automatic codes, changing a
 * code across every table holding it, delete refusals, races with another client, and the list
 * query. GoodsTest creates a 饮料 class on each setup. goods() builds an input in that class, and
 * save() runs checkGoods in Add mode before saveNewGoods, so every stored record first passed the
 * checks. GoodsCodeTest adds goods S1 with a line in each of eight bill kinds and two stock rows.
 * The race tests hold another connection's transaction open until LockWaitProbe sees the main
 * connection waiting, then commit.
 */
#include "masterdata/ClassTree.h"
#include "masterdata/CodeChange.h"
#include "masterdata/Goods.h"

#include "LockWaits.h"
#include "MasterDataFixture.h"

#include <functional>
#include <future>
#include <gmock/gmock.h>
#include <thread>

using namespace kv;
using namespace kv::masterdata;
using kv::test::U;

namespace {

class GoodsTest : public test::MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        // Stops when the base setup failed or skipped, so no class is added through an unusable
        // connection.
        if (HasFatalFailure() || IsSkipped()) return;
        // The class's MainID, reused by goods() for every record's class.
        m_drinks = addClass(QStringLiteral("ZlSpClass"), U("饮料"));
    }

    GoodsInput goods(const QString& code, const QString& name)
    {
        GoodsInput in;
        in.SpCode = code;
        in.SpName = name;
        // The class is named by its key and name; as the load test shows, it is read back in the
        // form "id)饮料".
        in.ClassText = classText(m_drinks, U("饮料"));
        return in;
    }

    QString save(GoodsInput in)
    {
        // EXPECT rather than ASSERT, so the save is still tried and its returned key reaches the
        // caller.
        EXPECT_TRUE(test::passed(checkGoods(*m_tdm, in, Mode::Add)));
        return saveNewGoods(*m_tdm, in);
    }

    int m_drinks = 0;
};

TEST_P(GoodsTest, SavesTheRecordWithItsShortCodeAndPrices)
{
    // The code and the spec are trimmed, which is why the row is found as 'S9'. The short code
    // KKKL is derived from the name, the unset sale price is stored as zero, the state defaults to
    // 启用, and OperMan holds 张会计.
    GoodsInput in = goods(QStringLiteral(" S9 "), U("可口可乐"));
    in.SpPrice = QStringLiteral("12.5");
    in.SpKg = U(" 500ml ");
    save(in);

    const auto row = db().firstRow(QStringLiteral("SELECT * FROM ZlSpInfo WHERE SpCode='S9'"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->money("SpPrice"), Currency::parse("12.5000"));
    EXPECT_EQ(row->money("SpOutPrice"), Currency());
    EXPECT_EQ(row->rawText("SpKg"), U("500ml"));
    EXPECT_EQ(row->rawText("IMCode"), QStringLiteral("KKKL"));
    EXPECT_EQ(row->rawText("SpState"), U("启用"));
    EXPECT_EQ(row->rawText("OperMan"), U("张会计"));
    EXPECT_EQ(row->integer("ClassID"), m_drinks);

    const auto loaded = loadGoods(db(), QStringLiteral("S9"));
    ASSERT_TRUE(loaded);
    // Loading gives the class back as "id)name", and the price without the four stored decimals.
    EXPECT_EQ(loaded->ClassText, QStringLiteral("%1)").arg(m_drinks) + U("饮料"));
    EXPECT_EQ(loaded->SpPrice, QStringLiteral("12.5"));
}

TEST_P(GoodsTest, ShortCodeOfALongNameKeepsTwentyLetters)
{
    // The name has more than twenty characters, and its short code is cut to exactly twenty.
    save(goods(QStringLiteral("S1"), U("上海市浦东新区贸易有限公司绿色环保女式凉鞋大号加厚")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT IMCode FROM ZlSpInfo")).toString().size(), 20);
}

// Goods S1 with barcode 690 is stored first, so the code-taken and barcode-taken cases have
// something to collide with. The class is created and then deleted to get a stale key.
TEST_P(GoodsTest, ChecksStopAtTheFirstFailureWithItsMessageAndField)
{
    save([&] { GoodsInput g = goods(QStringLiteral("S1"), U("雪碧")); g.SpSN = QStringLiteral("690"); return g; }());
    const int gone = addClass(QStringLiteral("ZlSpClass"), U("旧类"));
    db().exec(QStringLiteral("DELETE FROM ZlSpClass WHERE MainID=:i"), {{"i", gone}});

    // Each case breaks one field of an otherwise valid S2. The two marked true are questions the
    // user may answer, not refusals.
    const QList<test::CheckCase<GoodsInput>> cases = {
        {"blank code", [](GoodsInput& g) { g.SpCode = QStringLiteral("  "); }, U("商品编码不能为空。"), "SpCode", {}},
        {"blank name", [](GoodsInput& g) { g.SpName.clear(); }, U("商品名称不能为空。"), "SpName", {}},
        {"blank class", [](GoodsInput& g) { g.ClassText.clear(); },
         U("该商品所属分类不能为空，请检查是否添加了商品分类信息。"), "ClassID", {}},
        {"deleted class", [&](GoodsInput& g) { g.ClassText = classText(gone, U("旧类")); }, U("所属类别已不存在，请重新选择。"),
         "ClassID", {}},
        {"blank state", [](GoodsInput& g) { g.SpState.clear(); }, U("使用状态不能为空。"), "SpState", {}},
        {"price not a number", [](GoodsInput& g) { g.SpOutPrice = QStringLiteral("1.2.3"); }, U("预设售价必须是数字。"), "SpOutPrice", {}},
        {"name too long", [](GoodsInput& g) { g.SpName = QString(51, QChar(0x6C34)); }, U("商品名称不能超过50个字符。"), "SpName", {}},
        {"name with a line break", [](GoodsInput& g) { g.SpName = U("雪碧\nDBType=929"); }, U("商品名称不能包含换行、制表符等控制字符。"),
         "SpName", {}},
        {"code with a tab", [](GoodsInput& g) { g.SpCode = QStringLiteral("S\t2"); }, U("商品编码不能包含换行、制表符等控制字符。"), "SpCode", {}},
        {"price beyond the range", [](GoodsInput& g) { g.SpOutPrice = QStringLiteral("100000000000"); }, U("预设售价") + currencyRangeText(),
         "SpOutPrice", {}},
        {"code taken", [](GoodsInput& g) { g.SpCode = QStringLiteral("S1"); },
         U("注：商品编码具有唯一性，不能重复。系统已存在了相同的商品资料编码，重新录入。"), "SpCode", {}},
        {"barcode taken", [](GoodsInput& g) { g.SpSN = QStringLiteral("690"); }, U("条形码已经有重复，是否继续录入？"), "SpSN", true},
        {"disabled", [](GoodsInput& g) { g.SpState = U("停用"); },
         U("是否真的要停用该商品资料？停用后将不能在业务单据中使用本商品资料，继续吗？"), "SpState", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GoodsInput in = goods(QStringLiteral("S2"), U("芬达"));
        c.change(in);
        test::expectStop(checkGoods(*m_tdm, in, Mode::Add), c);
    }
    // No case stored anything; only S1 exists.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo")), 1);
}

// Checking fills blank numeric fields of the passed input with "0", which is why SpPrice and SpLow
// are read back from in after the check.
TEST_P(GoodsTest, BlankNumbersBecomeZeroAndAnsweredQuestionsLetTheSaveGo)
{
    save([&] { GoodsInput g = goods(QStringLiteral("S1"), U("雪碧")); g.SpSN = QStringLiteral("690"); return g; }());
    GoodsInput in = goods(QStringLiteral("S2"), U("芬达"));
    in.SpSN = QStringLiteral("690");
    in.SpState = U("停用");
    // Each question comes once, in order, until every one is answered Yes.
    Answers answers;
    // The barcode question comes before the disable question. Each answer is added to the set, so
    // the next call moves on to the following question.
    for (const QString& key : {kAskRepeatedBarcode, kAskDisable}) {
        const RuleResult r = checkGoods(*m_tdm, in, Mode::Add, answers);
        ASSERT_TRUE(r.asks()) << r.message.toStdString();
        EXPECT_EQ(r.key, key);
        answers.insert(r.key);
    }
    EXPECT_TRUE(test::passed(checkGoods(*m_tdm, in, Mode::Add, answers)));
    EXPECT_EQ(in.SpPrice, QStringLiteral("0"));
    EXPECT_EQ(in.SpLow, QStringLiteral("0"));
    EXPECT_EQ(saveNewGoods(*m_tdm, in), QStringLiteral("S2"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo WHERE SpSN='690'")), 2);

    // Editing asks nothing about the code or the barcode.
    in.SpCode = QStringLiteral("S1");
    in.SpState = U("启用");
    // In Edit mode the existing code S1 and the shared barcode 690 are not questioned.
    EXPECT_TRUE(test::passed(checkGoods(*m_tdm, in, Mode::Edit)));
}

// The edit rewrites the name, recomputes the short code as FDCW and stores the upper limit. Once
// the row is deleted, the same edit throws instead of quietly updating nothing.
TEST_P(GoodsTest, EditWritesTheRowAndFailsWhenItIsGone)
{
    save(goods(QStringLiteral("S1"), U("雪碧")));
    GoodsInput in = *loadGoods(db(), QStringLiteral("S1"));
    in.SpName = U("芬达橙味");
    in.SpHi = QStringLiteral("100");
    saveEditedGoods(*m_tdm, in);
    const auto row = db().firstRow(QStringLiteral("SELECT SpName, IMCode, SpHi FROM ZlSpInfo WHERE SpCode='S1'"));
    EXPECT_EQ(row->rawText("SpName"), U("芬达橙味"));
    EXPECT_EQ(row->rawText("IMCode"), QStringLiteral("FDCW"));
    EXPECT_DOUBLE_EQ(row->number("SpHi"), 100);

    db().exec(QStringLiteral("DELETE FROM ZlSpInfo"));
    EXPECT_THROW(saveEditedGoods(*m_tdm, in), db::DbError);
}

// With AutoSpCode set, a code shown before storing is only provisional. Each save draws its own
// code, so two inputs showing the same code are stored as S00001 and S00002.
TEST_P(GoodsTest, AutomaticCodesAreDrawnWhenStoring)
{
    m_tdm->settings.write(QStringLiteral("AutoSpCode"), 1);
    GoodsInput first = goods(m_tdm->GetAutoCode("ZlSpInfo", "SpCode", "S"), U("雪碧"));
    GoodsInput second = first; // shown with the same code before the first was stored
    second.SpName = U("芬达");
    EXPECT_EQ(save(first), QStringLiteral("S00001"));
    EXPECT_EQ(save(second), QStringLiteral("S00002"));
}

// Goods with a line in every bill kind and stock in two warehouses.
class GoodsCodeTest : public GoodsTest {
protected:
    // The eight bill kinds; a line of S1 goes into each one's _2 table.
    const QStringList m_lineTables = {"CKJH", "CKTH", "SXCH", "SXTH", "SPRK", "SPCK", "KCPD", "CKDB"};

    void SetUp() override
    {
        GoodsTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        save(goods(QStringLiteral("S1"), U("雪碧")));
        for (const QString& t : m_lineTables) addLine(t, QStringLiteral("S1"));
        // One stock row holds 5; the other, in warehouse 2, holds 0. The delete test relies on
        // that empty row.
        addStock(1, QStringLiteral("S1"), 5);
        addStock(2, QStringLiteral("S1"), 0);
    }

    // Counts rows holding the code across every goods code column: 8 lines, 2 stock rows and the
    // goods row itself give 11 for S1.
    int rowsWith(const QString& code)
    {
        int n = 0;
        for (const CodeColumn& c : codeColumns(MasterKind::Goods))
            n += count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=:c").arg(c.table, c.column), {{"c", code}});
        return n;
    }
};

// Fifteen tables hold goods codes. ZlSpInfo is last, so the goods row itself is rewritten after
// every row that refers to it.
TEST_P(GoodsCodeTest, EveryTableHoldingGoodsCodesIsRewritten)
{
    QStringList tables;
    for (const CodeColumn& c : codeColumns(MasterKind::Goods)) tables << c.table;
    EXPECT_THAT(tables, testing::UnorderedElementsAre("CKJH_2", "CKTH_2", "SXCH_2", "SXTH_2", "SPRK_2", "SPCK_2", "KCPD_2",
                                                      "CKDB_2", "XSDD_2", "CGDD_2", "StockInfo", "ZlSpUnit", "BillUnit", "ZlAgreedPrice", "ZlSpInfo"));
    EXPECT_EQ(tables.last(), QStringLiteral("ZlSpInfo"));
}

TEST_P(GoodsCodeTest, ChangingTheCodeRewritesEveryBillAndStockRow)
{
    EXPECT_EQ(rowsWith(QStringLiteral("S1")), 11);
    // " N1 " is trimmed, and the rewrite question is answered up front.
    EXPECT_TRUE(test::passed(changeCode(db(), MasterKind::Goods, QStringLiteral("S1"), QStringLiteral(" N1 "), {kAskRewriteBills})));
    EXPECT_EQ(codeChangedText(MasterKind::Goods), U("编码更新成功。将关闭该窗口"));
    EXPECT_EQ(rowsWith(QStringLiteral("S1")), 0);
    EXPECT_EQ(rowsWith(QStringLiteral("N1")), 11);
}

TEST_P(GoodsCodeTest, AFailingStatementLeavesEveryTableAsItWas)
{
    // A stock row already keyed by the new code makes the last update fail.
    addStock(1, QStringLiteral("N1"), 1);
    // The StockInfo update collides with the existing N1 row. The whole change rolls back, S1
    // keeps all 11 rows, and no transaction is left open.
    EXPECT_THROW(changeCode(db(), MasterKind::Goods, QStringLiteral("S1"), QStringLiteral("N1"), {kAskRewriteBills}), db::DbError);
    EXPECT_EQ(rowsWith(QStringLiteral("S1")), 11);
    EXPECT_FALSE(db().inTransaction());
}

// An existing code is refused. A new code with no answer returns the rewrite question, and a blank
// code is a silent refusal. None of these touch a row.
TEST_P(GoodsCodeTest, ACodeInUseOrAnAnswerOfNoChangesNothing)
{
    save(goods(QStringLiteral("S2"), U("芬达")));
    const RuleResult taken = changeCode(db(), MasterKind::Goods, QStringLiteral("S1"), QStringLiteral("S2"));
    EXPECT_TRUE(taken.refused());
    EXPECT_EQ(taken.message, U("系统已存在该编码，请输入另一个。"));
    // Unanswered, the question stops the change.
    const RuleResult asked = changeCode(db(), MasterKind::Goods, QStringLiteral("S1"), QStringLiteral("N1"));
    EXPECT_EQ(asked.key, kAskRewriteBills);
    EXPECT_TRUE(asked.message.startsWith(U("将对所有与该资料相关的信息更新")));
    // A blank code is nothing to do and nothing to tell.
    const RuleResult blank = changeCode(db(), MasterKind::Goods, QStringLiteral("S1"), QStringLiteral("   "), {kAskRewriteBills});
    EXPECT_TRUE(blank.refused());
    EXPECT_TRUE(blank.message.isEmpty());
    EXPECT_EQ(rowsWith(QStringLiteral("S1")), 11);
}

// The uses are removed from the last back: first the non-empty stock row, then each line table in
// reverse. Every remaining use still refuses the delete.
TEST_P(GoodsCodeTest, GoodsOnAnyBillOrInStockAreNotDeleted)
{
    const QString used = U("该商品已经开始使用，不能删除，如不使用请修改为停用状态。");
    // Remove the uses one by one, from the last check back: each remaining one still refuses.
    QStringList uses;
    for (const QString& t : m_lineTables) uses << t + QStringLiteral("_2");
    uses << QStringLiteral("StockInfo");
    while (!uses.isEmpty()) {
        SCOPED_TRACE(uses.last().toStdString());
        const RuleResult r = deleteGoods(db(), QStringLiteral("S1"), {kAskDelete});
        EXPECT_TRUE(r.refused());
        EXPECT_EQ(r.message, used);
        const QString table = uses.takeLast();
        // Only non-zero stock counts as a use; the empty row in warehouse 2 stays and does not
        // block the delete.
        db().exec(table == QStringLiteral("StockInfo") ? QStringLiteral("DELETE FROM StockInfo WHERE SpCount<>0")
                                                       : QStringLiteral("DELETE FROM %1").arg(table));
    }
    // Unanswered, the delete only asks and the goods remain.
    const RuleResult asked = deleteGoods(db(), QStringLiteral("S1"));
    EXPECT_TRUE(asked.asks());
    EXPECT_EQ(asked.message, U("是否真的要删除当前选中的商品资料。"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo WHERE SpCode='S1'")), 1);
    EXPECT_TRUE(test::passed(deleteGoods(db(), QStringLiteral("S1"), {kAskDelete})));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo WHERE SpCode='S1'")), 0);
    // The empty stock row went with the goods.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StockInfo WHERE SpCode='S1'")), 0);
}

// Another client saves a bill line of the goods while the delete question is open: the
// delete, answered Yes, waits for that bill and then refuses instead of orphaning its line.
TEST_P(GoodsTest, ADeleteWaitsForABillBeingSavedAndThenRefuses)
{
    // The question is asked before the other client starts, as a window would show it.
    save(goods(QStringLiteral("S7"), U("雪碧")));
    ASSERT_TRUE(deleteGoods(db(), QStringLiteral("S7")).asks());
    std::promise<void> started;
    std::string failure;
    bool signalled = false;
    // Guarded by exchange so the promise is set only once, whether the thread succeeds or fails.
    const auto signal = [&] {
        if (!std::exchange(signalled, true)) started.set_value();
    };
    const test::LockWaitProbe deleting(db());
    bool deleteWaited = false;
    // The other client inserts a bill header and a line for S7 in an open transaction, then
    // signals. It commits only after the probe sees the main connection's delete blocked.
    std::thread other([&] {
        try {
            auto con = test::openSameDatabase(db());
            db::Transaction tx(*con);
            con->exec(QStringLiteral("INSERT INTO SXCH (BillCode) VALUES ('XS.1')"));
            con->exec(QStringLiteral("INSERT INTO SXCH_2 (BillCode, SH, SpCode) VALUES ('XS.1', 1, 'S7')"));
            signal();
            deleteWaited = deleting.waitUntilWaiting();
            tx.commit();
        } catch (const std::exception& e) {
            failure = e.what();
            signal();
        }
    });
    started.get_future().wait();
    // The answered delete must wait for the bill's commit and then see its line.
    const RuleResult r = deleteGoods(db(), QStringLiteral("S7"), {kAskDelete});
    other.join();
    // Any exception from the other thread is recorded and surfaced here rather than lost.
    ASSERT_EQ(failure, "");
    EXPECT_TRUE(deleteWaited) << "the delete did not wait for the bill being saved";
    EXPECT_TRUE(r.refused());
    EXPECT_EQ(r.message, U("该商品已经开始使用，不能删除，如不使用请修改为停用状态。"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo WHERE SpCode='S7'")), 1);
}

// One client deletes a class while another stores goods in it. Whichever comes first, the
// other waits for it and then refuses: no goods are left in a class that is gone.
TEST_P(GoodsTest, AClassDeleteAndGoodsStoredInItNeverCross)
{
    const QString inUse = U("该类别已经被相关的资料表引用，请删除相关的资料。");
    // Both orders are run. Goods codes T1 and T2 differ because goods from the first round stay.
    for (const bool deleteFirst : {false, true}) {
        SCOPED_TRACE(deleteFirst ? "delete first" : "goods first");
        const int cls = addClass(QStringLiteral("ZlSpClass"), U("临时"));
        const ClassSelection selected = ClassSelection::ofClass(cls, U("临时"), 0);
        GoodsInput in = goods(deleteFirst ? QStringLiteral("T2") : QStringLiteral("T1"), U("样品"));
        in.ClassText = classText(cls, U("临时"));
        std::promise<void> started;
        std::string failure;
        RuleResult otherDelete;
        const test::LockWaitProbe second(db());
        bool secondWaited = false;
        std::thread other([&] {
            try {
                auto con = test::openSameDatabase(db());
                db::Transaction tx(*con);
                // Inside the open transaction the other client either deletes the class or inserts
                // goods into it, stamped as 李四.
                if (deleteFirst) otherDelete = DeleteClass(*con, QStringLiteral("ZlSpClass"), QStringLiteral("ZlSpInfo"), selected);
                else insertRecord(*con, goodsFields(), in, Stamp{U("李四"), QDateTime::currentDateTime()});
                started.set_value();
                secondWaited = second.waitUntilWaiting();
                tx.commit();
            } catch (const std::exception& e) {
                failure = e.what();
                started.set_value();
            }
        });
        started.get_future().wait();
        // The class is already deleted but not committed: storing goods must block, then fail with
        // the stale-class message.
        if (deleteFirst) {
            try {
                saveNewGoods(*m_tdm, in);
                ADD_FAILURE() << "goods stored in a deleted class";
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.message(), U("所属类别已不存在，请重新选择。"));
            }
        } else {
            // The goods are already inserted but not committed: the class delete must block, then
            // refuse because the class is in use.
            const RuleResult r = DeleteClass(db(), QStringLiteral("ZlSpClass"), QStringLiteral("ZlSpInfo"), selected);
            EXPECT_TRUE(r.refused());
            EXPECT_EQ(r.message, inUse);
        }
        other.join();
        ASSERT_EQ(failure, "");
        EXPECT_TRUE(secondWaited) << "the second client did not wait for the first";
        if (deleteFirst) EXPECT_TRUE(otherDelete.isOk());
        // Either way, no goods are left pointing at a missing class, and the class survives only
        // in the goods-first round.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo g WHERE NOT EXISTS "
                                       "(SELECT 1 FROM ZlSpClass c WHERE c.MainID = g.ClassID)")),
                  0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZlSpClass WHERE MainID = :c"), {{"c", cls}}), deleteFirst ? 0 : 1);
    }
}

// A code change whose record another client deleted changes nothing and says so.
TEST_P(GoodsTest, ACodeChangeOfADeletedRecordIsRefused)
{
    // S404 was never stored, so even an answered change is refused with a refresh message.
    const RuleResult r = changeCode(db(), MasterKind::Goods, QStringLiteral("S404"), QStringLiteral("N1"), {kAskRewriteBills});
    EXPECT_TRUE(r.refused());
    EXPECT_EQ(r.message, U("该记录已被删除，请刷新后再试。"));
}

TEST_P(GoodsTest, TheListShowsTheFirstFiftyOfItsFilterByCode)
{
    const int other = addClass(QStringLiteral("ZlSpClass"), U("零食"));
    const int sub = addClass(QStringLiteral("ZlSpClass"), U("饼干"), other);
    // Sixty goods are stored from S060 down to S001, so insertion order is the reverse of code
    // order. Every third one goes into 饼干, a subclass of 零食.
    for (int i = 60; i > 0; --i) {
        GoodsInput g = goods(QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0')), U("商品"));
        if (i % 3 == 0) g.ClassText = classText(sub, U("饼干"));
        save(g);
    }
    auto codes = [&](const Condition& filter) {
        const Query q = goodsListQuery(filter);
        QStringList out;
        for (const db::Row& r : db().rows(q.sql, q.params)) out << r.text("SpCode");
        return out;
    };
    // The list is sorted by code and capped at 50, giving S001 through S050.
    const QStringList all = codes({});
    EXPECT_EQ(all.size(), 50);
    EXPECT_EQ(all.first(), QStringLiteral("S001"));
    EXPECT_EQ(all.last(), QStringLiteral("S050"));
    // Filtering on the parent 零食 takes goods of its subclass too: the 20 multiples of three,
    // starting at S003.
    const QStringList snacks = codes(classFilter(MasterKind::Goods, other));
    EXPECT_EQ(snacks.size(), 20);
    EXPECT_EQ(snacks.first(), QStringLiteral("S003"));
}

INSTANTIATE_ON_BOTH_ENGINES(GoodsTest);
INSTANTIATE_ON_BOTH_ENGINES(GoodsCodeTest);

} // namespace
