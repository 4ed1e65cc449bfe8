// Goods sold by the bottle, the pack and the case: every way a line gets its goods, every
// goods kind, on both engines; stock exact in base units through any mix of postings.

#include "TradeFixture.h"
#include "StockCheck.h"

#include "bills/BillDraft.h"
#include "bills/BillPosting.h"
#include "bills/BillSearch.h"
#include "bills/BillStore.h"
#include "db/schema/Schema.h"
#include "db/schema/SchemaUpgrade.h"
#include "labels/UnitLabels.h"
#include "masterdata/GoodsUnits.h"
#include "masterdata/Selection.h"
#include "masterdata/UnitQuantities.h"
#include "warehouse/StockRebuild.h"

#include <gtest/gtest.h>

#include <random>

using namespace kv;
using namespace kv::bills;
using namespace kv::test;
using masterdata::StoredUnit;

namespace {

// 1 箱 = 4 包 = 24 瓶.
const QList<StoredUnit> kCasePackBottle{{QStringLiteral("箱"), 24, {}, {}, {}}, {QStringLiteral("包"), 6, {}, {}, {}}};

// With 24 bottles to a case and 6 to a pack, 15 is 2 packs (12) and 3 bottles. 2000 is 83 cases
// (1992), then 8 left, which is 1 pack and 2 bottles. 7.5 keeps its half on the bottle: 1包1.5瓶. A
// negative count puts the sign before the mixed text.
TEST(MixedQuantity, LargestUnitFirstFractionsStayWithTheBase)
{
    struct Case {
        const char* base;
        const char* shown;
    };
    const Case cases[] = {{"15", "2包3瓶"}, {"27", "1箱3瓶"}, {"48", "2箱"}, {"0", "0瓶"},       {"3", "3瓶"},
                          {"30", "1箱1包"}, {"-15", "-2包3瓶"}, {"7.5", "1包1.5瓶"}, {"2000", "83箱1包2瓶"}};
    for (const Case& c : cases)
        EXPECT_EQ(masterdata::mixedQuantity(*Currency::parse(QString::fromLatin1(c.base)), QStringLiteral("瓶"), kCasePackBottle),
                  QString::fromUtf8(c.shown))
            << c.base;
    // Goods with no units besides the base get no mixed text, even for a count that is not zero.
    EXPECT_EQ(masterdata::mixedQuantity(Currency::fromInt(15), QStringLiteral("瓶"), {}), QString());
}

// Each unit's count is multiplied by its rate and the counts are summed. 2箱3瓶 is 48 + 3 = 51, and
// 1箱5包3瓶 is 24 + 30 + 3 = 57. Spaces between parts and a bare trailing number in the base unit are
// accepted. These are refused: a unit the goods lacks (盒), a bare number before a unit, a unit
// with no count, and a case count of twelve nines.
TEST(MixedQuantity, CountsAreReadInAnyUnitOfTheGoods)
{
    struct Case {
        const char* typed;
        const char* base; // empty: refused
    };
    const Case cases[] = {{"2箱3瓶", "51"}, {"1箱5包3瓶", "57"}, {"1箱 5包 3", "57"}, {"15", "15"}, {"2包", "12"},
                          {"3瓶", "3"},     {"2盒", ""},         {"3 2箱", ""},       {"箱", ""},   {"999999999999箱", ""}};
    for (const Case& c : cases) {
        const auto got = masterdata::parseMixedQuantity(QString::fromUtf8(c.typed), QStringLiteral("瓶"), kCasePackBottle);
        if (*c.base == 0) {
            EXPECT_FALSE(got) << c.typed;
        } else {
            ASSERT_TRUE(got) << c.typed;
            EXPECT_EQ(*got, *Currency::parse(QString::fromLatin1(c.base))) << c.typed;
        }
    }
}

// A case's label carries the case's barcode, name and price (the piece's × rate without one of its own).
TEST(UnitLabels, TheUnitsBarcodeNameAndPrice)
{
    // Base piece at 3.00; each unit case below derives the label from it.
    labels::LabelGoods water;
    water.SpCode = "S00001";
    water.SpSn = "6900000000017";
    water.SpDw = QStringLiteral("瓶");
    water.SpOutPrice = Currency::fromInt(3);
    // The case has its own barcode and its own price of 66, so the label takes both instead of 24
    // × 3.
    const auto box = labels::unitLabelOf(water, {QStringLiteral("箱"), 24, "6900000000024", {}, Currency::fromInt(66)});
    ASSERT_TRUE(box);
    EXPECT_EQ(box->SpSn, "6900000000024");
    EXPECT_EQ(box->SpDw, QStringLiteral("箱"));
    EXPECT_EQ(box->SpOutPrice, Currency::fromInt(66));
    // A pack with no price of its own is labelled at the piece price times its rate: 3 × 6 = 18.
    EXPECT_EQ(labels::unitLabelOf(water, {QStringLiteral("包"), 6, "6900000000031", {}, {}})->SpOutPrice, Currency::fromInt(18));
    // A unit with no barcode of its own gets no label at all.
    EXPECT_FALSE(labels::unitLabelOf(water, {QStringLiteral("包"), 6, {}, {}, {}}));
}

// Gives goods S00001 a base unit of 盒, a case of 24 with its own prices and barcode, and a pack of
// 6 priced from the base. Every test below builds drafts on these units and checks the stock of
// warehouses 1 and 2.
class LineUnitsTest : public TradeTest {
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The unit names are put into ZlDW first, so the units saved below name entries that
        // already exist there.
        for (const char* unit : {"盒", "包", "箱"}) db().exec("INSERT INTO ZlDW (DWName) VALUES (:s)", {{"s", QString::fromUtf8(unit)}});
        // The base barcode is set to the value that checkGoodsUnits is given below. The unit
        // barcodes 690024 and 690006 then differ from it, as the scanning tests need.
        db().exec("UPDATE ZlSpInfo SET SpSN='690001' WHERE SpCode='S00001'");
        // S00001: 10.00 / 15.00 a box; a case of 24 at its own 200.00 / 300.00, a pack of 6 at 6 × the box's.
        QList<masterdata::GoodsUnit> units{{QStringLiteral("箱"), "24", "690024", "200", "300"}, {QStringLiteral("包"), "6", "690006", "", ""}};
        // The units are checked against the base unit and barcode before they are saved. A refusal
        // here stops the test before any draft uses them.
        ASSERT_TRUE(masterdata::checkGoodsUnits(db(), "S00001", QStringLiteral("盒"), "690001", units).isOk());
        ASSERT_TRUE(masterdata::saveGoodsUnits(db(), "S00001", units, QStringLiteral("张三")).isOk());
        // Each entry path is priced from the goods' unit prices, not from the bill the path
        // before it saved (the last price charged has tests of its own).
        m_tdm->settings.write(QStringLiteral("UseLastPrice"), 0);
    }

