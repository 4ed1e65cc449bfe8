#include "TradeFixture.h"

#include "bills/BillDraft.h"
#include "bills/BillPosting.h"
#include "bills/BillStore.h"
#include "session/Tdm.h"

#include <functional>

using namespace kv;
using namespace kv::bills;

namespace {

// Every kind through the one engine: a bill entered through the draft's rules, saved,
// audited (stock and balances move), then cancelled (everything is back).
class BillEngineTest : public test::TradeTest {
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_tdm->settings.write(QStringLiteral("DefaultEmp"), QStringLiteral("王五"));
        auto& d = db();
        d.exec("INSERT INTO ZlEmployee (EmpCode, EmpName) VALUES ('E001', '王五')");
        // Warehouse 1 keeps 10 of S00001 at a cost price of 8.
        d.exec("INSERT INTO StockInfo (StockID, SpCode, SpName, SpCount, SpMoney, SpCosQty) VALUES (1, 'S00001', 'x', 10, 80, 10)");
        d.exec("INSERT INTO ZlBank (BankName, BankCode, BankMoney) VALUES ('工行', '6222', 1000)");
        d.exec("INSERT INTO ZlInOutType (ClassName) VALUES ('赠品')");
        d.exec("UPDATE ZlCustom SET YsMoney = 100, YfMoney = 200");
        // Audited documents a receipt and a payment settle.
        d.exec("INSERT INTO SXCH (BillCode, UnitCode, BillMoney, NotGetMoney, GetedMoney, IsSH, IsOver) "
               "VALUES ('SX.20150301-00001', 'K00002', 100, 0, 0, TRUE, FALSE)");
        d.exec("INSERT INTO CKJH (BillCode, UnitCode, BillMoney, NotGetMoney, GetedMoney, IsSH, IsOver) "
               "VALUES ('JH.20150301-00001', 'K00001', 200, 0, 0, TRUE, FALSE)");
        d.exec("INSERT INTO ZlInitMoney (BillCode, BillType, UnitCode, BillMoney, GetedMoney, IsSH) "
               "VALUES ('YF.20150301-00001', 2, 'K00001', 30, 0, TRUE)");
    }

    // A scalar read as a 4-decimal text ("" for no row).
    QString probe(const QString& sql)
    {
        const QVariant v = db().scalar(sql);
        return v.isNull() ? QString() : Currency::fromVariant(v).toSqlText();
    }
};

QString stockOf(int ck, const char* code, const char* column)
{
    return QStringLiteral("SELECT %1 FROM StockInfo WHERE StockID=%2 AND SpCode='%3'").arg(QString::fromLatin1(column)).arg(ck).arg(QString::fromLatin1(code));
}

struct KindCase {
    const char* kind;
    std::function<void(BillDraft&)> enter;
    QList<std::pair<QString, const char*>> afterAudit; // probe → value after the audit
};

void goodsLine(BillDraft& d, const char* code, const QString& column = {}, const char* value = nullptr)
{
    const int i = d.firstEmptyLine();
    ASSERT_FALSE(d.fillGoods(i, {*goodsByCode(d.tdm().con(), QString::fromLatin1(code))}));
    if (value) d.setCell(i, column, QString::fromLatin1(value));
}

void documentLine(BillDraft& d, const char* code, const char* type, const char* amount)
{
    const int i = d.firstEmptyLine();
    d.setCell(i, QStringLiteral("BusBillCode"), QString::fromLatin1(code));
    d.setCell(i, QStringLiteral("BillType"), QString::fromUtf8(type));
    d.setCell(i, QStringLiteral("ThisGet"), QString::fromLatin1(amount));
}

