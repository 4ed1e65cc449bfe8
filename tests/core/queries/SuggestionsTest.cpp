#include "DbFixture.h"

#include "app/AppContext.h"
#include "bills/BillDraft.h"
#include "bills/BillKind.h"
#include "bills/Orders.h"
#include "bills/SaveAndAudit.h"
#include "queries/OrderStock.h"
#include "queries/Suggestions.h"
#include "session/Tdm.h"
#include "warehouse/StockView.h"

#include <cmath>

using namespace kv;
using namespace kv::queries;

namespace {

// A small table of goods in warehouse 1: their limits, what they have, what open orders
// promise and expect, what sold in the last days, the rate of their largest unit and
// their last supplier.
struct Goods {
    const char* code;
    double low, high, onHand, promised, expected, soldRecently;
    int rate;
    const char* supplier;
};
const Goods kGoods[] = {
    {"G1", 10, 50, 3, 0, 0, 12, 1, "K1"},    // below the low limit
    {"G2", 10, 50, 30, 0, 0, 40, 1, "K1"},   // between the limits
    {"G3", 10, 50, 20, 15, 0, 5, 12, "K2"},  // promised away below the low limit; packs of 12, fewer to stay below 50
    {"G4", 10, 50, 2, 0, 20, 0, 1, "K2"},    // already expected
    {"G5", 0, 0, 0, 0, 0, 7, 1, "K1"},       // no limits
    {"G6", 5, 0, -2, 0, 0, 0, 6, ""},        // below nothing, no supplier; packs of 6
};

// What a goods should be suggested, worked out from the table alone.
std::optional<double> expectedQty(const Goods& g, bool bySales)
{
    const double position = g.onHand - g.promised + g.expected;
    const double target = bySales ? g.low + g.soldRecently : std::max(g.low, g.high);
    if (target <= 0 || position >= target || (position >= g.low && position > 0)) return std::nullopt;
    const double up = std::ceil((target - position) / g.rate) * g.rate;
    const double down = std::floor((target - position) / g.rate) * g.rate;
    return g.high > 0 && position + up > g.high && down > 0 && position + down >= g.low ? down : up;
}

class SuggestionsTest : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_tdm->currentOperator = {QStringLiteral("admin"), QStringLiteral("张三")};
        auto& d = db();
        d.exec("INSERT INTO ZlCKInfo (CKName, IfDefault) VALUES ('总仓', TRUE)");
        d.exec("INSERT INTO ZlCKInfo (CKName, IfDefault) VALUES ('门店', FALSE)");
        d.exec("INSERT INTO ZlEmployee (EmpCode, EmpName) VALUES ('E001', '王五')");
        for (const char* c : {"K1", "K2", "C1"}) d.exec("INSERT INTO ZlCustom (CusCode, CusName, CusPrice) VALUES (:c, :c, 1)", {{"c", c}});
        // The last purchase-in names the supplier; an older one from the other supplier does not.
        d.exec("INSERT INTO CKJH (BillCode, dDate, UnitCode, TheUnit, CKid, IsSH) VALUES ('JH.1', '2015-01-01', 'K2', 'K2', 1, TRUE)");
        d.exec("INSERT INTO CKJH (BillCode, dDate, UnitCode, TheUnit, CKid, IsSH) VALUES ('JH.2', '2015-02-01', 'K1', 'K1', 1, TRUE)");
        d.exec("INSERT INTO CKJH (BillCode, dDate, UnitCode, TheUnit, CKid, IsSH) VALUES ('JH.3', '2015-02-02', 'K2', 'K2', 1, TRUE)");
        // Sales inside the last 30 days count; one older does not.
        d.exec("INSERT INTO SXCH (BillCode, dDate, UnitCode, TheUnit, CKid, IsSH) VALUES ('SX.1', '2015-03-01', 'C1', 'C1', 1, TRUE)");
        d.exec("INSERT INTO SXCH (BillCode, dDate, UnitCode, TheUnit, CKid, IsSH) VALUES ('SX.2', '2015-01-01', 'C1', 'C1', 1, TRUE)");
        d.exec("INSERT INTO XSDD (BillCode, dDate, UnitCode, TheUnit, CKid, IsSH, IsClose) VALUES ('XD.1', '2015-03-01', 'C1', 'C1', 1, TRUE, FALSE)");
        d.exec("INSERT INTO CGDD (BillCode, dDate, UnitCode, TheUnit, CKid, IsSH, IsClose) VALUES ('CD.1', '2015-03-01', 'K2', 'K2', 1, TRUE, FALSE)");
        int sh = 0;
        for (const Goods& g : kGoods) {
            ++sh;
            const db::Params p{{"c", g.code}, {"lo", g.low}, {"hi", g.high}, {"n", g.onHand}, {"pr", g.promised}, {"ex", g.expected},
                               {"so", g.soldRecently}, {"r", g.rate}, {"s", g.supplier}, {"sh", sh}};
            d.exec("INSERT INTO ZlSpInfo (SpCode, SpName, SpDw, SpPrice, SpOutPrice, SpLow, SpHi) VALUES (:c, :c, '个', 2, 3, :lo, :hi)", p);
            d.exec("INSERT INTO StockInfo (StockID, SpCode, SpName, SpCount, SpMoney, SpCosQty) VALUES (1, :c, :c, :n, 0, 0)", p);
            if (g.rate > 1) d.exec("INSERT INTO ZlSpUnit (SpCode, UnitName, UnitRate) VALUES (:c, '箱', :r)", p);
            if (g.rate > 1) d.exec("INSERT INTO ZlSpUnit (SpCode, UnitName, UnitRate) VALUES (:c, '包', 2)", p);
            if (*g.supplier) d.exec(QStringLiteral("INSERT INTO CKJH_2 (BillCode, SH, SpCode, SpQty) VALUES (:b, :sh, :c, 1)"),
                                    {{"b", QStringLiteral("JH.%1").arg(QLatin1String(g.supplier) == QLatin1String("K1") ? 2 : 3)}, {"sh", sh}, {"c", g.code}});
            // Every goods was once bought from K2 too, earlier.
            d.exec("INSERT INTO CKJH_2 (BillCode, SH, SpCode, SpQty) VALUES ('JH.1', :sh, :c, 1)", p);
            d.exec("INSERT INTO SXCH_2 (BillCode, SH, SpCode, SpQty) VALUES ('SX.1', :sh, :c, :so)", p);
            d.exec("INSERT INTO SXCH_2 (BillCode, SH, SpCode, SpQty) VALUES ('SX.2', :sh, :c, 100)", p);
            if (g.promised > 0) d.exec("INSERT INTO XSDD_2 (BillCode, SH, SpCode, SpQty, SpOutQty) VALUES ('XD.1', :sh, :c, :pr + 1, 1)", p);
            if (g.expected > 0) d.exec("INSERT INTO CGDD_2 (BillCode, SH, SpCode, SpQty, SpOutQty) VALUES ('CD.1', :sh, :c, :ex, 0)", p);
        }
        // G6 was bought only from K2 long ago, so it has that supplier after all.
    }

    SuggestOptions options(bool bySales) { return {bySales, 30, QDate(2015, 3, 12)}; }
    const app::ScopedClock m_clock{QDateTime(QDate(2015, 3, 12), QTime(9, 0, 0))};
};