    // A new draft of the kind with what its checks ask for, from warehouse 1 (to 2).
    BillDraft draft(const BillKind& kind)
    {
        // The draft is filled only with the headers that the kind's columns ask for, so one helper
        // serves every kind.
        BillDraft d(*m_tdm, kind);
        d.newBill();
        d.setHeader(kind.personColumn, QStringLiteral("王五"));
        // A transfer needs both ends: it takes stock out of warehouse 1 and into warehouse 2.
        if (kind.family == BillFamily::Transfer) {
            d.setWarehouse("OutCK", 1, QStringLiteral("总仓"));
            d.setWarehouse("InCK", 2, QStringLiteral("门店"));
        } else if (!kind.warehouseColumn.isEmpty()) {
            d.setWarehouse(kind.warehouseColumn, 1);
        }
        // Kinds settled through JHFK_2 take partner K00001; every other kind with a partner column
        // takes K00002.
        if (!kind.partnerColumn.isEmpty()) d.setPartner(kind.settleLineTable == QLatin1String("JHFK_2") ? "K00001" : "K00002");
        // Only these two kinds get an InOutType header, and it is set to 赠品.
        if (kind.code == QLatin1String("SPRK") || kind.code == QLatin1String("SPCK")) d.setHeader("InOutType", QStringLiteral("赠品"));
        return d;
    }

    QString saveAndAudit(const BillDraft& d)
    {
        // The out-of-stock key for S00001 is passed with the check, so that question does not
        // block drafts that take out more than is on hand.
        const RuleResult checked = d.check({BillDraft::outOfStockKey("S00001")});
        EXPECT_TRUE(checked.isOk()) << checked.message.toStdString();
        // These are EXPECTs, not ASSERTs, so a failed save or audit is reported and the caller
        // still gets a code to look at.
        const SaveResult saved = saveNewBill(*m_tdm, d.kind(), d.toBill());
        EXPECT_EQ(saved.outcome, Outcome::Done);
        EXPECT_EQ(auditBill(db(), d.kind(), saved.billCode, QStringLiteral("张三")), Outcome::Done);
        return saved.billCode;
    }

