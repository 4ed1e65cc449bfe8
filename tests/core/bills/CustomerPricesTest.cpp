// The price a new trade line gets (agreed > last > level × discount > preset), that a
// quantity never moves it, and the warning of a sale below the cost price.

#include "TradeFixture.h"

#include "app/AppContext.h"
#include "bills/BillDraft.h"
#include "masterdata/GoodsUnits.h"
#include "bills/BillStore.h"
#include "bills/LinePrices.h"
#include "bills/PriceHistory.h"
#include "masterdata/AgreedPrices.h"

#include <functional>
#include <memory>

using namespace kv;
using namespace kv::bills;

namespace {

// Builds on the trade fixture: gives S00001 a level-2 price of 13, adds K00003 (level 2) and
// K00004 (level 3, where S00001 has no price), both at discount 0.8, turns the last-price source
// on, and adds a case unit of 24 at 300; each test then prices lines through drafts or linePrice
// directly.
class CustomerPricesTest : public kv::test::TradeTest {
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        // The rows below build on the base fixture's data, so nothing is added when its setup was
        // skipped or failed fatally.
        if (IsSkipped() || HasFatalFailure()) return;
        // S00001: purchase 10, sale 15, level 1 none, level 2 13, level 3 none.
        db().exec("UPDATE ZlSpInfo SET SpPrice2 = 13 WHERE SpCode = 'S00001'");
        db().exec("INSERT INTO ZlCustom (CusCode, CusName, CusPrice, PriceLevel) VALUES ('K00003', '丙客户', 0.8, 2)");
        db().exec("INSERT INTO ZlCustom (CusCode, CusName, CusPrice, PriceLevel) VALUES ('K00004', '丁客户', 0.8, 3)");
        m_tdm->settings.write(QStringLiteral("DefaultEmp"), QStringLiteral("王五"));
        // The last-price source is on by default here; EverySourceInItsOrder writes 1 again before
        // every case because one case switches it off.
        m_tdm->settings.write(QStringLiteral("UseLastPrice"), 1);
        // S00001 is sold by the case of 24 as well, at 300 a case.
        db().exec("INSERT INTO ZlDW (DWName) VALUES ('箱')");
        QList<masterdata::GoodsUnit> units{{QStringLiteral("箱"), "24", "690024", "", "300"}};
        // An ASSERT here leaves SetUp at once, so a failed unit save shows up as a fatal failure
        // of every test rather than as wrong prices later.
        ASSERT_TRUE(masterdata::saveGoodsUnits(db(), "S00001", units, QStringLiteral("张三")).isOk());
    }

    // A stored line of the kind for the partner, the goods at `price` after discount, dated `day`.
    void sold(const BillKind& kind, const char* partner, const char* price, QDate day, const char* unit = "盒")
    {
        // One stored line of quantity 1; the partner, date and unit are then overwritten so a sale
        // can be placed for any partner, day and unit, and a case sale stays apart from a box sale
        // when the last price is looked up.
        Bill b = bill(kind, 1, {{"S00001", "1", price}});
        b.header["UnitCode"] = QString::fromLatin1(partner);
        b.header["dDate"] = day;
        b.lines[0].values["SpDw"] = QString::fromUtf8(unit);
        ASSERT_EQ(saveNewBill(*m_tdm, kind, b).outcome, Outcome::Done);
    }

    // The three cell texts a filled line is judged by: the price, the discount in JK and the
    // PriceFrom label naming the source.
    struct Filled {
        QString price, jk, from;
    };
    // `ahead`: the prices read ahead for the line (and another unit), as a bill entered
    // whole reads them; the line then reads no partner's price of its own.
    Filled fill(const BillKind& kind, const QString& partner, bool ahead = false)
    {
        BillDraft d(*m_tdm, kind, 5);
        d.newBill();
        if (!partner.isEmpty()) {
            EXPECT_TRUE(d.setPartner(partner));
        }
        const db::Row goods = *goodsByCode(db(), "S00001");
        // The empty unit stands for the base unit, so both units the tests price in are read
        // before the line is filled.
        if (ahead) d.readPricesAhead({{goods, QString()}, {goods, QStringLiteral("箱")}});
        int priceReads = 0;
        // Counts statements that touch ZlAgreedPrice while the goods are filled; with prices read
        // ahead the fill must issue none, which shows the prefetched prices were used.
        db().setStatementObserver([&](const QString& sql) { priceReads += sql.contains(QLatin1String("ZlAgreedPrice")); });
        EXPECT_FALSE(d.fillGoods(0, {goods}));
        // The observer captures priceReads by reference, so it is removed before the function
        // returns and the local goes out of scope.
        db().setStatementObserver({});
        if (ahead) EXPECT_EQ(priceReads, 0);
        return {d.cell(0, "SpPrice"), d.cell(0, "JK"), d.cell(0, "PriceFrom")};
    }
};

