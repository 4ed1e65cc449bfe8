// The stock table against the audited bills on both engines: the rebuilds repair drift and
// find nothing to do after any sequence of bill operations; stock rows still named by bills
// are kept; negative stock can be forbidden at audit and cancel.

#include "LockWaits.h"
#include "TradeFixture.h"
#include "session/SysLog.h"
#include "bills/BillMessages.h"
#include "bills/BillPosting.h"
#include "bills/BillStore.h"
#include "warehouse/StockRebuild.h"

#include <QRandomGenerator>
#include <atomic>
#include <future>
#include <memory>
#include <thread>

using namespace kv;
using namespace kv::bills;
using namespace kv::test;

namespace {

class StockRebuildTest : public TradeTest {
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const auto ids = db().rows("SELECT ID FROM ZlCKInfo ORDER BY ID");
        m_ck1 = ids[0].integer("ID");
        m_ck2 = ids[1].integer("ID");
    }

    struct Line {
        QString code;
        QString qty;
        QString price;
    };
    // A bill of any goods kind as its entry window hands it over: every header and line
    // column a kind may want is given, the store keeps the kind's own.
    Bill goodsBill(const BillKind& kind, int ck, const QList<Line>& lines)
    {
        Bill b;
        const int other = ck == m_ck1 ? m_ck2 : m_ck1;
        b.header = {{kind.personColumn, QStringLiteral("王五")}, {kind.noteColumn, QStringLiteral("备注")},
                    {"UnitCode", "K00001"}, {"TheUnit", QStringLiteral("甲供应商")}, {"CKid", ck}, {"OutCK", ck},
                    {"InCK", other}, {"InOutType", QStringLiteral("其他")}, {"GetPay", QStringLiteral("现金")},
                    {"dDate", QDate(2015, 3, 10)}};
        int sh = 0;
        for (const Line& s : lines) {
            const Currency qty = *Currency::parse(s.qty);
            const Currency price = *Currency::parse(s.price);
            BillLine l;
            l.SH = ++sh;
            l.values = {{"SpCode", s.code}, {"SpName", QStringLiteral("商品") + s.code}, {"SpColor", QStringLiteral("红")},
                        {"SpKg", "A4"}, {"SpDw", QStringLiteral("盒")}, {"SpQty", QVariant::fromValue(qty)},
                        {"SpPrice", QVariant::fromValue(price)}, {"JK", "1"}, {"JKPrice", QVariant::fromValue(price)},
                        {"SpMoney", QVariant::fromValue((qty * price).rounded(2))}, {"SpPDQty", QVariant::fromValue(qty)},
                        {"SpSysQty", "0"}, {"SpNote", ""}};
            b.lines.append(l);
        }
        return b;
    }
    QString saveGoods(const BillKind& kind, int ck, const QList<Line>& lines)
    {
        return saveNewBill(*m_tdm, kind, goodsBill(kind, ck, lines)).billCode;
    }
    QString audited(const BillKind& kind, int ck, const QList<Line>& lines)
    {
        const QString code = saveGoods(kind, ck, lines);
        EXPECT_EQ(auditBill(db(), kind, code, "张三"), Outcome::Done);
        return code;
    }
    QString text(int ck, const QString& code, const char* column)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM StockInfo WHERE StockID=:i AND SpCode=:c").arg(QLatin1String(column)),
                           {{"i", ck}, {"c", code}}).toString();
    }

    // A stock row as stock() reads it, from plain numbers.
    static Stock st(const char* count, const char* money, const char* cosQty)
    {
        const auto t = [](const char* v) { return Currency::parse(QString::fromLatin1(v))->toSqlText(); };
        return {t(count), t(money), t(cosQty)};
    }

    int m_ck1 = 0, m_ck2 = 0;
};

