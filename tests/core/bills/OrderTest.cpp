#include "TradeFixture.h"

#include "bills/BillDraft.h"
#include "bills/BillPosting.h"
#include "bills/BillStore.h"
#include "bills/Orders.h"
#include "bills/SaveAndAudit.h"
#include "masterdata/GoodsUnits.h"
#include "queries/OrderStock.h"
#include "session/Tdm.h"

#include <random>

using namespace kv;
using namespace kv::bills;

namespace {

// Orders on both sides: a sales order delivered by sales-outs, a purchase order by
// purchase-ins, each line counting what the audited bills made from it delivered.
class OrderTest : public test::TradeTest {
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        db().exec("INSERT INTO ZlEmployee (EmpCode, EmpName) VALUES ('E001', '王五')");
        // Enough stock for every sales-out.
        db().exec("INSERT INTO StockInfo (StockID, SpCode, SpName, SpCount, SpMoney, SpCosQty) VALUES (1, 'S00001', 'x', 100, 800, 100)");
        db().exec("INSERT INTO StockInfo (StockID, SpCode, SpName, SpCount, SpMoney, SpCosQty) VALUES (1, 'S00002', 'x', 100, 800, 100)");
    }

    const BillKind& XSDD = billKind(QStringLiteral("XSDD"));
    const BillKind& CGDD = billKind(QStringLiteral("CGDD"));

    // An order of the kind entered through the draft's rules, saved and (unless told) audited.
    QString order(const BillKind& kind, const char* partner, int ck, QList<std::pair<const char*, const char*>> lines, bool audit = true)
    {
        BillDraft d(*m_tdm, kind);
        d.newBill();
        d.setHeader(kind.personColumn, QStringLiteral("王五"));
        EXPECT_TRUE(d.setPartner(QString::fromLatin1(partner)));
        d.setWarehouse(QStringLiteral("CKid"), ck);
        d.setHeader(QStringLiteral("DelivDate"), QDate(2015, 3, 20));
        for (const auto& [code, qty] : lines) {
            const int i = d.firstEmptyLine();
            EXPECT_FALSE(d.fillGoods(i, {*goodsByCode(db(), QString::fromLatin1(code))}));
            d.setCell(i, QStringLiteral("SpQty"), QString::fromLatin1(qty));
        }
        EXPECT_FALSE(d.check()) << d.check().message.toStdString();
        const SaveAndAuditResult r = saveAndAudit(*m_tdm, kind, d.toBill(), true, audit);
        EXPECT_TRUE(audit ? r.audited() : r.saved());
        return r.save.billCode;
    }

    // A bill made from the orders, its line quantities then set as given (empty: as taken).
    SaveAndAuditResult deliver(const BillKind& kind, const QStringList& orders, QList<const char*> qty = {}, bool allowOver = false)
    {
        BillDraft d(*m_tdm, kind);
        d.newBill();
        d.setHeader(kind.personColumn, QStringLiteral("王五"));
        const RuleResult filled = fillFromOrders(d, orders);
        EXPECT_FALSE(filled) << filled.message.toStdString();
        for (int i = 0; i < qty.size(); ++i) d.setCell(i, QStringLiteral("SpQty"), QString::fromLatin1(qty[i]));
        return saveAndAudit(*m_tdm, kind, d.toBill(), true, true, allowOver);
    }

    QString delivered(const BillKind& order, const QString& code, int sh)
    {
        return Currency::fromVariant(db().scalar(QStringLiteral("SELECT SpOutQty FROM %1 WHERE BillCode = :c AND SH = :s").arg(order.lineTable),
                                                 {{"c", code}, {"s", sh}}))
            .toString();
    }

    QString state(const BillKind& order, const QString& code) { return orderStateText(*orderState(db(), order, code)); }
};

struct SideCase {
    const char* order;
    const char* bill;
    const char* partner;
};