TEST_P(CustomerPricesTest, EverySourceInItsOrder)
{
    // setAgreedPrice is expected to give a false result when the price is stored; an agreed price
    // is keyed by partner, goods and unit, the empty unit being the base unit.
    const auto agreed = [this](const char* partner, const char* price, const char* unit = "") {
        ASSERT_FALSE(masterdata::setAgreedPrice(*m_tdm, partner, "S00001", QString::fromUtf8(unit), price));
    };
    const auto noLast = [this] { m_tdm->settings.write(QStringLiteral("UseLastPrice"), 0); };
    struct Case {
        const char* name;
        const char* kind;
        const char* partner;
        std::function<void()> given;
        Filled expected;
    };
    // The order traced through K00003: level price 13 with discount 0.8, then the last sale in the
    // same unit with discount 1, then the agreed price with discount 1; suppliers skip level
    // prices and fall back to the purchase price 10.
    const QList<Case> cases = {
        {"no partner: the sale price", "SXCH", "", [] {}, {"15", "1", "预设售价"}},
        {"customer without level: sale price, own discount", "SXCH", "K00002", [] {}, {"15", "1", "预设售价"}},
        {"level 2: its price with the discount", "SXCH", "K00003", [] {}, {"13", "0.8", "等级价"}},
        {"level without a price for the goods: sale price", "SXCH", "K00004", [] {}, {"15", "0.8", "预设售价"}},
        {"the last price beats the level", "SXCH", "K00003",
         [&] { sold(SXCH, "K00003", "12.5", QDate(2015, 3, 2)); }, {"12.5", "1", "上次 2015-03-02 ¥12.50"}},
        {"the newest of several sales", "SXCH", "K00003",
         [&] {
             sold(SXCH, "K00003", "12.5", QDate(2015, 3, 2));
             sold(SXCH, "K00003", "11", QDate(2015, 3, 5));
             // Newer than the others but to K00002, so K00003's last price stays 11 of 03-05.
             sold(SXCH, "K00002", "9", QDate(2015, 3, 8)); // someone else's
         },
         {"11", "1", "上次 2015-03-05 ¥11.00"}},
        {"a sale in another unit is not the last price", "SXCH", "K00003",
         [&] { sold(SXCH, "K00003", "120", QDate(2015, 3, 2), "箱"); }, {"13", "0.8", "等级价"}},
        {"the last price switched off", "SXCH", "K00003",
         [&] {
             sold(SXCH, "K00003", "12.5", QDate(2015, 3, 2));
             noLast();
         },
         {"13", "0.8", "等级价"}},
        {"the agreed price beats everything", "SXCH", "K00003",
         [&] {
             sold(SXCH, "K00003", "12.5", QDate(2015, 3, 2));
             agreed("K00003", "11.8");
         },
         {"11.8", "1", "协议价"}},
        {"an agreed price in another unit does not apply", "SXCH", "K00003", [&] { agreed("K00003", "140", "箱"); },
         {"13", "0.8", "等级价"}},
        {"a sales-return is priced as a sale", "SXTH", "K00003", [&] { agreed("K00003", "11.8"); }, {"11.8", "1", "协议价"}},
        {"supplier: purchase price with its discount", "CKJH", "K00001", [] {}, {"10", "0.9", "预设进价"}},
        {"supplier: no level prices for purchases", "CKJH", "K00003", [] {}, {"10", "0.8", "预设进价"}},
        {"supplier: the last purchase price", "CKJH", "K00001",
         [&] { sold(CKJH, "K00001", "9.6", QDate(2015, 3, 3)); }, {"9.6", "1", "上次 2015-03-03 ¥9.60"}},
        {"supplier: the agreed price", "CKJH", "K00001",
         [&] {
             sold(CKJH, "K00001", "9.6", QDate(2015, 3, 3));
             agreed("K00001", "9.2");
         },
         {"9.2", "1", "协议价"}},
        {"a sale is not a purchase price", "CKJH", "K00003",
         [&] { sold(SXCH, "K00003", "12.5", QDate(2015, 3, 2)); }, {"10", "0.8", "预设进价"}},
    };
    // Every case runs twice, filled plainly and with prices read ahead, and both paths must give
    // the same three cells.
    for (const Case& c : cases) {
        for (const bool ahead : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (ahead ? ", read ahead" : ""));
            // Bills, agreed prices and the last-price switch are reset before each case so no
            // source leaks from one case into the next.
            db().exec("DELETE FROM SXCH");
            db().exec("DELETE FROM CKJH");
            db().exec("DELETE FROM ZlAgreedPrice");
            m_tdm->settings.write(QStringLiteral("UseLastPrice"), 1);
            c.given();
            const Filled got = fill(billKind(QString::fromLatin1(c.kind)), QString::fromLatin1(c.partner), ahead);
            EXPECT_EQ(got.price, c.expected.price);
            EXPECT_EQ(got.jk, c.expected.jk);
            EXPECT_EQ(got.from, c.expected.from);
        }
    }
}