// Whatever clerks do with bills of any goods kind, the stock rows are what the audited
// bills posted, so both rebuilds afterwards change nothing.
TEST_P(StockRebuildTest, RandomBillSequencesLeaveNothingToRebuild)
{
    QList<const BillKind*> kinds;
    for (const BillKind& k : billKinds())
        if (k.postsStock()) kinds << &k;
    ASSERT_EQ(kinds.size(), 8);
    const QStringList goods{"S00001", "S00002", "S00003"};
    const QStringList quantities{"1", "2.5", "0.3333", "-1.25", "7", "12.0001", "-0.5"};
    const QStringList prices{"10", "3.33", "0.07", "125.5"};
    QRandomGenerator rnd(20151210);
    const auto pick = [&](const QStringList& l) { return l[int(rnd.bounded(l.size()))]; };
    const auto someLines = [&] {
        QList<Line> lines;
        for (int i = 0, n = int(rnd.bounded(1, 4)); i < n; ++i) lines << Line{pick(goods), pick(quantities), pick(prices)};
        return lines;
    };
    struct Stored {
        const BillKind* kind;
        QString code;
    };
    QList<Stored> bills;
    int audits = 0, cancels = 0;
    for (int step = 0; step < 200; ++step) {
        const int op = bills.isEmpty() ? 0 : int(rnd.bounded(5));
        if (op == 0) {
            const BillKind& k = *kinds[int(rnd.bounded(kinds.size()))];
            bills << Stored{&k, saveGoods(k, rnd.bounded(2) ? m_ck1 : m_ck2, someLines())};
            continue;
        }
        const Stored& b = bills[int(rnd.bounded(bills.size()))];
        switch (op) {
        case 1: {
            Bill edited = goodsBill(*b.kind, rnd.bounded(2) ? m_ck1 : m_ck2, someLines());
            edited.BillCode = b.code;
            saveEditedBill(*m_tdm, *b.kind, edited);
            break;
        }
        case 2: audits += auditBill(db(), *b.kind, b.code, "张三") == Outcome::Done; break;
        case 3: cancels += cancelAudit(db(), *b.kind, b.code, "张三") == Outcome::Done; break;
        case 4:
            if (deleteBill(db(), *b.kind, b.code, "张三") == Outcome::Done)
                bills.removeIf([&](const Stored& s) { return s.code == b.code; });
            break;
        }
    }
    EXPECT_GT(audits, 15);
    EXPECT_GT(cancels, 5);
    const warehouse::RebuildResult counts = warehouse::rebuildStockCounts(db(), "张三");
    EXPECT_EQ(counts.rowsChanged, 0);
    EXPECT_EQ(counts.rowsCreated, 0);
    const warehouse::RebuildResult cost = warehouse::rebuildStockCost(db(), "张三");
    EXPECT_EQ(cost.rowsChanged, 0);
    EXPECT_EQ(cost.rowsCreated, 0);
}

// A row changed by hand comes back, a row the bills name is created with the goods' texts,
// a row no audited bill names goes to 0; each rebuild owns its columns only.
TEST_P(StockRebuildTest, RebuildsRepairDrift)
{
    audited(CKJH, m_ck1, {{"S00001", "5", "10"}});
    audited(SXCH, m_ck2, {{"S00002", "2", "15"}});
    const QString unaudited = saveGoods(SXCH, m_ck1, {{"S00001", "4", "15"}});
    db().exec("UPDATE StockInfo SET SpCount=99, SpMoney=1 WHERE StockID=:i AND SpCode='S00001'", {{"i", m_ck1}});
    db().exec("DELETE FROM StockInfo WHERE StockID=:i AND SpCode='S00002'", {{"i", m_ck2}});
    db().exec("INSERT INTO StockInfo (StockID, SpCode, SpName, SpCount, SpMoney, SpCosQty) VALUES (:i, 'S00003', 'x', 7, 3, 1)",
              {{"i", m_ck2}});

    const warehouse::RebuildResult counts = warehouse::rebuildStockCounts(db(), "张三");
    EXPECT_EQ(counts.rowsChanged, 2);
    EXPECT_EQ(counts.rowsCreated, 1);
    EXPECT_EQ(stock(m_ck1, "S00001"), st("5", "1", "5"));
    EXPECT_EQ(stock(m_ck2, "S00002"), st("-2", "0", "0"));
    EXPECT_EQ(stock(m_ck2, "S00003"), st("0", "3", "1"));
    EXPECT_EQ(text(m_ck2, "S00002", "SpName"), QStringLiteral("商品S00002"));
    EXPECT_EQ(text(m_ck2, "S00002", "SpDW"), QStringLiteral("盒"));

    const warehouse::RebuildResult cost = warehouse::rebuildStockCost(db(), "张三");
    EXPECT_EQ(cost.rowsChanged, 2);
    EXPECT_EQ(cost.rowsCreated, 0);
    EXPECT_EQ(stock(m_ck1, "S00001"), st("5", "50", "5"));
    EXPECT_EQ(stock(m_ck2, "S00003"), st("0", "0", "0"));

    for (auto rebuild : {&warehouse::rebuildStockCounts, &warehouse::rebuildStockCost}) {
        const warehouse::RebuildResult again = rebuild(db(), "张三");
        EXPECT_EQ(again.rowsChanged + again.rowsCreated, 0);
    }
    EXPECT_TRUE(db().exists("SELECT iID FROM SysLog WHERE sNote LIKE :n", {{"n", QStringLiteral("核算库存：改动 2 行，新建 1 行")}}));
    EXPECT_EQ(auditState(db(), SXCH, unaudited), Outcome::NotAudited);
}