TEST_P(SuggestionsTest, MatchAnIndependentComputation)
{
    for (bool bySales : {false, true}) {
        SCOPED_TRACE(bySales ? "by sales" : "by limits");
        QHash<QString, Suggestion> got;
        for (const Suggestion& s : purchaseSuggestions(db(), options(bySales))) {
            EXPECT_EQ(s.stockId, 1) << s.spCode.toStdString();
            got.insert(s.spCode, s);
        }
        for (const Goods& g : kGoods) {
            SCOPED_TRACE(g.code);
            const auto want = expectedQty(g, bySales);
            ASSERT_EQ(got.contains(QString::fromLatin1(g.code)), want.has_value());
            if (!want) continue;
            const Suggestion& s = got[QString::fromLatin1(g.code)];
            EXPECT_EQ(s.qty, Currency::fromDouble(*want));
            EXPECT_EQ(s.unitRate, g.rate);
            EXPECT_EQ(s.available, Currency::fromDouble(g.onHand - g.promised));
            EXPECT_EQ(s.expected, Currency::fromDouble(g.expected));
            EXPECT_EQ(s.supplierCode, *g.supplier ? QString::fromLatin1(g.supplier) : QStringLiteral("K2"));
        }
    }
}

// The suggestions become audited purchase orders, one per supplier and warehouse; asked
// again nothing is suggested twice, and receiving the orders brings the goods between
// their limits.
TEST_P(SuggestionsTest, BecomeOrdersOnceAndTheirReceiptFillsUp)
{
    const QList<Suggestion> first = purchaseSuggestions(db(), options(false));
    ASSERT_FALSE(first.isEmpty());
    QList<Suggestion> lines = first;
    // A line without a supplier refuses the whole step.
    lines[0].supplierCode.clear();
    EXPECT_TRUE(makePurchaseOrders(*m_tdm, lines).refused());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CGDD").toInt(), 1);

    QStringList made;
    const RuleResult r = makePurchaseOrders(*m_tdm, first, &made);
    ASSERT_FALSE(r) << r.message.toStdString();
    EXPECT_EQ(made.size(), 2); // K1 and K2
    EXPECT_TRUE(purchaseSuggestions(db(), options(false)).isEmpty());

    const bills::BillKind& in = bills::billKind(QStringLiteral("CKJH"));
    for (const QString& code : made) {
        bills::BillDraft d(*m_tdm, in);
        d.newBill();
        d.setHeader(in.personColumn, QStringLiteral("王五"));
        ASSERT_FALSE(bills::fillFromOrders(d, {code}));
        ASSERT_TRUE(bills::saveAndAudit(*m_tdm, in, d.toBill(), true, true).audited());
    }
    for (const Suggestion& s : first) {
        const OrderStock after = orderStock(db(), 1).value({1, s.spCode});
        EXPECT_GE(after.available(), s.low) << s.spCode.toStdString();
        if (s.high > Currency()) EXPECT_LE(after.available(), s.high) << s.spCode.toStdString();
        if (s.unitRate == 1) EXPECT_EQ(after.available() + after.expected, s.target) << s.spCode.toStdString();
    }
}