TEST_P(CustomerPricesTest, AgreedPricePerUnit)
{
    ASSERT_FALSE(masterdata::setAgreedPrice(*m_tdm, "K00003", "S00001", QStringLiteral("箱"), "140"));
    ASSERT_FALSE(masterdata::setAgreedPrice(*m_tdm, "K00003", "S00001", QString(), "11.8"));
    const auto price = [&](const QString& unit) {
        // Priced without a draft: a sale for K00003 in the given unit at quantity 1, with the
        // preset sale price of 15 as the fallback.
        return linePrice(db(), m_tdm->settings, {true, "K00003", "S00001", unit, 1, {}, Currency::fromInt(15), "预设售价"});
    };
    EXPECT_EQ(price(QStringLiteral("箱")).price, Currency::fromInt(140));
    EXPECT_EQ(price(QStringLiteral("盒")).price, *Currency::parse("11.8"));
    // The empty unit resolves to the base unit 盒, so it gets the box's agreed price.
    EXPECT_EQ(price(QString()).price, *Currency::parse("11.8")); // the base unit
    // A unit without an agreed price of its own: the next source, the level's price.
    EXPECT_EQ(price(QStringLiteral("件")).from, PriceFrom::Level);
    // Changing one keeps one row and logs the change.
    ASSERT_FALSE(masterdata::setAgreedPrice(*m_tdm, "K00003", "S00001", QString(), "11.5"));
    // After three writes (case 140, box 11.8, box 11.5) two rows remain, one per unit, because the
    // second box write replaces the first.
    EXPECT_EQ(masterdata::agreedPrices(db(), "K00003").size(), 2);
    // Both box writes are logged, and the empty unit is written in the note as 盒.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SysLog WHERE sNote LIKE '协议价 K00003 S00001 盒%'").toInt(), 2);
    // Refused: an unknown customer, a negative price, and a unit the goods are not sold in.
    EXPECT_TRUE(masterdata::setAgreedPrice(*m_tdm, "K09999", "S00001", QString(), "1").refused());
    EXPECT_TRUE(masterdata::setAgreedPrice(*m_tdm, "K00003", "S00001", QString(), "-1").refused());
    EXPECT_TRUE(masterdata::setAgreedPrice(*m_tdm, "K00003", "S00001", QStringLiteral("件"), "1").refused()) << "not a unit of the goods";
}