// A stock row goes only when no bill line of any goods kind names its goods in its
// warehouse, audited or not, either side of a transfer included.
TEST_P(StockRebuildTest, DeleteKeepsRowsThatBillsName)
{
    const BillKind& SPCK = billKind("SPCK");
    const BillKind& CKDB = billKind("CKDB");
    saveGoods(SPCK, m_ck1, {{"S00001", "1", "1"}});     // unaudited, in ck1
    audited(CKDB, m_ck2, {{"S00002", "1", "1"}});       // from ck2 to ck1
    db().exec("INSERT INTO StockInfo (StockID, SpCode, SpCount) VALUES (:i, 'S00003', 0)", {{"i", m_ck1}});
    db().exec("INSERT INTO StockInfo (StockID, SpCode, SpCount) VALUES (:i, 'S00001', 0)", {{"i", m_ck1}});

    const QString used = QStringLiteral("已有单据在引用了此件商品，不能删除。");
    const QString none = QStringLiteral("当前没有库存记录可操作。");
    const struct {
        int ck;
        const char* code;
        QString refusal;
    } cases[] = {
        {m_ck1, "S00001", used},  // a line of an unaudited stock-out
        {m_ck2, "S00002", used},  // the issuing side of a transfer
        {m_ck1, "S00002", used},  // the receiving side
        {m_ck2, "S00009", none},  // no such row
        {m_ck1, "S00003", {}},    // no bill names it
    };
    for (const auto& c : cases) {
        // A row that cannot go is refused before the question; a deletable one asks first.
        const RuleResult first = warehouse::deleteStockRow(db(), c.ck, QString::fromLatin1(c.code), "张三", {});
        EXPECT_EQ(first.asks(), c.refusal.isEmpty()) << c.code;
        EXPECT_FALSE(stock(c.ck, c.code).count.isEmpty() && c.refusal != none) << c.code;
        const RuleResult r = warehouse::deleteStockRow(db(), c.ck, QString::fromLatin1(c.code), "张三",
                                                       {QString::fromLatin1(warehouse::kDeleteStockRowQuestion)});
        EXPECT_EQ(r.message, c.refusal) << c.code;
        EXPECT_EQ(stock(c.ck, c.code).count.isEmpty(), c.refusal != used) << c.code;
    }
    EXPECT_TRUE(db().exists("SELECT iID FROM SysLog WHERE sNote LIKE :n", {{"n", QStringLiteral("删除库存记录%S00003")}}));
}