// Both sides the same way: delivered in two bills, the order goes 未执行 → 部分执行 →
// 已完成; cancelling the second bill takes its quantities back; the order's own audit
// stays while a bill names it.
TEST_P(OrderTest, DeliveredInTwoBillsThenCancelled)
{
    for (const SideCase& c : {SideCase{"XSDD", "SXCH", "K00002"}, SideCase{"CGDD", "CKJH", "K00001"}}) {
        SCOPED_TRACE(c.order);
        const BillKind& o = billKind(QString::fromLatin1(c.order));
        const BillKind& b = billKind(QString::fromLatin1(c.bill));
        const QString code = order(o, c.partner, 1, {{"S00001", "10"}, {"S00002", "4"}});
        EXPECT_EQ(state(o, code), "未执行");
        const auto stockBefore = stock(1, "S00001");

        const SaveAndAuditResult first = deliver(b, {code}, {"6", "4"});
        ASSERT_TRUE(first.audited());
        EXPECT_EQ(delivered(o, code, 1), "6");
        EXPECT_EQ(delivered(o, code, 2), "4");
        EXPECT_EQ(state(o, code), "部分执行");
        EXPECT_NE(stock(1, "S00001"), stockBefore); // the bill posts; the order did not

        // The second bill takes only what is open.
        BillDraft d(*m_tdm, b);
        d.newBill();
        ASSERT_FALSE(fillFromOrders(d, {code}));
        EXPECT_EQ(d.cell(0, "SpQty"), "4");
        EXPECT_EQ(d.cell(1, "SpCode"), "");
        const SaveAndAuditResult second = deliver(b, {code});
        ASSERT_TRUE(second.audited());
        EXPECT_EQ(state(o, code), "已完成");
        EXPECT_TRUE(openOrders(db(), o).isEmpty());

        EXPECT_EQ(cancelAudit(db(), o, code, "张三"), Outcome::Settled);
        EXPECT_EQ(cancelAudit(db(), b, second.save.billCode, "张三"), Outcome::Done);
        EXPECT_EQ(delivered(o, code, 1), "6");
        EXPECT_EQ(state(o, code), "部分执行");
        // Deleting the unaudited bill frees nothing more, but drops its links.
        EXPECT_EQ(deleteBill(db(), b, second.save.billCode, "张三"), Outcome::Done);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM BillOrderLink WHERE BillCode = :c", {{"c", second.save.billCode}}).toInt(), 0);
    }
}

// A bill edited after its save keeps the order links and units of its new lines only: the
// old ones go with the old lines, and its audit delivers nothing to the order it left.
TEST_P(OrderTest, AnEditedBillKeepsOnlyTheLinksAndUnitsOfItsNewLines)
{
    ASSERT_TRUE(masterdata::saveGoodsUnits(db(), "S00002", {{QStringLiteral("箱"), "10", "", "", ""}}, QStringLiteral("张三")).isOk());
    const QString code = order(XSDD, "K00002", 1, {{"S00001", "10"}});
    BillDraft d(*m_tdm, SXCH);
    d.newBill();
    d.setHeader(SXCH.personColumn, QStringLiteral("王五"));
    ASSERT_FALSE(fillFromOrders(d, {code}));
    d.setCell(0, QStringLiteral("SpQty"), QStringLiteral("4"));
    ASSERT_FALSE(d.fillGoodsInUnit(1, *goodsByCode(db(), "S00002"), QStringLiteral("箱")));
    d.setCell(1, QStringLiteral("SpQty"), QStringLiteral("1"));
    ASSERT_FALSE(d.check()) << d.check().message.toStdString();
    const SaveResult saved = saveNewBill(*m_tdm, SXCH, d.toBill());
    ASSERT_EQ(saved.outcome, Outcome::Done);
    const auto rowsOf = [&](const char* table) {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BillCode = :c").arg(QString::fromLatin1(table)), {{"c", saved.billCode}}).toInt();
    };
    EXPECT_EQ(rowsOf("BillOrderLink"), 1);
    EXPECT_EQ(rowsOf("BillUnit"), 1);

    Bill edited = toBill(SXCH, *loadBill(db(), SXCH, saved.billCode));
    ASSERT_EQ(edited.lines.size(), 2);
    for (const QString& c : {kOrderCode, kOrderSH}) edited.lines[0].values.remove(c);
    for (const QString& c : {QStringLiteral("UnitName"), QStringLiteral("UnitRate")}) edited.lines[1].values.remove(c);
    ASSERT_EQ(saveEditedBill(*m_tdm, SXCH, edited).outcome, Outcome::Done);
    EXPECT_EQ(rowsOf("BillOrderLink"), 0);
    EXPECT_EQ(rowsOf("BillUnit"), 0);
    EXPECT_EQ(auditBill(db(), SXCH, saved.billCode, QStringLiteral("张三")), Outcome::Done);
    EXPECT_EQ(delivered(XSDD, code, 1), "0");
    EXPECT_EQ(state(XSDD, code), "未执行");
}