// A line in a further unit is priced by the same rule in that unit: changing the unit
// asks the rule again, and the last price of a case is what a case was sold at.
TEST_P(CustomerPricesTest, FurtherUnitsByTheSameRule)
{
    const auto draftIn = [&](const char* partner, const char* unit) {
        auto d = std::make_unique<BillDraft>(*m_tdm, SXCH, 5);
        d->newBill();
        d->setPartner(QString::fromLatin1(partner));
        EXPECT_FALSE(d->fillGoods(0, {*goodsByCode(db(), "S00001")}));
        // Changing the unit after the fill asks the price rule again in the new unit.
        EXPECT_FALSE(d->setUnit(0, QString::fromUtf8(unit)));
        return d;
    };
    const auto expect = [&](const char* partner, const char* unit, Filled wanted) {
        SCOPED_TRACE(std::string(partner) + " " + unit);
        const auto d = draftIn(partner, unit);
        EXPECT_EQ(d->cell(0, "SpPrice"), wanted.price);
        EXPECT_EQ(d->cell(0, "JK"), wanted.jk);
        EXPECT_EQ(d->cell(0, "PriceFrom"), wanted.from);
    };
    expect("K00002", "箱", {"300", "1", "预设售价"});
    // The level price is per box, so a case of 24 is 13 × 24 = 312.
    expect("K00003", "箱", {"312", "0.8", "等级价"}); // the level's 13 a box, 24 boxes
    expect("K00003", "盒", {"13", "0.8", "等级价"});
    ASSERT_FALSE(masterdata::setAgreedPrice(*m_tdm, "K00003", "S00001", QStringLiteral("箱"), "280"));
    expect("K00003", "箱", {"280", "1", "协议价"});
    expect("K00003", "盒", {"13", "0.8", "等级价"});

    // A case sold at 290 is the last price of a case, not of a box.
    {
        const auto d = draftIn("K00002", "箱");
        d->setHeader("CKid", 1);
        d->setHeader(SXCH.personColumn, QStringLiteral("王五"));
        d->setCell(0, "SpPrice", "290");
        // The below-cost and out-of-stock questions are passed as already answered, so check has
        // nothing left to ask before the save.
        ASSERT_FALSE(d->check({belowCostKey("S00001"), BillDraft::outOfStockKey("S00001")}));
        ASSERT_EQ(saveNewBill(*m_tdm, SXCH, d->toBill()).outcome, Outcome::Done);
    }
    // The saved bill carries today's date from app::Clock, so the last-price label is built from
    // today.
    const QString today = app::Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    expect("K00002", "箱", {"290", "1", QStringLiteral("上次 %1 ¥290.00").arg(today)});
    // The box keeps the preset 15: K00002 has no level and its only sale was of a case.
    expect("K00002", "盒", {"15", "1", "预设售价"});
}

TEST_P(CustomerPricesTest, EditingTheQuantityNeverMovesThePrice)
{
    sold(SXCH, "K00003", "12.5", QDate(2015, 3, 2));
    BillDraft d(*m_tdm, SXCH, 5);
    d.newBill();
    d.setPartner("K00003");
    ASSERT_FALSE(d.fillGoods(0, {*goodsByCode(db(), "S00001")}));
    ASSERT_EQ(d.cell(0, "SpPrice"), "12.5");
    // The sources change meanwhile: an agreed price, a newer sale.
    ASSERT_FALSE(masterdata::setAgreedPrice(*m_tdm, "K00003", "S00001", QString(), "9"));
    // A fraction, a large number and a return to 1 all leave price, discount and label as filled.
    for (const char* qty : {"5", "0.5", "120", "1"}) {
        d.setCell(0, "SpQty", QString::fromLatin1(qty));
        EXPECT_EQ(d.cell(0, "SpPrice"), "12.5") << qty;
        EXPECT_EQ(d.cell(0, "JK"), "1") << qty;
        EXPECT_EQ(d.cell(0, "PriceFrom"), "上次 2015-03-02 ¥12.50") << qty;
    }
    d.setCell(0, "SpQty", "4");
    // 4 × 12.5 gives 50.00.
    EXPECT_EQ(d.cell(0, "SpMoney"), "50.00");
    // The same number written back keeps the source; another number is the clerk's own.
    d.setCell(0, "SpPrice", "12.50");
    EXPECT_EQ(d.cell(0, "PriceFrom"), "上次 2015-03-02 ¥12.50");
    d.setCell(0, "SpPrice", "12");
    EXPECT_EQ(d.cell(0, "PriceFrom"), typedPriceText());

    // The source is stored with the line and comes back with it.
    d.setHeader("CKid", 1);
    d.setHeader(SXCH.personColumn, QStringLiteral("王五"));
    ASSERT_FALSE(d.check({belowCostKey("S00001")}));
    const SaveResult saved = saveNewBill(*m_tdm, SXCH, d.toBill());
    ASSERT_EQ(saved.outcome, Outcome::Done);
    BillDraft again(*m_tdm, SXCH, 5);
    // Reloading from the store shows the typed label kept with the line and the price formatted to
    // two places.
    again.load(*loadBill(db(), SXCH, saved.billCode));
    EXPECT_EQ(again.cell(0, "PriceFrom"), typedPriceText());
    EXPECT_EQ(again.cell(0, "SpPrice"), "12.00");
}