TEST_P(BillEngineTest, EveryKindPostsOnAuditAndTakesItBackOnCancel)
{
    const QString bank = QStringLiteral("SELECT BankMoney FROM ZlBank");
    const auto partner = [](const char* code, const char* column) {
        return QStringLiteral("SELECT %1 FROM ZlCustom WHERE CusCode='%2'").arg(QString::fromLatin1(column), QString::fromLatin1(code));
    };
    const auto geted = [](const char* table, const char* code) {
        return QStringLiteral("SELECT GetedMoney FROM %1 WHERE BillCode='%2'").arg(QString::fromLatin1(table), QString::fromLatin1(code));
    };
    const KindCase cases[] = {
        // 2 at 10 × 0.9 = 18 comes in at its amount.
        {"CKJH", [](BillDraft& d) { d.setPartner("K00001"); goodsLine(d, "S00001", "SpQty", "2"); },
         {{stockOf(1, "S00001", "SpCount"), "12.0000"}, {stockOf(1, "S00001", "SpMoney"), "98.0000"}, {stockOf(1, "S00001", "SpCosQty"), "12.0000"}}},
        {"CKTH", [](BillDraft& d) { d.setPartner("K00001"); goodsLine(d, "S00001", "SpQty", "2"); },
         {{stockOf(1, "S00001", "SpCount"), "8.0000"}, {stockOf(1, "S00001", "SpMoney"), "62.0000"}, {stockOf(1, "S00001", "SpCosQty"), "8.0000"}}},
        {"SXCH", [](BillDraft& d) { d.setPartner("K00002"); goodsLine(d, "S00001", "SpQty", "3"); },
         {{stockOf(1, "S00001", "SpCount"), "7.0000"}, {stockOf(1, "S00001", "SpMoney"), "80.0000"}}},
        {"SXTH", [](BillDraft& d) { d.setPartner("K00002"); goodsLine(d, "S00001", "SpQty", "3"); },
         {{stockOf(1, "S00001", "SpCount"), "13.0000"}, {stockOf(1, "S00001", "SpCosQty"), "10.0000"}}},
        {"SPRK",
         [](BillDraft& d) {
             d.setHeader("InOutType", QStringLiteral("赠品"));
             goodsLine(d, "S00002", "SpQty", "4");
             d.setCell(0, "SpPrice", "2.5");
         },
         {{stockOf(1, "S00002", "SpCount"), "4.0000"}, {stockOf(1, "S00002", "SpMoney"), "10.0000"}, {stockOf(1, "S00002", "SpCosQty"), "4.0000"}}},
        {"SPCK", [](BillDraft& d) { d.setHeader("InOutType", QStringLiteral("赠品")); goodsLine(d, "S00001"); },
         {{stockOf(1, "S00001", "SpCount"), "9.0000"}, {stockOf(1, "S00001", "SpMoney"), "80.0000"}}},
        // 5 leave warehouse 1 as a plain outflow and reach warehouse 2 at 5 × 10.
        {"CKDB",
         [](BillDraft& d) {
             d.setWarehouse("OutCK", 1, QStringLiteral("总仓"));
             d.setWarehouse("InCK", 2, QStringLiteral("门店"));
             goodsLine(d, "S00001", "SpQty", "5");
         },
         {{stockOf(1, "S00001", "SpCount"), "5.0000"}, {stockOf(1, "S00001", "SpMoney"), "80.0000"},
          {stockOf(2, "S00001", "SpCount"), "5.0000"}, {stockOf(2, "S00001", "SpMoney"), "50.0000"}, {stockOf(2, "S00001", "SpCosQty"), "5.0000"}}},
        // Book 10, counted 8: the difference -2 posts.
        {"KCPD", [](BillDraft& d) { goodsLine(d, "S00001", "SpPDQty", "8"); },
         {{stockOf(1, "S00001", "SpCount"), "8.0000"}, {stockOf(1, "S00001", "SpMoney"), "80.0000"}}},
        {"SXSK",
         [](BillDraft& d) {
             d.setPartner("K00002");
             d.setHeader("BankID", 1);
             documentLine(d, "SX.20150301-00001", "销售出货单", "60");
         },
         {{bank, "1060.0000"}, {geted("SXCH", "SX.20150301-00001"), "60.0000"}, {partner("K00002", "YsMoney"), "100.0000"}}},
        // Settled from the advance balance: the partner's balance pays, the bank does not move.
        {"SXSK",
         [](BillDraft& d) {
             d.setPartner("K00002");
             d.setHeader("BankID", 1);
             d.setHeader("IFYS", true);
             documentLine(d, "SX.20150301-00001", "销售出货单", "60");
         },
         {{bank, "1000.0000"}, {geted("SXCH", "SX.20150301-00001"), "60.0000"}, {partner("K00002", "YsMoney"), "40.0000"}}},
        {"JHFK",
         [](BillDraft& d) {
             d.setPartner("K00001");
             d.setHeader("BankID", 1);
             documentLine(d, "JH.20150301-00001", "采购入库单", "50");
             documentLine(d, "YF.20150301-00001", "期初应付款", "30");
         },
         {{bank, "920.0000"}, {geted("CKJH", "JH.20150301-00001"), "50.0000"}, {geted("ZlInitMoney", "YF.20150301-00001"), "30.0000"}}},
        {"SRDJ",
         [](BillDraft& d) {
             d.setHeader("BankID", 1);
             d.setCell(0, "FeeName", QStringLiteral("房租"));
             d.setCell(0, "FeeMoney", "300");
         },
         {{bank, "1300.0000"}}},
        {"ZCDJ",
         [](BillDraft& d) {
             d.setHeader("BankID", 1);
             d.setCell(0, "FeeName", QStringLiteral("运费"));
             d.setCell(0, "FeeMoney", "120");
         },
         {{bank, "880.0000"}}},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        const BillKind& kind = billKind(QString::fromLatin1(c.kind));
        QList<QString> before;
        for (const auto& [sql, value] : c.afterAudit) before << probe(sql);

        BillDraft d(*m_tdm, kind);
        d.newBill();
        d.setHeader(kind.personColumn, QStringLiteral("王五"));
        if (!kind.warehouseColumn.isEmpty() && kind.family != BillFamily::Transfer) d.setWarehouse(kind.warehouseColumn, 1);
        c.enter(d);
        if (HasFatalFailure()) return;
        const RuleResult checked = d.check({QStringLiteral("outOfStock:S00001")});
        ASSERT_TRUE(checked.isOk()) << checked.message.toStdString();
        const QString code = saveNewBill(*m_tdm, kind, d.toBill()).billCode;
        ASSERT_TRUE(code.startsWith(kind.prefix));

        ASSERT_EQ(auditBill(db(), kind, code, QStringLiteral("张三")), Outcome::Done);
        for (const auto& [sql, value] : c.afterAudit) EXPECT_EQ(probe(sql), QString::fromLatin1(value)) << sql.toStdString();
        EXPECT_TRUE(db().exists("SELECT iID FROM SysLog WHERE sUserName=:u AND sNote=:n",
                                {{"u", QStringLiteral("张三")}, {"n", QStringLiteral("审核%1 %2").arg(kind.name, code)}}));

        ASSERT_EQ(cancelAudit(db(), kind, code, QStringLiteral("张三")), Outcome::Done);
        for (int i = 0; i < c.afterAudit.size(); ++i) {
            // A row the audit created stays, with zeros.
            const QString now = probe(c.afterAudit[i].first);
            EXPECT_TRUE(now == before[i] || (before[i].isEmpty() && Currency::fromVariant(now).isZero())) << c.afterAudit[i].first.toStdString();
        }
        ASSERT_EQ(deleteBill(db(), kind, code, QStringLiteral("张三")), Outcome::Done);
    }
}