// A line's supplier is a partner in use: a code naming none, or a stopped partner, refuses
// the step by name with nothing stored.
TEST_P(SuggestionsTest, OrderOnlyFromASupplierInUse)
{
    db().exec("UPDATE ZlCustom SET CusState = '停用' WHERE CusCode = 'C1'");
    const QList<Suggestion> first = purchaseSuggestions(db(), options(false));
    ASSERT_FALSE(first.isEmpty());
    struct Case {
        const char* code;
        const char* message;
    };
    for (const Case& c : {Case{"NOBODY", "没有编码为【NOBODY】的供应商，请重新输入或选择供应商。"},
                          Case{"C1", "供应商【C1】已停用，不能在业务单据中使用。"}}) {
        SCOPED_TRACE(c.code);
        QList<Suggestion> lines = first;
        lines.last().supplierCode = QString::fromUtf8(c.code);
        const RuleResult r = makePurchaseOrders(*m_tdm, lines);
        EXPECT_TRUE(r.refused());
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CGDD").toInt(), 1);
        EXPECT_TRUE(checkSupplier(db(), QString::fromUtf8(c.code)).refused());
    }
    QString name;
    EXPECT_FALSE(checkSupplier(db(), QStringLiteral(" K1 "), &name));
    EXPECT_EQ(name, "K1");
}

// The stock view of a set with open orders: promised, expected and available beside the
// stock; closing the orders takes them away.
TEST_P(SuggestionsTest, TheStockViewShowsWhatOrdersPromiseAndExpect)
{
    ASSERT_TRUE(warehouse::hasOpenOrders(db()));
    // With and without the column of the goods' units, which the orders' columns wrap.
    for (const bool units : {false, true}) {
        const QString view = warehouse::stockViewQuery(units, true).select + " WHERE SpCode = :c";
        for (const Goods& g : kGoods) {
            SCOPED_TRACE(std::string(g.code) + (units ? " with units" : ""));
            const auto r = db().firstRow(view, {{"c", g.code}});
            ASSERT_TRUE(r);
            EXPECT_EQ(r->money("Promised"), Currency::fromDouble(g.promised));
            EXPECT_EQ(r->money("Expected"), Currency::fromDouble(g.expected));
            EXPECT_EQ(r->money("Available"), Currency::fromDouble(g.onHand - g.promised));
            EXPECT_EQ(r->has("MixedQty"), units);
            if (units) continue;
            // The goods picker's figures of one goods.
            const OrderStock one = openOrdersOf(db(), 1, QString::fromLatin1(g.code));
            EXPECT_EQ(one.promised, Currency::fromDouble(g.promised));
            EXPECT_EQ(one.expected, Currency::fromDouble(g.expected));
        }
    }
    db().exec("UPDATE XSDD SET IsClose = TRUE");
    db().exec("UPDATE CGDD SET IsClose = TRUE");
    EXPECT_FALSE(warehouse::hasOpenOrders(db()));
}

INSTANTIATE_ON_BOTH_ENGINES(SuggestionsTest);

} // namespace