// More than is open is a question before the audit; without its Yes the audit refuses and
// nothing moves, with it the line is delivered past its quantity.
TEST_P(OrderTest, OverDeliveryNeedsTheOperatorsYes)
{
    const QString code = order(XSDD, "K00002", 1, {{"S00001", "10"}});
    const SaveAndAuditResult refused = deliver(SXCH, {code}, {"12"});
    ASSERT_TRUE(refused.keptUnaudited());
    EXPECT_EQ(refused.audit.outcome, Outcome::BalanceRefused);
    EXPECT_EQ(refused.audit.refusal.reason, BalanceRefusal::Reason::OverDelivered);
    EXPECT_EQ(delivered(XSDD, code, 1), "0");
    EXPECT_EQ(stock(1, "S00001").count, "100.0000");

    const RuleResult q = overDeliveryQuestion(db(), SXCH, refused.save.billCode);
    ASSERT_TRUE(q.asks());
    EXPECT_EQ(q.message, QStringLiteral("本单数量超过订单【%1】的未执行数量，是否继续？").arg(code));
    EXPECT_FALSE(overDeliveryQuestion(db(), SXCH, refused.save.billCode, {overDeliveryKey()}));
    EXPECT_EQ(auditSavedBill(*m_tdm, SXCH, refused.save.billCode, true).outcome, Outcome::Done);
    EXPECT_EQ(delivered(XSDD, code, 1), "12");
    EXPECT_EQ(state(XSDD, code), "已完成");
}

// A closed order promises nothing, offers nothing to convert and says so; opened again it does.
TEST_P(OrderTest, ClosedByHand)
{
    const QString code = order(XSDD, "K00002", 1, {{"S00001", "10"}});
    EXPECT_EQ(queries::orderStock(db(), 1).value({1, "S00001"}).promised.toString(), "10");
    EXPECT_EQ(queries::orderStock(db(), 1).value({1, "S00001"}).available().toString(), "90");
    ASSERT_FALSE(closeOrder(db(), XSDD, code, true, "张三"));
    EXPECT_EQ(state(XSDD, code), "已关闭");
    EXPECT_TRUE(queries::orderStock(db(), 1).value({1, "S00001"}).promised.isZero());
    BillDraft d(*m_tdm, SXCH);
    d.newBill();
    EXPECT_EQ(fillFromOrders(d, {code}).message, QStringLiteral("销售订单【%1】已关闭。").arg(code));
    EXPECT_TRUE(openOrders(db(), XSDD, "K00002").isEmpty());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SysLog WHERE sNote LIKE '关闭销售订单%'").toInt(), 1);
    ASSERT_FALSE(closeOrder(db(), XSDD, code, false, "张三"));
    EXPECT_EQ(state(XSDD, code), "未执行");
    EXPECT_EQ(openOrders(db(), XSDD, "K00002").size(), 1);
    // Only an audited order is closed.
    const QString draft = order(XSDD, "K00002", 1, {{"S00001", "1"}}, false);
    EXPECT_TRUE(closeOrder(db(), XSDD, draft, true, "张三").refused());
}

// One bill from several orders of one partner; unaudited orders and another partner's are refused.
TEST_P(OrderTest, ConversionTakesOnePartnersAuditedOrders)
{
    const QString a = order(XSDD, "K00002", 1, {{"S00001", "3"}});
    const QString b = order(XSDD, "K00002", 1, {{"S00001", "2"}, {"S00003", "1"}});
    const QString other = order(XSDD, "K00001", 1, {{"S00001", "1"}});
    const QString unaudited = order(XSDD, "K00002", 1, {{"S00002", "1"}}, false);
    BillDraft d(*m_tdm, SXCH);
    d.newBill();
    EXPECT_EQ(fillFromOrders(d, {a, other}).message, "所选订单不属于同一往来单位，不能生成一张单据。");
    BillDraft u(*m_tdm, SXCH);
    u.newBill();
    EXPECT_EQ(fillFromOrders(u, {unaudited}).message, QStringLiteral("销售订单【%1】尚未审核，不能生成销售出库单。").arg(unaudited));
    const SaveAndAuditResult r = deliver(SXCH, {a, b});
    ASSERT_TRUE(r.audited());
    EXPECT_EQ(state(XSDD, a), "已完成");
    EXPECT_EQ(state(XSDD, b), "已完成");
    const auto stored = loadBill(db(), SXCH, r.save.billCode);
    ASSERT_EQ(stored->lines.size(), 3);
    EXPECT_EQ(stored->lines[1].text("OrderCode"), b);
    EXPECT_EQ(stored->lines[1].integer("OrderSH"), 1);
    // A link to an order that is not open is refused at the save.
    Bill bill = toBill(SXCH, *stored);
    bill.lines[0].values.insert("OrderCode", unaudited);
    const SaveResult s = saveNewBill(*m_tdm, SXCH, bill);
    EXPECT_EQ(s.outcome, Outcome::BalanceRefused);
    EXPECT_EQ(s.refusal.reason, BalanceRefusal::Reason::OrderNotOpen);
}