// One price rule per kind, whichever way a line gets its goods: picked in the dialog (or
// found by a keyword, which only filters the same dialog) or scanned; with IfCosPrice the
// stock-in kinds take the cost price of the bill's own warehouse, never 0.
TEST_P(BillEngineTest, OnePriceRuleForPickedAndScannedGoods)
{
    struct Case {
        const char* kind;
        const char* withoutCost; // IfCosPrice 0
        const char* withCost;    // IfCosPrice 1 (cost price in warehouse 1 is 8)
    };
    const Case cases[] = {{"CKJH", "10", "8"}, {"CKTH", "10", "10"}, {"SXCH", "15", "15"}, {"SXTH", "15", "15"},
                          {"SPRK", "10", "8"}, {"SPCK", "10", "10"}, {"CKDB", "10", "8"}};
    for (bool cost : {false, true}) {
        m_tdm->settings.write(QStringLiteral("IfCosPrice"), cost ? 1 : 0);
        for (const Case& c : cases) {
            for (bool scanned : {false, true}) {
                SCOPED_TRACE(std::string(c.kind) + (cost ? " cost" : "") + (scanned ? " scanned" : " picked"));
                const BillKind& kind = billKind(QString::fromLatin1(c.kind));
                BillDraft d(*m_tdm, kind, 50);
                d.newBill();
                d.setWarehouse(kind.warehouseColumn, 1);
                const db::Row goods = goodsByBarcode(db(), QStringLiteral("6901")).value(0, *goodsByCode(db(), QStringLiteral("S00001")));
                ASSERT_FALSE(scanned ? d.scanGoods(goods) : d.fillGoods(0, {goods}));
                EXPECT_EQ(d.cell(0, QStringLiteral("SpPrice")), QString::fromLatin1(cost ? c.withCost : c.withoutCost));
            }
        }
    }
}