TEST_P(CustomerPricesTest, HistoryToThePartnerAndToAnyone)
{
    // Ten in stock at 100 in all, so the cost is 10 each.
    db().exec("INSERT INTO StockInfo (StockID, SpCode, SpCount, SpMoney, SpCosQty) VALUES (1, 'S00001', 10, 100, 10)");
    // Twelve sales to K00003 on January 1 to 12 at 11 to 22, then one to K00002 at 30 on February
    // 1.
    for (int i = 1; i <= 12; ++i) sold(SXCH, "K00003", QByteArray::number(10 + i).constData(), QDate(2015, 1, i));
    sold(SXCH, "K00002", "30", QDate(2015, 2, 1));
    const QList<PricePoint> own = priceHistory(*m_tdm, true, "K00003", "S00001");
    // History is cut to ten entries, newest first: January 12 at 22, margin 22 − 10 = 12.
    ASSERT_EQ(own.size(), 10);
    EXPECT_EQ(own[0].date, QDate(2015, 1, 12));
    EXPECT_EQ(own[0].price, Currency::fromInt(22));
    EXPECT_EQ(own[0].cost, Currency::fromInt(10));
    EXPECT_EQ(own[0].margin, Currency::fromInt(12));
    // With no partner every partner's sales count, so K00002's February sale comes first.
    const QList<PricePoint> all = priceHistory(*m_tdm, true, {}, "S00001");
    ASSERT_EQ(all.size(), 10);
    EXPECT_EQ(all[0].partner, "K00002");
}

TEST_P(CustomerPricesTest, BelowCostWarnsOrRefuses)
{
    // Cost 14 in warehouse 1; the level price 13 × 0.8 is 10.40.
    db().exec("INSERT INTO StockInfo (StockID, SpCode, SpCount, SpMoney, SpCosQty) VALUES (1, 'S00001', 10, 140, 10)");
    db().exec("INSERT INTO ZlUserInfo (UserCode, UserName, UseState) VALUES ('clerk', '营业员', 1)");
    BillDraft d(*m_tdm, SXCH, 5);
    d.newBill();
    d.setHeader("CKid", 1);
    d.setHeader(SXCH.personColumn, QStringLiteral("王五"));
    d.setPartner("K00003");
    ASSERT_FALSE(d.fillGoods(0, {*goodsByCode(db(), "S00001")}));
    // The default operator is the administrator, so the below-cost check asks rather than refuses.
    RuleResult r = d.check();
    ASSERT_TRUE(r.asks());
    EXPECT_EQ(r.key, belowCostKey("S00001"));
    EXPECT_EQ(r.message, "商品【S00001】的折后价 10.40 低于成本价 14.00，是否继续保存该单据？");
    // Passing the question's key back answers it and the check passes.
    EXPECT_TRUE(d.check({r.key}).isOk());

    // With BelowCostRefuse on, an operator without the right is refused; the administrator is
    // still only asked.
    m_tdm->settings.write(QStringLiteral("BelowCostRefuse"), 1);
    EXPECT_TRUE(d.check().asks()); // the administrator holds the right
    m_tdm->currentOperator = {QStringLiteral("clerk"), QStringLiteral("营业员")};
    // The clerk is refused even with the key supplied, and the refusal points at the JKPrice
    // field.
    r = d.check({belowCostKey("S00001")});
    ASSERT_TRUE(r.refused());
    EXPECT_EQ(r.field, "JKPrice");
    // At the cost price or above nothing is asked.
    d.setCell(0, "JK", "1.1");
    EXPECT_TRUE(d.check().isOk());
}

// Every test in this fixture runs once on each database engine.
INSTANTIATE_ON_BOTH_ENGINES(CustomerPricesTest);

} // namespace