    // Reads the stored base-unit count of S00001 in warehouse ck. Tests compare this value before
    // and after a bill.
    Currency count(int ck) { return Currency::fromVariant(db().scalar("SELECT SpCount FROM StockInfo WHERE StockID=:i AND SpCode='S00001'", {{"i", ck}})); }
};

// Picked then changed in the unit cell, typed by code with its unit, or scanned twice by the
// unit's barcode: two of the unit at that unit's price, stock moved by 2 × rate boxes.
TEST_P(LineUnitsTest, EveryEntryPathEveryUnitEveryKind)
{
    enum class Path { Picker, Code, Scan };
    struct UnitCase {
        const char* unit; // empty: the base unit
        int rate;
        const char* barcode;
        const char* purchase;
        const char* sale;
    };
    // Purchase and sale prices for each unit. The pack has no price of its own, so its prices are
    // 6 × the base: 60 and 90. The case uses its own 200 and 300.
    const UnitCase units[] = {{"", 1, "690001", "10", "15"}, {"包", 6, "690006", "60", "90"}, {"箱", 24, "690024", "200", "300"}};
    // Seven kinds × three units × three paths give 63 bills. Each one is saved and audited against
    // the same stock.
    for (const char* code : {"CKJH", "CKTH", "SXCH", "SXTH", "SPRK", "SPCK", "CKDB"}) {
        const BillKind& kind = billKind(QString::fromLatin1(code));
        // Kinds priced from sales expect the unit's sale price; all others expect its purchase
        // price.
        const bool sale = kind.price == PriceSource::Sale;
        for (const UnitCase& u : units) {
            for (Path path : {Path::Picker, Path::Code, Path::Scan}) {
                SCOPED_TRACE(std::string(code) + " " + u.unit + " path " + std::to_string(int(path)));
                const QString unit = QString::fromUtf8(u.unit);
                BillDraft d = draft(kind);
                const auto goods = goodsByCode(db(), "S00001");
                const int i = d.firstEmptyLine();
                if (path == Path::Picker) {
                    ASSERT_TRUE(d.fillGoods(i, {*goods}).isOk());
                    // The base unit comes first, then the units in the order they were saved:
                    // case, then pack.
                    EXPECT_EQ(d.unitChoices(i), (QStringList{QStringLiteral("盒"), QStringLiteral("箱"), QStringLiteral("包")}));
                    ASSERT_TRUE(d.setUnit(i, unit).isOk());
                    d.setCell(i, "SpQty", "2");
                } else if (path == Path::Code) {
                    ASSERT_TRUE(d.fillGoodsInUnit(i, *goods, unit).isOk());
                    d.setCell(i, "SpQty", "2");
                } else {
                    // The same barcode is scanned twice. The second scan adds to the first line,
                    // which brings the quantity to 2 without typing.
                    ASSERT_TRUE(d.scanBarcode(QString::fromLatin1(u.barcode)).isOk());
                    ASSERT_TRUE(d.scanBarcode(QString::fromLatin1(u.barcode)).isOk());
                    EXPECT_EQ(d.lineCount(), 1) << "a repeated scan counts on its own line";
                }
                EXPECT_EQ(d.cell(i, "SpDw"), unit.isEmpty() ? QStringLiteral("盒") : unit);
                EXPECT_EQ(d.cell(i, "SpQty"), "2");
                EXPECT_EQ(*Currency::parse(d.cell(i, "SpPrice")), *Currency::parse(QString::fromLatin1(sale ? u.sale : u.purchase)));
                // The quantity stays in the chosen unit, while baseQty gives it in boxes. For
                // example, 2 cases is 2 × 24 = 48.
                EXPECT_EQ(d.baseQty(i), Currency::fromInt(2 * u.rate));

                const Currency before1 = count(1), before2 = count(2);
                const QString billCode = saveAndAudit(d);
                const auto line = db().firstRow(QStringLiteral("SELECT SpQty, SpMoney FROM %1 WHERE BillCode=:c").arg(kind.lineTable), {{"c", billCode}});
                ASSERT_TRUE(line);
                // The stored line keeps the quantity in base units, 48 for two cases. The money
                // stored is the same as the money shown on the draft.
                EXPECT_EQ(line->money("SpQty"), Currency::fromInt(2 * u.rate));
                EXPECT_EQ(line->money("SpMoney"), *Currency::parse(d.cell(i, "SpMoney")));
                // The posting counts are summed, skipping any posting to InCK. The result is the
                // direction in which warehouse 1 moves. For a kind with a single posting of count
                // -1, two cases take 48 boxes out of warehouse 1.
                int sign = 0;
                for (const StockPosting& p : kind.postings)
                    if (p.warehouseColumn != QLatin1String("InCK")) sign += p.count;
                EXPECT_EQ(count(1) - before1, Currency::fromInt(2 * u.rate) * int64_t(sign));
                // A transfer must also bring the same base quantity into warehouse 2.
                if (kind.family == BillFamily::Transfer) EXPECT_EQ(count(2) - before2, Currency::fromInt(2 * u.rate));

                // Loaded again, the line is as entered.
                BillDraft again(*m_tdm, kind);
                // On reload the stored base quantity is turned back into the unit shown on screen.
                // The 48 reads again as 2 cases.
                again.load(*loadBill(db(), kind, billCode));
                EXPECT_EQ(again.cell(0, "SpDw"), unit.isEmpty() ? QStringLiteral("盒") : unit);
                // The quantity is compared as a number, so the test does not depend on how many
                // decimal places the reloaded text shows.
                EXPECT_EQ(again.cell(0, "SpQty").toDouble(), 2.0);
                EXPECT_EQ(again.baseQty(0), Currency::fromInt(2 * u.rate));
            }
        }
    }
    // After all 63 bills, every stock row must still agree with the audited lines counted in base
    // units.
    EXPECT_TRUE(stockRowsOffAuditedLines(db()).isEmpty());
}