// The settings file serves every account set: a default handler or warehouse that this
// set does not have is not proposed on a new bill.
TEST_P(BillEngineTest, DefaultsOfAnotherAccountSetAreNotProposed)
{
    const BillKind& kind = billKind("SXCH");
    BillDraft d(*m_tdm, kind);
    d.newBill();
    EXPECT_EQ(d.headerText(kind.personColumn), QStringLiteral("王五"));
    m_tdm->settings.write(QStringLiteral("DefaultEmp"), QStringLiteral("别家的人"));
    m_tdm->settings.write(QStringLiteral("DefaultCK"), QStringLiteral("别家的仓"));
    d.newBill();
    EXPECT_EQ(d.headerText(kind.personColumn), QString());
    EXPECT_EQ(d.warehouse(), 0);
}

TEST_P(BillEngineTest, TheDraftRefusesInTheWindowsOrder)
{
    BillDraft d(*m_tdm, billKind("CKDB"), 50);
    d.newBill();
    d.setHeader("DBMan", QString());
    EXPECT_EQ(d.check().message, "请选择经手人。");
    d.setHeader("DBMan", QStringLiteral("王五"));
    d.setWarehouse("OutCK", 0);
    EXPECT_EQ(d.check().message, "请选择调入的仓库。");
    d.setWarehouse("InCK", 1);
    EXPECT_EQ(d.check().message, "请选择调出的仓库。");
    d.setWarehouse("OutCK", 1);
    EXPECT_EQ(d.check().message, "调出与调入仓库相同，不能执行操作，请重新选择。");
    d.setWarehouse("OutCK", 2);
    EXPECT_EQ(d.check().message, "表格中的商品资料填写不完整。如数量,单价等");
    ASSERT_FALSE(d.fillGoods(0, {*goodsByCode(db(), "S00001")}));
    EXPECT_TRUE(d.check().isOk());

    // A number that is not a number is never stored as 0.
    for (const char* typed : {"1.2.3", "-", "abc"}) {
        d.setCell(0, "SpQty", QString::fromLatin1(typed));
        const RuleResult r = d.check();
        EXPECT_EQ(r.message, "表格中的商品资料填写不完整。如数量,单价等") << typed;
        EXPECT_EQ(r.field, "SpQty");
        EXPECT_EQ(r.line, 0);
    }
    // The same goods twice refuses the whole choice.
    d.setCell(0, "SpQty", "1");
    EXPECT_EQ(d.fillGoods(1, {*goodsByCode(db(), "S00002"), *goodsByCode(db(), "S00001")}).message,
              "表格中已存在相同编码的货品信息，请重新选择。编码：S00001");
    EXPECT_EQ(d.cell(1, "SpCode"), "");
}