// With negative stock forbidden, an audit or a cancel that would take a row below zero is
// refused, naming goods and warehouse, and leaves bill, stock and log as they were; stock
// coming in is never refused.
TEST_P(StockRebuildTest, ForbiddenNegativeStockRefusesAuditAndCancel)
{
    const QString in = audited(CKJH, m_ck1, {{"S00001", "5", "10"}});
    const QString out = saveGoods(SXCH, m_ck1, {{"S00001", "3", "15"}, {"S00001", "2.5", "15"}});
    const int logged = db().scalar("SELECT COUNT(*) FROM SysLog").toInt();
    StockShortage shortage;
    const PostingRules forbid{true, &shortage};

    EXPECT_EQ(auditBill(db(), SXCH, out, "张三", forbid), Outcome::NegativeStock);
    EXPECT_EQ(shortage.StockID, m_ck1);
    EXPECT_EQ(shortage.SpCode, "S00001");
    EXPECT_EQ(refusalText(SXCH, BillAction::Audit, Outcome::NegativeStock, out, &shortage),
              QStringLiteral("商品【S00001】在仓库【总仓】的库存将小于零，不允许负库存。"));
    EXPECT_EQ(auditState(db(), SXCH, out), Outcome::NotAudited);
    EXPECT_EQ(stock(m_ck1, "S00001"), st("5", "50", "5"));

    const QString part = audited(SXCH, m_ck1, {{"S00001", "3", "15"}});
    EXPECT_EQ(cancelAudit(db(), CKJH, in, "张三", forbid), Outcome::NegativeStock);
    EXPECT_EQ(auditState(db(), CKJH, in), Outcome::Audited);
    EXPECT_EQ(stock(m_ck1, "S00001"), st("2", "50", "5"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SysLog").toInt(), logged + 2); // the save and audit of `part` only

    // Allowed, the out goes below zero; goods coming in on a negative row still pass.
    EXPECT_EQ(auditBill(db(), SXCH, out, "张三"), Outcome::Done);
    EXPECT_EQ(auditBill(db(), CKJH, saveGoods(CKJH, m_ck1, {{"S00001", "1", "10"}}), "张三", forbid), Outcome::Done);
    EXPECT_EQ(stock(m_ck1, "S00001"), st("-2.5", "60", "6"));
    EXPECT_EQ(cancelAudit(db(), SXCH, part, "张三", forbid), Outcome::Done);
}

// On the server a rebuild locks the stock table for its whole transaction: an audit by
// another client waits and then posts onto the rebuilt rows, so it is neither lost nor
// counted twice. (SQLite's write transaction serialises writers by itself.)
TEST_P(StockRebuildTest, AuditOfAnotherClientWaitsForTheRebuild)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "one writer at a time on SQLite";
    audited(CKJH, m_ck1, {{"S00001", "5", "10"}});
    const QString out = saveGoods(SXCH, m_ck1, {{"S00001", "2", "15"}});
    // The audit's row needs no repair: it must wait all the same, or it could commit
    // between the rebuild's reading of the totals and its writing of them.

    std::atomic<bool> posted{false};
    Outcome outcome = Outcome::NotAudited;
    std::promise<std::shared_ptr<test::LockWaitProbe>> watching;
    std::thread client;
    {
        db::Transaction outer(db());
        warehouse::rebuildStockCounts(db(), "张三");
        client = std::thread([&] {
            const auto other = openSameDatabase(db());
            auto probe = std::make_shared<test::LockWaitProbe>(*other);
            watching.set_value(probe);
            outcome = auditBill(*other, SXCH, out, "李四");
            posted = true;
        });
        const bool waited = watching.get_future().get()->waitUntilWaiting();
        EXPECT_TRUE(waited) << "the audit did not wait for the rebuild";
        EXPECT_FALSE(posted.load()) << "the audit finished while the rebuild held the stock table";
        outer.commit();
    }
    client.join();
    EXPECT_EQ(outcome, Outcome::Done);
    EXPECT_EQ(stock(m_ck1, "S00001").count, st("3", "0", "0").count);
    EXPECT_EQ(warehouse::rebuildStockCounts(db(), "张三").rowsChanged, 0);
}

INSTANTIATE_ON_BOTH_ENGINES(StockRebuildTest);

} // namespace