// A pack and a bottle scanned together are two lines; again on the same goods and unit adds one.
TEST_P(LineUnitsTest, PackAndPieceAreTwoLinesAndRepeatedScansCount)
{
    BillDraft d = draft(SXCH);
    for (const char* sn : {"690006", "690001", "690006", "690024", "690001", "690006"}) ASSERT_TRUE(d.scanBarcode(QString::fromLatin1(sn)).isOk());
    EXPECT_EQ(d.cell(0, "SpDw"), QStringLiteral("包"));
    EXPECT_EQ(d.cell(0, "SpQty"), "3");
    EXPECT_EQ(d.cell(1, "SpDw"), QStringLiteral("盒"));
    EXPECT_EQ(d.cell(1, "SpQty"), "2");
    EXPECT_EQ(d.cell(2, "SpDw"), QStringLiteral("箱"));
    EXPECT_EQ(d.cell(2, "SpQty"), "1");
    // The totals are summed in base units: 3 × 6 + 2 × 1 + 1 × 24 = 44.
    EXPECT_EQ(d.totals().qty, Currency::fromInt(18 + 2 + 24));
    // A line cannot take the unit another line of the goods holds, nor a unit of no goods.
    EXPECT_TRUE(d.setUnit(1, QStringLiteral("包")).refused());
    EXPECT_TRUE(d.setUnit(1, QStringLiteral("盒子")).refused());
    EXPECT_TRUE(d.setUnit(2, QString()).refused());
    // The pack's line in bottles: re-priced at the bottle's sale price.
    ASSERT_TRUE(d.setUnit(0, QStringLiteral("箱")).refused());
    BillDraft one = draft(SXCH);
    ASSERT_TRUE(one.scanBarcode("690024").isOk());
    EXPECT_EQ(*Currency::parse(one.cell(0, "SpPrice")), Currency::fromInt(300));
    // Switching the unit also re-prices the line: the case sells at 300, and the base box sells at
    // 15.
    ASSERT_TRUE(one.setUnit(0, QStringLiteral("盒")).isOk());
    EXPECT_EQ(*Currency::parse(one.cell(0, "SpPrice")), Currency::fromInt(15));
    EXPECT_EQ(one.cell(0, "SpDw"), QStringLiteral("盒"));
}

// A unit re-rated or removed after a bill was entered in it does not reach the books.
TEST_P(LineUnitsTest, AUnitChangedSinceEntryRefusesTheSave)
{
    BillDraft d = draft(CKJH);
    // The draft holds one pack, taken at its rate of 6 when it was scanned.
    ASSERT_TRUE(d.scanBarcode("690006").isOk());
    QList<masterdata::GoodsUnit> units{{QStringLiteral("箱"), "24", "690024", "200", "300"}, {QStringLiteral("包"), "12", "", "", ""}};
    // The pack is re-rated to 12 and loses its barcode after the line was entered. The draft now
    // disagrees with the stored units.
    ASSERT_TRUE(masterdata::saveGoodsUnits(db(), "S00001", units, QStringLiteral("张三")).isOk());
    const int bills = db().scalar("SELECT COUNT(*) FROM CKJH").toInt();
    const SaveResult r = saveNewBill(*m_tdm, CKJH, d.toBill());
    // The save is refused as a whole. No bill header is added, and no unit row is written.
    EXPECT_EQ(r.outcome, Outcome::MasterGone);
    EXPECT_EQ(r.refusal.reason, BalanceRefusal::Reason::NoUnit);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CKJH").toInt(), bills);
    // The setup saves no bills, so any row in BillUnit here could only come from the refused save.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM BillUnit").toInt(), 0);
}