// With NoOutStock each line above an existing stock row is asked about, once answered it
// is not asked again; goods without a row in the warehouse are not asked about.
TEST_P(BillEngineTest, OutOfStockIsAQuestionPerLine)
{
    m_tdm->settings.write(QStringLiteral("NoOutStock"), 1);
    BillDraft d(*m_tdm, billKind("SXCH"), 50);
    d.newBill();
    d.setWarehouse("CKid", 1);
    d.setPartner("K00002");
    ASSERT_FALSE(d.fillGoods(0, {*goodsByCode(db(), "S00003")}));
    d.setCell(0, "SpQty", "99");
    ASSERT_FALSE(d.fillGoods(1, {*goodsByCode(db(), "S00001")}));
    d.setCell(1, "SpQty", "11");
    const RuleResult asked = d.check();
    ASSERT_TRUE(asked.asks());
    EXPECT_EQ(asked.message, "商品【S00001】的当前出库数量大于该商品的库存数量，是否继续保存该单据？");
    EXPECT_EQ(asked.line, 1);
    EXPECT_TRUE(d.check({asked.key}).isOk());
    d.setCell(1, "SpQty", "10");
    EXPECT_TRUE(d.check().isOk());
    // Purchase-in lines are never asked about.
    BillDraft in(*m_tdm, billKind("CKJH"), 50);
    in.newBill();
    in.setWarehouse("CKid", 1);
    in.setPartner("K00001");
    ASSERT_FALSE(in.fillGoods(0, {*goodsByCode(db(), "S00001")}));
    in.setCell(0, "SpQty", "-50");
    EXPECT_TRUE(in.check().isOk());
}

TEST_P(BillEngineTest, StocktakingCountsOnlyGoodsTheWarehouseKeeps)
{
    BillDraft d(*m_tdm, billKind("KCPD"), 50);
    d.newBill();
    d.setWarehouse("CKid", 1);
    EXPECT_EQ(d.fillGoods(0, {*goodsByCode(db(), "S00002")}).message, "该仓库下没有此商品存在。");
    ASSERT_FALSE(d.fillGoods(0, {*goodsByCode(db(), "S00001")}));
    EXPECT_EQ(d.cell(0, "SpSysQty"), "10");
    d.setCell(0, "SpPDQty", "8");
    EXPECT_EQ(d.cell(0, "SpQty"), "-2");
    // Chosen again on its own line: refused too.
    EXPECT_EQ(d.fillGoods(0, {*goodsByCode(db(), "S00001")}).message, "表格中已存在相同编码的货品信息，请重新选择。编码：S00001");
}

// Stopped goods reach no bill, whichever way they are named: picked, scanned (the command
// line and imports fill lines the same way), on every goods kind.
TEST_P(BillEngineTest, StoppedGoodsReachNoBill)
{
    db().exec("UPDATE ZlSpInfo SET SpState = '停用', SpSN = '6902' WHERE SpCode = 'S00001'");
    const db::Row stopped = *goodsByCode(db(), "S00001");
    for (const char* code : {"CKJH", "CKTH", "SXCH", "SXTH", "SPRK", "SPCK", "CKDB", "KCPD"}) {
        for (bool scanned : {false, true}) {
            SCOPED_TRACE(std::string(code) + (scanned ? " scanned" : " picked"));
            const BillKind& kind = billKind(QString::fromLatin1(code));
            BillDraft d(*m_tdm, kind, 50);
            d.newBill();
            d.setWarehouse(kind.warehouseColumn, 1);
            const RuleResult r = scanned ? d.scanGoods(goodsByBarcode(db(), "6902").value(0)) : d.fillGoods(0, {stopped});
            EXPECT_EQ(r.message, "商品【S00001】已停用，不能在业务单据中使用。");
            EXPECT_EQ(d.cell(0, "SpCode"), "");
        }
    }
}