// After random saves, audits, cancels and deletes of bills made from orders, every order
// line's delivered quantity is what the audited bills' linked lines hold, and a rebuild
// changes nothing.
TEST_P(OrderTest, DeliveredQuantitiesFollowTheAuditedBills)
{
    std::mt19937 rng(20151);
    QStringList orders;
    for (int i = 0; i < 4; ++i)
        orders << order(i % 2 ? CGDD : XSDD, i % 2 ? "K00001" : "K00002", 1, {{"S00001", "20"}, {"S00002", "15"}});
    QList<std::pair<const BillKind*, QString>> bills;
    for (int step = 0; step < 40; ++step) {
        const int pick = int(rng() % 4);
        if (pick == 0 || bills.isEmpty()) {
            const int o = int(rng() % orders.size());
            const BillKind& kind = o % 2 ? CKJH : SXCH;
            BillDraft d(*m_tdm, kind);
            d.newBill();
            d.setHeader(kind.personColumn, QStringLiteral("王五"));
            if (fillFromOrders(d, {orders[o]})) continue; // nothing open any more
            for (int l = 0; l < d.lineCount(); ++l)
                if (!d.cell(l, "SpCode").isEmpty()) d.setCell(l, "SpQty", QString::number(1 + rng() % 4));
            const SaveAndAuditResult r = saveAndAudit(*m_tdm, kind, d.toBill(), true, rng() % 2, true);
            ASSERT_TRUE(r.saved());
            bills << std::make_pair(&kind, r.save.billCode);
        } else {
            const auto& [kind, code] = bills[int(rng() % bills.size())];
            if (pick == 1) auditBill(db(), *kind, code, "张三", {false, nullptr, nullptr, true});
            else if (pick == 2) cancelAudit(db(), *kind, code, "张三");
            else if (deleteBill(db(), *kind, code, "张三") == Outcome::Done) bills.removeOne(std::make_pair(kind, code));
        }
    }
    for (const auto& [order, bill] : {std::make_pair(&XSDD, &SXCH), std::make_pair(&CGDD, &CKJH)}) {
        const auto rows = db().rows(QStringLiteral("SELECT o.BillCode, o.SH, COALESCE(o.SpOutQty, 0) AS Out, "
                                                   "(SELECT COALESCE(SUM(l.SpQty), 0) FROM BillOrderLink k JOIN %2 l ON l.BillCode = k.BillCode "
                                                   "AND l.SH = k.SH JOIN %3 b ON b.BillCode = k.BillCode WHERE b.IsSH = TRUE "
                                                   "AND k.OrderCode = o.BillCode AND k.OrderSH = o.SH) AS Linked FROM %1 o")
                                        .arg(order->lineTable, bill->lineTable, bill->code));
        ASSERT_FALSE(rows.isEmpty());
        for (const db::Row& r : rows)
            EXPECT_EQ(r.money("Out"), r.money("Linked")) << r.text("BillCode").toStdString() << "/" << r.integer("SH");
    }
    EXPECT_EQ(rebuildDeliveries(db(), "张三"), 0);
    // A figure put wrong by hand is mended by the rebuild.
    db().exec("UPDATE XSDD_2 SET SpOutQty = 99");
    EXPECT_GT(rebuildDeliveries(db(), "张三"), 0);
    EXPECT_EQ(rebuildDeliveries(db(), "张三"), 0);
}

// With CountPromised, the out-of-stock question of a sales-out counts what other open
// sales orders promise, but not the orders the bill itself delivers.
TEST_P(OrderTest, OutOfStockCountsWhatOtherOrdersPromise)
{
    m_tdm->settings.write(QStringLiteral("NoOutStock"), QStringLiteral("1"));
    const QString mine = order(XSDD, "K00002", 1, {{"S00001", "60"}});
    order(XSDD, "K00001", 1, {{"S00001", "50"}});
    BillDraft d(*m_tdm, SXCH);
    d.newBill();
    d.setHeader(SXCH.personColumn, QStringLiteral("王五"));
    ASSERT_FALSE(fillFromOrders(d, {mine}));
    EXPECT_TRUE(d.check().isOk()); // 60 of 100 on hand
    m_tdm->settings.write(QStringLiteral("CountPromised"), QStringLiteral("1"));
    EXPECT_EQ(d.check().key, BillDraft::outOfStockKey("S00001")); // 60 + 50 promised elsewhere > 100
    d.setCell(0, "SpQty", "50");
    EXPECT_TRUE(d.check().isOk());
}

INSTANTIATE_ON_BOTH_ENGINES(OrderTest);

} // namespace