// Stocktaking counts typed mixed are kept in base units.
TEST_P(LineUnitsTest, StocktakingCountsInMixedForm)
{
    BillDraft in = draft(CKJH);
    ASSERT_TRUE(in.fillGoodsInUnit(0, *goodsByCode(db(), "S00001"), QStringLiteral("箱")).isOk());
    // Three cases go in, which is 72 boxes in warehouse 1.
    in.setCell(0, "SpQty", "3");
    saveAndAudit(in);
    BillDraft pd = draft(billKind("KCPD"));
    ASSERT_TRUE(pd.fillGoods(pd.firstEmptyLine(), {*goodsByCode(db(), "S00001")}).isOk());
    // A stocktake offers only the base unit, whatever other units the goods have.
    EXPECT_EQ(pd.unitChoices(0), QStringList{QStringLiteral("盒")});
    pd.setCell(0, "SpPDQty", QStringLiteral("2箱3盒"));
    // The typed 2箱3盒 is read as 48 + 3 = 51 and rewritten in base units.
    EXPECT_EQ(pd.cell(0, "SpPDQty"), "51");
    // The difference line is the counted 51 minus the 72 on hand, which is -21.
    EXPECT_EQ(pd.cell(0, "SpQty"), "-21");
    saveAndAudit(pd);
    EXPECT_EQ(count(1), Currency::fromInt(51));
}