// What is counted on the shelf cannot be below nothing.
TEST_P(BillEngineTest, ANegativeCountIsRefused)
{
    BillDraft d(*m_tdm, billKind("KCPD"), 50);
    d.newBill();
    d.setWarehouse("CKid", 1);
    ASSERT_FALSE(d.fillGoods(0, {*goodsByCode(db(), "S00001")}));
    for (const auto& [counted, refused] : {std::pair{"-5", true}, {"-0.0001", true}, {"0", false}, {"12", false}}) {
        d.setCell(0, "SpPDQty", QString::fromLatin1(counted));
        const RuleResult r = d.check();
        EXPECT_EQ(r.message, refused ? "实际库存不能小于零。" : "") << counted;
        if (refused) EXPECT_EQ(r.field, "SpPDQty");
    }
}

// Numbers beyond the range, typed or following from the others, are refused naming their
// cell instead of being saved wrapped or reported as missing.
TEST_P(BillEngineTest, NumbersBeyondTheRangeAreRefusedNamingTheirCell)
{
    const QString range = currencyRangeText();
    struct Case {
        const char* name;
        QList<std::pair<const char*, const char*>> line0, line1; // cell → typed text
        const char* field;
        int line;
    };
    const Case cases[] = {
        {"product", {{"SpQty", "100000000"}, {"SpPrice", "100000000"}}, {}, "SpMoney", 0},
        {"typed quantity", {{"SpQty", "100000000000"}}, {}, "SpQty", 0},
        {"full-width price", {{"SpPrice", "１００００００００００００"}}, {}, "SpPrice", 0},
        {"negative product", {{"SpQty", "-100000000"}, {"SpPrice", "100000000"}}, {}, "SpMoney", 0},
        {"second line", {}, {{"SpQty", "10000000"}, {"SpPrice", "100000"}}, "SpMoney", 1},
        {"total", {{"SpQty", "1"}, {"SpPrice", "60000000000"}}, {{"SpQty", "1"}, {"SpPrice", "60000000000"}}, "SpMoney", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BillDraft d(*m_tdm, billKind("CKJH"), 50);
        d.newBill();
        d.setWarehouse("CKid", 1);
        d.setPartner("K00001");
        ASSERT_FALSE(d.fillGoods(0, {*goodsByCode(db(), "S00001")}));
        ASSERT_FALSE(d.fillGoods(1, {*goodsByCode(db(), "S00002")}));
        for (const auto& [cell, text] : c.line0) d.setCell(0, QString::fromLatin1(cell), QString::fromUtf8(text));
        for (const auto& [cell, text] : c.line1) d.setCell(1, QString::fromLatin1(cell), QString::fromUtf8(text));
        const RuleResult r = d.check();
        EXPECT_TRUE(r.refused());
        EXPECT_EQ(r.message, range);
        EXPECT_EQ(r.field, QString::fromLatin1(c.field));
        EXPECT_EQ(r.line, c.line);
        EXPECT_TRUE(d.totals().inRange == (c.line >= 0));
    }
}

// Typed header and line texts are held to their columns (PostgreSQL refuses what SQLite
// would keep) and to one line; a scan into a full grid changes no line.
TEST_P(BillEngineTest, TextsFitTheirColumnsAndAFullGridKeepsItsLines)
{
    struct Case { const char* name; std::function<void(BillDraft&)> change; const char* field; int line; };
    const Case cases[] = {
        {"note of 256 on a purchase", [](BillDraft& d) { d.setHeader("JhNote", QString(256, QChar(0x6C34))); }, "JhNote", -1},
        {"line break in a header text", [](BillDraft& d) { d.setHeader("UnitMan", QStringLiteral("张三\nDBType=929")); }, "UnitMan", -1},
        {"line text too long", [](BillDraft& d) { d.setCell(0, "SpKg", QString(300, QLatin1Char('x'))); }, "SpKg", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BillDraft d(*m_tdm, billKind("CKJH"), 2);
        d.newBill();
        d.setWarehouse("CKid", 1);
        d.setPartner("K00001");
        ASSERT_FALSE(d.fillGoods(0, {*goodsByCode(db(), "S00001")}));
        ASSERT_TRUE(d.check().isOk());
        c.change(d);
        const RuleResult r = d.check();
        EXPECT_TRUE(r.refused());
        EXPECT_EQ(r.field, QString::fromLatin1(c.field));
        EXPECT_EQ(r.line, c.line);
    }
    BillDraft full(*m_tdm, billKind("CKJH"), 2);
    full.newBill();
    full.setWarehouse("CKid", 1);
    ASSERT_FALSE(full.fillGoods(0, {*goodsByCode(db(), "S00001")}));
    ASSERT_FALSE(full.fillGoods(1, {*goodsByCode(db(), "S00002")}));
    EXPECT_TRUE(full.scanGoods(*goodsByCode(db(), "S00003")).refused());
    EXPECT_EQ(full.cell(0, "SpCode"), "S00001");
    EXPECT_EQ(full.cell(1, "SpCode"), "S00002");
}

// Stock values up to the range read back exactly on both engines (SQLite holds them as
// doubles); a posting that would take a running total beyond it is refused and changes nothing.
TEST_P(BillEngineTest, RunningTotalsStayExactUpToTheRangeAndNoFurther)
{
    const QString money = stockOf(2, "S00002", "SpMoney");
    const auto post = [&](const char* price) {
        const QString code = save(CKJH, 2, {{"S00002", "1", price}});
        return auditBill(db(), CKJH, code, QStringLiteral("张三"));
    };
    ASSERT_EQ(post("28375356696.34"), Outcome::Done);
    ASSERT_EQ(post("4282899022.78"), Outcome::Done);
    EXPECT_EQ(probe(money), "32658255719.1200");
    ASSERT_EQ(post("67341744280.87"), Outcome::Done);
    EXPECT_EQ(probe(money), "99999999999.9900");
    EXPECT_EQ(post("0.01"), Outcome::OutOfRange);
    EXPECT_EQ(probe(money), "99999999999.9900");
    EXPECT_EQ(probe(stockOf(2, "S00002", "SpCount")), "3.0000");
    // A row of the bill's goods in a warehouse it does not touch, beyond the range however
    // it got there, refuses the posting as well.
    ASSERT_EQ(post("-99999999999.99"), Outcome::Done);
    db().exec("INSERT INTO StockInfo (StockID, SpCode, SpName, SpCount, SpMoney, SpCosQty) VALUES (1, 'S00002', 'x', 0, 100000000000, 0) "
              "ON CONFLICT (StockID, SpCode) DO UPDATE SET SpMoney = excluded.SpMoney");
    EXPECT_EQ(post("1"), Outcome::OutOfRange);
    EXPECT_EQ(probe(money), "0.0000");
    // Values the range does not hold never reach a table, whichever path binds them.
    EXPECT_THROW(db().exec("UPDATE StockInfo SET SpMoney=:m", {{"m", QVariant::fromValue(Currency::fromRaw(Currency::kMaxRaw + 1))}}),
                 db::DbError);
}

INSTANTIATE_ON_BOTH_ENGINES(BillEngineTest);

} // namespace