// Random bills in random units, saved, audited, cancelled, deleted, transferred and counted:
// stock always equals the audited lines in base units, every figure whole, and both
// rebuilds find nothing to mend.
TEST_P(LineUnitsTest, RandomMixedUnitBillsKeepStockExact)
{
    // A fixed seed makes the 60 random steps the same on every run and on both engines.
    std::mt19937 rng(20261213);
    // Returns a whole number from 0 to n − 1.
    const auto pick = [&rng](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    const QStringList unitNames{QString(), QStringLiteral("包"), QStringLiteral("箱")};
    const char* kinds[] = {"CKJH", "CKTH", "SXCH", "SXTH", "SPRK", "SPCK", "CKDB", "KCPD"};
    QList<std::pair<const BillKind*, QString>> saved;
    for (int step = 0; step < 60; ++step) {
        // The first step always creates a bill, because there is nothing yet to audit, cancel or
        // delete.
        const int action = saved.isEmpty() ? 0 : pick(4);
        if (action == 0) {
            const BillKind& kind = billKind(QString::fromLatin1(kinds[pick(8)]));
            BillDraft d = draft(kind);
            if (kind.family == BillFamily::Stocktake) {
                if (!d.fillGoods(d.firstEmptyLine(), {*goodsByCode(db(), "S00001")}).isOk()) continue; // not yet in this warehouse
                // The count is typed in mixed form, ending in bare boxes. For example, 1箱2包3 is 24
                // + 12 + 3 = 39.
                d.setCell(0, "SpPDQty", QStringLiteral("%1箱%2包%3").arg(pick(3)).arg(pick(4)).arg(pick(6)));
            } else {
                const int lines = 1 + pick(3);
                for (int l = 0; l < lines; ++l) {
                    // Line l takes the l-th unit name: base, pack, then case. A draft refuses two
                    // lines of the same goods in one unit.
                    const QString unit = unitNames[l];
                    ASSERT_TRUE(d.fillGoodsInUnit(l, *goodsByCode(db(), "S00001"), unit).isOk());
                    d.setCell(l, "SpQty", QString::number(1 + pick(9)));
                }
                if (lines == 1 && pick(2)) ASSERT_TRUE(d.fillGoods(d.firstEmptyLine(), {*goodsByCode(db(), "S00002")}).isOk());
            }
            const RuleResult checked = d.check({BillDraft::outOfStockKey("S00001"), BillDraft::outOfStockKey("S00002")});
            ASSERT_TRUE(checked.isOk()) << checked.message.toStdString();
            const SaveResult r = saveNewBill(*m_tdm, kind, d.toBill());
            ASSERT_EQ(r.outcome, Outcome::Done);
            saved << std::pair{&kind, r.billCode};
            // About half of the new bills are audited at once. The rest wait for a later step to
            // audit or delete them.
            if (pick(2)) ASSERT_EQ(auditBill(db(), kind, r.billCode, QStringLiteral("张三")), Outcome::Done);
        } else {
            const auto& [kind, billCode] = saved[pick(int(saved.size()))];
            const Outcome state = auditState(db(), *kind, billCode);
            // Bills deleted in an earlier step stay in the saved list and are skipped here.
            if (state == Outcome::NotFound) continue;
            if (action == 1 && state == Outcome::NotAudited) auditBill(db(), *kind, billCode, QStringLiteral("张三"));
            if (action == 2 && state == Outcome::Audited) cancelAudit(db(), *kind, billCode, QStringLiteral("张三"));
            // Only an unaudited bill is deleted; an audited one must be cancelled in some later
            // step first.
            if (action == 3 && state == Outcome::NotAudited) ASSERT_EQ(deleteBill(db(), *kind, billCode, QStringLiteral("张三")), Outcome::Done);
        }
        // The stock is checked after every step, so a failure names the first step that broke it.
        ASSERT_TRUE(stockRowsOffAuditedLines(db()).isEmpty()) << "step " << step;
    }
    for (const db::Row& r : db().rows("SELECT SpCount, SpCosQty FROM StockInfo")) {
        // The raw fixed-point value divisible by the scale means a whole number of boxes. Every
        // unit rate is whole, so no base quantity should ever have a fraction.
        EXPECT_EQ(r.money("SpCount").raw() % Currency::kScale, 0);
        EXPECT_EQ(r.money("SpCosQty").raw() % Currency::kScale, 0);
    }
    // Rebuilding counts and costs from the audited lines must find every row already right.
    EXPECT_EQ(warehouse::rebuildStockCounts(db(), QStringLiteral("张三")).rowsChanged, 0);
    EXPECT_EQ(warehouse::rebuildStockCost(db(), QStringLiteral("张三")).rowsChanged, 0);
    // No unit row outlives its line.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM BillUnit u WHERE NOT EXISTS (SELECT 1 FROM CKJH_2 l WHERE l.BillCode=u.BillCode AND l.SH=u.SH) "
                          "AND NOT EXISTS (SELECT 1 FROM CKTH_2 l WHERE l.BillCode=u.BillCode AND l.SH=u.SH) "
                          "AND NOT EXISTS (SELECT 1 FROM SXCH_2 l WHERE l.BillCode=u.BillCode AND l.SH=u.SH) "
                          "AND NOT EXISTS (SELECT 1 FROM SXTH_2 l WHERE l.BillCode=u.BillCode AND l.SH=u.SH) "
                          "AND NOT EXISTS (SELECT 1 FROM SPRK_2 l WHERE l.BillCode=u.BillCode AND l.SH=u.SH) "
                          "AND NOT EXISTS (SELECT 1 FROM SPCK_2 l WHERE l.BillCode=u.BillCode AND l.SH=u.SH) "
                          "AND NOT EXISTS (SELECT 1 FROM CKDB_2 l WHERE l.BillCode=u.BillCode AND l.SH=u.SH)")
                  .toInt(),
              0);
}

// The worked example in the engine: 3 cases at 48.00 in, 1 case, 5 packs and 3 bottles out.
TEST_P(LineUnitsTest, TheWorkedExample)
{
    db().exec("INSERT INTO ZlDW (DWName) VALUES ('瓶')");
    // S00002 is switched to a base of 瓶, priced 2 in and 3 out.
    db().exec("UPDATE ZlSpInfo SET SpDw='瓶', SpPrice=2, SpOutPrice=3 WHERE SpCode='S00002'");
    // The case buys at its own 48, which is the same as 24 × 2. The pack has no prices and falls
    // back to its rate times the base.
    QList<masterdata::GoodsUnit> units{{QStringLiteral("箱"), "24", "", "48", ""}, {QStringLiteral("包"), "6", "", "", ""}};
    ASSERT_TRUE(masterdata::saveGoodsUnits(db(), "S00002", units, QStringLiteral("张三")).isOk());
    const auto goods = *goodsByCode(db(), "S00002");
    BillDraft in = draft(CKJH);
    ASSERT_TRUE(in.fillGoodsInUnit(0, goods, QStringLiteral("箱")).isOk());
    in.setCell(0, "SpQty", "3");
    // A JK of 1 leaves the price at 48, so the line comes to 3 × 48 = 144.
    in.setCell(0, "JK", "1");
    EXPECT_EQ(*Currency::parse(in.cell(0, "SpMoney")), Currency::fromInt(144));
    // 72 bottles are now in warehouse 1 at a cost of 144, which is 2 each.
    saveAndAudit(in);
    BillDraft out = draft(SXCH);
    // No quantity is typed for the case, so its line stays at the quantity it was filled with.
    ASSERT_TRUE(out.fillGoodsInUnit(0, goods, QStringLiteral("箱")).isOk());
    ASSERT_TRUE(out.fillGoodsInUnit(1, goods, QStringLiteral("包")).isOk());
    out.setCell(1, "SpQty", "5");
    ASSERT_TRUE(out.fillGoodsInUnit(2, goods, QString()).isOk());
    out.setCell(2, "SpQty", "3");
    saveAndAudit(out);
    const auto row = db().firstRow("SELECT SpCount, SpMoney, SpCosQty FROM StockInfo WHERE StockID=1 AND SpCode='S00002'");
    ASSERT_TRUE(row);
    // 72 − (24 + 5 × 6 + 3) = 72 − 57 = 15 bottles are left.
    EXPECT_EQ(row->money("SpCount"), Currency::fromInt(15));
    // Taking stock out does not change the unit cost: 30 / 15 is still 2.
    EXPECT_EQ(row->money("SpMoney") / row->money("SpCosQty"), Currency::fromInt(2));
    // 15 bottles is 2 packs (12) and 3 bottles. With false as its second argument, the same count
    // gets no mixed text.
    EXPECT_EQ(masterdata::MixedQuantities(db(), true).of("S00002", row->money("SpCount"), QStringLiteral("瓶")), QStringLiteral("2包3瓶"));
    EXPECT_EQ(masterdata::MixedQuantities(db(), false).of("S00002", row->money("SpCount"), QStringLiteral("瓶")), QString());
}

// A set from before units opens, gets the new tables and keeps its bills as they were.
TEST_P(LineUnitsTest, AnOldSetIsUsedUnchanged)
{
    // The bill is saved while the unit tables still exist. It is then left on an account set that
    // looks as if it had none.
    const QString code = save(CKJH, 1, {{"S00002", "3", "10"}});
    db().exec("DROP TABLE BillUnit");
    db().exec("DROP TABLE ZlSpUnit");
    // The recorded schema version is reset to 5. The upgrade then runs the steps that add the two
    // dropped tables.
    db().exec("DELETE FROM SysVersion");
    db().exec("INSERT INTO SysVersion(SchemaVersion) VALUES(5)");
    db::schema::upgradeAccountSet(db());
    EXPECT_EQ(db::schema::recordedSchemaVersion(db()), db::schema::schemaVersion());
    const Bill loaded = toBill(CKJH, *loadBill(db(), CKJH, code));
    EXPECT_EQ(loaded.lines.size(), 1);
    // A bill stored before units carries no unit field and loads with its quantity as stored.
    EXPECT_FALSE(loaded.lines[0].values.contains("UnitName"));
    EXPECT_EQ(loaded.lines[0].money("SpQty"), Currency::fromInt(3));
    ASSERT_EQ(auditBill(db(), CKJH, code, QStringLiteral("张三")), Outcome::Done);
    // Auditing it posts 3 at 10, so the count is 3, the money 30 and the cost quantity 3.
    EXPECT_EQ(stock(1, "S00002"), (Stock{"3.0000", "30.0000", "3.0000"}));
    EXPECT_TRUE(masterdata::goodsUnits(db(), "S00002").isEmpty());
}

// A bill's line grid and window read the unit and order columns only where the bill has
// such lines: other bills show the columns they always had.
TEST_P(LineUnitsTest, LinesWithoutUnitsReadTheColumnsTheyAlwaysHad)
{
    const QString plain = save(CKJH, 1, {{"S00002", "3", "10"}});
    BillDraft d = draft(CKJH);
    ASSERT_TRUE(d.fillGoodsInUnit(0, *goodsByCode(db(), "S00001"), QStringLiteral("箱")).isOk());
    d.setCell(0, "SpQty", "2");
    const QString inCases = saveAndAudit(d);
    // Runs the grid's own line statement for one bill, binding the code as sCode.
    const auto lines = [&](const QString& code) { return db().rows(billLinesSql(db(), CKJH, code), {{"sCode", code}}); };
    const QList<db::Row> before = lines(plain);
    ASSERT_EQ(before.size(), 1);
    // A bill with no units reads exactly as many columns as its stored line row. No unit or order
    // columns are joined in.
    EXPECT_EQ(before[0].record().count(), db().firstRow("SELECT * FROM CKJH_2 WHERE BillCode=:c", {{"c", plain}})->record().count());
    EXPECT_FALSE(before[0].has("UnitName") || before[0].has("OrderCode"));
    const QList<db::Row> cased = lines(inCases);
    ASSERT_EQ(cased.size(), 1);
    // The line entered in cases shows its unit both in the grid and in the loaded bill.
    EXPECT_EQ(cased[0].text("UnitName"), QStringLiteral("箱"));
    EXPECT_EQ(toBill(CKJH, *loadBill(db(), CKJH, inCases)).lines[0].text("UnitName"), QStringLiteral("箱"));
}

// Loading a bill takes its lines as the line grid's statement reads them, field for field,
// and reads a bill with neither units nor orders by its header and one statement more.
TEST_P(LineUnitsTest, LoadingABillReadsItsLinesAsTheGridDoes)
{
    const QString plain = save(CKJH, 1, {{"S00002", "3", "10"}});
    BillDraft d = draft(CKJH);
    ASSERT_TRUE(d.fillGoodsInUnit(0, *goodsByCode(db(), "S00001"), QStringLiteral("箱")).isOk());
    d.setCell(0, "SpQty", "2");
    const QString inCases = saveAndAudit(d);
    for (const QString& code : {plain, inCases}) {
        SCOPED_TRACE(code.toStdString());
        QStringList statements;
        // Every statement run while the bill loads is recorded. The observer is cleared at once,
        // so the grid query below is not counted.
        db().setStatementObserver([&](const QString& sql) { statements << sql; });
        const auto stored = loadBill(db(), CKJH, code);
        db().setStatementObserver({});
        ASSERT_TRUE(stored);
        const QList<db::Row> grid = db().rows(billLinesSql(db(), CKJH, code), {{"sCode", code}});
        ASSERT_EQ(stored->lines.size(), grid.size());
        for (qsizetype i = 0; i < grid.size(); ++i) {
            // The loaded lines must match the grid row for row, field by field and in the same
            // order, so either reader can replace the other.
            ASSERT_EQ(stored->lines[i].count(), grid[i].count());
            for (int f = 0; f < grid[i].count(); ++f) {
                EXPECT_EQ(stored->lines[i].name(f), grid[i].name(f));
                EXPECT_EQ(stored->lines[i].value(f), grid[i].value(f)) << grid[i].name(f).toStdString();
            }
        }
        // A plain bill is read with two statements: the header and one for the lines.
        if (code == plain) EXPECT_EQ(statements.size(), 2) << statements.join('\n').toStdString();
    }
}

// The goods picker's search finds goods by the barcode of a unit, as by their own.
TEST_P(LineUnitsTest, TheGoodsSearchFindsAUnitsBarcode)
{
    QList<masterdata::GoodsUnit> units{{QStringLiteral("箱"), "12", "6912345678901", "", ""}};
    // S00003 gets a case barcode of its own, which the search must reach through its unit.
    ASSERT_TRUE(masterdata::saveGoodsUnits(db(), "S00003", units, QStringLiteral("张三")).isOk());
    // Every goods is given the same SpState before searching, so that state plays no part in which
    // codes come back.
    db().exec(QStringLiteral("UPDATE ZlSpInfo SET SpState='启用'"));
    const auto found = [this](const QString& key) {
        const masterdata::Condition c = masterdata::goodsSearch(key, db().dialect());
        QStringList codes;
        // Builds the search condition for the key and applies it to the picker's selection
        // statement. The matching codes are returned in code order.
        for (const db::Row& r : db().rows(masterdata::goodsSelectionSql() + QStringLiteral(" WHERE ") + c.sql + QStringLiteral(" ORDER BY SpCode"), c.params))
            codes << r.text("SpCode");
        return codes;
    };
    EXPECT_EQ(found("6912345678901"), QStringList{"S00003"});
    // A case barcode of S00001 finds S00001, just as its base barcode does below.
    EXPECT_EQ(found("690024"), QStringList{"S00001"});
    EXPECT_EQ(found("690001"), QStringList{"S00001"});
    EXPECT_EQ(found(QStringLiteral("商品S00002")), QStringList{"S00002"});
}

// Runs every LineUnitsTest on both database engines.
INSTANTIATE_ON_BOTH_ENGINES(LineUnitsTest);

} // namespace
