/*
 * Tests the counter sale flow end to end. ring scans codes into a BillDraft, and checkoutAtCounter
 * stores the sale or return audited with its audited receipts, moves stock and bank balances, and
 * prints a receipt to a fake network printer or a device file; shift reports are checked against
 * those bills. SetUp adds barcoded goods and one weighed goods, four bank accounts mapped to the
 * pay methods, an audited purchase that stocks warehouse 1, and the counter settings, so each test
 * starts with stock and empty accounts. Other cases drive counterTakings and parseScaleCode
 * directly.
 */
#include "FakeReceiptPrinter.h"
#include "TradeFixture.h"

#include "bills/BillDraft.h"
#include "bills/BillPosting.h"
#include "bills/BillStore.h"
#include "bills/counter/CounterCheckout.h"
#include "bills/counter/CounterReceipt.h"
#include "bills/counter/CounterScan.h"
#include "bills/counter/CounterShift.h"
#include "bills/counter/EscPos.h"
#include "bills/counter/ScaleCode.h"
#include "grid/SqlTableModel.h"
#include "queries/SalesReports.h"

#include <QFile>
#include <QTest>

namespace kv::test {

using namespace bills;

namespace {

// Appends the EAN-13 check digit to a 12-digit string: digits weigh 1 and 3 in turn from the
// first, and the check digit brings the sum to a multiple of 10. For 690000000001 the sum is 6 +
// 27 + 3 = 36, so the check digit is 4.
QString ean13(const QString& twelve)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += twelve[i].digitValue() * (i % 2 == 0 ? 1 : 3);
    return twelve + QString::number((10 - sum % 10) % 10);
}

} // namespace

class CounterTest : public TradeTest {
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        // Stops if the base setup skipped or failed, since later steps need its database.
        if (IsSkipped() || HasFatalFailure()) return;
        auto& d = db();
        // Two more packaged goods, cost 10 and selling price 15.
        for (const char* code : {"S00004", "S00005"})
            d.exec("INSERT INTO ZlSpInfo (SpCode, SpName, SpDw, SpPrice, SpOutPrice) VALUES (:c, :n, '盒', 10, 15)",
                   {{"c", code}, {"n", QStringLiteral("商品") + code}});
        // A goods sold by the kilogram, cost 8 and selling price 12, whose code is what the scale
        // labels carry.
        d.exec("INSERT INTO ZlSpInfo (SpCode, SpName, SpDw, SpPrice, SpOutPrice) VALUES ('12345', '散装苹果', '公斤', 8, 12)");
        // Goods S00001 to S00005 get valid EAN-13 barcodes that the scans use.
        for (int i = 1; i <= 5; ++i)
            d.exec("UPDATE ZlSpInfo SET SpSN = :b WHERE SpCode = :c", {{"b", barcode(i)}, {"c", QStringLiteral("S0000%1").arg(i)}});
        // Four accounts with zero balance; the bank helper reads them back by iID 1 to 4.
        for (const char* bank : {"现金柜", "微信收款", "支付宝收款", "刷卡账户"})
            d.exec("INSERT INTO ZlBank (BankName, BankCode, BankMoney) VALUES (:n, 'C', 0)", {{"n", QString::fromUtf8(bank)}});
        // Stocks 50 of each packaged goods and 20 kg of the weighed one; the purchase is audited
        // so the stock exists before any sale.
        const QString bought = save(CKJH, 1, {{"S00001", "50", "10"}, {"S00002", "50", "10"}, {"S00003", "50", "10"},
                                              {"S00004", "50", "10"}, {"S00005", "50", "10"}, {"12345", "20", "8"}});
        ASSERT_EQ(auditBill(d, CKJH, bought, QStringLiteral("张三")), Outcome::Done);
        auto& s = m_tdm->settings;
        s.write(QStringLiteral("CounterCustomer"), QStringLiteral("K00002"));
        s.write(QStringLiteral("CounterCK"), 1);
        // Pay method m settles into account int(m) + 1; the assertions find cash in 1, wechat in 2
        // and card in 4.
        for (PayMethod m : kPayMethods) s.write(CounterSetup::bankKey(m), int(m) + 1);
        s.write(QStringLiteral("CounterShop"), QStringLiteral("好邻居便利店"));
        // Receipts go to the fake printer unless a test writes another address.
        s.write(QStringLiteral("CounterPrinter"), m_printer.address());
        m_tdm->currentOperator = {QStringLiteral("c01"), QStringLiteral("收银甲")};
    }

    static QString barcode(int i) { return ean13(QStringLiteral("69000000000%1").arg(i)); }
    CounterSetup setup() const { return CounterSetup::fromSettings(m_tdm->settings); }
    Currency bank(int id) { return Currency::fromVariant(db().scalar("SELECT BankMoney FROM ZlBank WHERE iID = :i", {{"i", id}})); }
    // The table name is spliced into the SQL, so only the test's own literals may be passed.
    int count(const char* table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))).toInt(); }
    // The day's audited sales as 每日销售报表 totals them.
    Currency daySales()
    {
        const queries::SalesReport* r = queries::salesReport(QStringLiteral("TfrmDaySale"));
        const queries::ReportFilter f{QDate(2015, 3, 12), QDate(2015, 3, 12), queries::AuditChoice::Audited, {}};
        // The report's conditions for 2015-03-12, audited bills only, run through the same model a
        // grid would use.
        const queries::Conditions c = queries::salesConditions(*r, f);
        grid::SqlTableModel model(db());
        model.setColumns(r->sales.columns);
        model.setFilter(c.filter());
        model.open(c.listQuery(r->sales));
        Currency total;
        model.forEachRow([&](const db::Row& row) {
            // Each row's SumMoney is typed as money before it is added, as the grid column would
            // show it.
            total += grid::typedValue(row.value("SumMoney"), grid::ColumnKind::Money).value<Currency>();
            return true;
        });
        return total;
    }
    // Parses a money literal; the dereference assumes the text parses, which the test literals do.
    static Currency m(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

    // A counter bill of the kind with the codes scanned in order.
    std::unique_ptr<BillDraft> ring(const BillKind& kind, const QStringList& scans)
    {
        auto draft = std::make_unique<BillDraft>(*m_tdm, kind);
        // The counter bill takes its defaults from setup(), and each scan must succeed, failures
        // naming the code.
        EXPECT_TRUE(newCounterBill(*draft, setup()).isOk());
        for (const QString& code : scans) EXPECT_TRUE(counterScan(*draft, code, setup().scaleLayout).isOk()) << code.toStdString();
        return draft;
    }

    FakeReceiptPrinter m_printer;
};

TEST_P(CounterTest, FiveGoodsPaidInCashAndWechatPrintReceiptWithDrawerAndPostToBooks)
{
    const int shift = openCounterShift(*m_tdm);
    // Goods 1 scanned twice: one line of two.
    auto draft = ring(SXCH, {barcode(1), barcode(2), barcode(1), barcode(3), barcode(4), barcode(5)});
    ASSERT_EQ(draft->totals().money, m("90"));
    CounterCheckout done;
    // Cash 50 plus wechat 45 pays 95 against 90, so 5 change comes out of the cash.
    const RuleResult r = checkoutAtCounter(*m_tdm, setup(), shift, *draft, {{PayMethod::Cash, m("50")}, {PayMethod::Wechat, m("45")}}, {}, &done);
    ASSERT_TRUE(r.isOk()) << r.message.toStdString();
    EXPECT_EQ(done.printError, QString());
    EXPECT_TRUE(done.printed);
    EXPECT_EQ(done.sale.takings.change, m("5"));

    // An ordinary audited sales-out, settled whole by two audited receipts.
    const auto bill = db().firstRow("SELECT IsSH, BillMoney, GetedMoney, UnitCode, CKid FROM SXCH WHERE BillCode = :c", {{"c", done.sale.billCode}});
    ASSERT_TRUE(bill);
    EXPECT_TRUE(db::toBool(bill->value("IsSH")));
    EXPECT_EQ(bill->money("BillMoney"), m("90"));
    EXPECT_EQ(bill->money("GetedMoney"), m("90"));
    EXPECT_EQ(bill->text("UnitCode"), QStringLiteral("K00002"));
    // Two of goods 1 sold from the stocked 50 leaves 48.
    EXPECT_EQ(stock(1, "S00001").count, "48.0000");
    // The cash account receives 50 − 5 = 45, and wechat its full 45.
    EXPECT_EQ(bank(1), m("45"));
    EXPECT_EQ(bank(2), m("45"));
    EXPECT_EQ(daySales(), m("90"));
    EXPECT_EQ(done.sale.receipts.size(), 2);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SXSK WHERE IsSH = TRUE").toInt(), 2);

    ASSERT_TRUE(m_printer.waitForJobs(1));
    // The job opens with the printer reset followed by the drawer kick, since cash was taken.
    EXPECT_TRUE(m_printer.m_bytes.startsWith(kEscPosReset + kEscPosKick));
    const QStringList lines = printedLines(m_printer.m_bytes);
    // The receipt head: centred shop name and title, bill code, time, cashier, a 32-character
    // rule, then each goods name above its quantity × price line.
    const QStringList expected = {
        QStringLiteral("          好邻居便利店"),
        QStringLiteral("            销售小票"),
        QStringLiteral("单号：") + done.sale.billCode,
        QStringLiteral("时间：2015-03-12 09:30:00"),
        QStringLiteral("收银员：收银甲"),
        QString(32, QLatin1Char('-')),
        QStringLiteral("商品S00001"),
        QStringLiteral("  2 x 15.00                30.00"),
    };
    EXPECT_EQ(lines.mid(0, expected.size()), expected);
    // Totals and payments are right-aligned in the same 32-character width.
    EXPECT_TRUE(lines.contains(QStringLiteral("合计：                     90.00")));
    EXPECT_TRUE(lines.contains(QStringLiteral("现金：                     50.00")));
    EXPECT_TRUE(lines.contains(QStringLiteral("微信：                     45.00")));
    EXPECT_TRUE(lines.contains(QStringLiteral("找零：                      5.00")));

    // The hand-over: expected cash is what cash settled.
    const ShiftReport x = shiftReport(db(), shift);
    EXPECT_EQ(x.sales, 1);
    EXPECT_EQ(x.salesMoney, m("90"));
    // Expected cash is cash taken less change: 50 − 5 = 45.
    EXPECT_EQ(x.expectedCash, m("45"));
    EXPECT_EQ(x.takingsOf(PayMethod::Wechat), m("45"));
}

TEST_P(CounterTest, OnlyCashOpensTheDrawerAndReprintNeverDoes)
{
    const int shift = openCounterShift(*m_tdm);
    CounterCheckout done;
    ASSERT_TRUE(checkoutAtCounter(*m_tdm, setup(), shift, *ring(SXCH, {barcode(1)}), {{PayMethod::Card, m("15")}}, {}, &done).isOk());
    ASSERT_TRUE(m_printer.waitForJobs(1));
    // A card-only sale prints without the drawer kick.
    EXPECT_FALSE(m_printer.m_bytes.contains(kEscPosKick));
    EXPECT_EQ(bank(4), m("15"));

    m_printer.m_bytes.clear();
    // An empty string means the reprint went out; waitForJobs counts jobs since the start, hence
    // 2.
    EXPECT_EQ(reprintLastReceipt(*m_tdm, setup()), QString());
    ASSERT_TRUE(m_printer.waitForJobs(2));
    EXPECT_FALSE(m_printer.m_bytes.contains(kEscPosKick));
    EXPECT_TRUE(printedLines(m_printer.m_bytes).contains(QStringLiteral("单号：") + done.sale.billCode));
}

TEST_P(CounterTest, ARefusedSaleWritesAndPrintsNothing)
{
    // With this setting written, a quantity beyond stock is refused at checkout.
    m_tdm->settings.write(QStringLiteral("IfZeroStock"), 1);
    const int shift = openCounterShift(*m_tdm);
    auto draft = ring(SXCH, {barcode(1), barcode(2)});
    // 51 of goods 1 against stock of 50.
    draft->setCell(0, QStringLiteral("SpQty"), QStringLiteral("51"));
    // Row counts taken before checkout, so the asserts can prove the refusal wrote nothing to any
    // of these tables.
    const int sales = count("SXCH"), receipts = count("SXSK"), counter = count("ZlCounterSale"), logs = count("SysLog");
    CounterCheckout done;
    const RuleResult r = checkoutAtCounter(*m_tdm, setup(), shift, *draft, {{PayMethod::Cash, m("1000")}}, {}, &done);
    ASSERT_TRUE(r.refused());
    EXPECT_TRUE(r.message.contains(QStringLiteral("S00001"))) << r.message.toStdString();
    EXPECT_EQ(count("SXCH"), sales);
    EXPECT_EQ(count("SXSK"), receipts);
    EXPECT_EQ(count("ZlCounterSale"), counter);
    EXPECT_EQ(count("SysLog"), logs);
    EXPECT_EQ(stock(1, "S00001").count, "50.0000");
    EXPECT_EQ(bank(1), Currency());
    // Waits briefly so that any print job sent by mistake would have arrived before the checks.
    QTest::qWait(100);
    EXPECT_EQ(m_printer.m_jobs, 0);
    EXPECT_TRUE(m_printer.m_bytes.isEmpty());
}

TEST_P(CounterTest, APrinterThatRefusesLeavesTheSaleSavedAndSaysSo)
{
    // Binding a port and then closing it gives an address where nothing listens.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    m_tdm->settings.write(QStringLiteral("CounterPrinter"), QStringLiteral("127.0.0.1:%1").arg(port));
    CounterCheckout done;
    const RuleResult r = checkoutAtCounter(*m_tdm, setup(), openCounterShift(*m_tdm), *ring(SXCH, {barcode(3)}), {{PayMethod::Cash, m("20")}}, {}, &done);
    ASSERT_TRUE(r.isOk());
    EXPECT_FALSE(done.printed);
    EXPECT_TRUE(done.printError.contains(QStringLiteral("没有应答"))) << done.printError.toStdString();
    EXPECT_TRUE(db().exists("SELECT 1 FROM SXCH WHERE BillCode = :c AND IsSH = TRUE", {{"c", done.sale.billCode}}));
    // The sale stands despite the print failure: 20 paid in cash less 5 change leaves 15.
    EXPECT_EQ(bank(1), m("15"));
}

TEST_P(CounterTest, AReturnPaysBackFromTheAccountAndCountsInTheShift)
{
    const int shift = openCounterShift(*m_tdm);
    // Sells goods 1 and 2 for 30 in cash.
    ASSERT_TRUE(checkoutAtCounter(*m_tdm, setup(), shift, *ring(SXCH, {barcode(1), barcode(2)}), {{PayMethod::Cash, m("30")}}, {}, nullptr).isOk());
    CounterCheckout back;
    // Returns goods 2 and pays back its 15 in cash.
    const RuleResult r = checkoutAtCounter(*m_tdm, setup(), shift, *ring(SXTH, {barcode(2)}), {{PayMethod::Cash, m("15")}}, {}, &back);
    ASSERT_TRUE(r.isOk()) << r.message.toStdString();
    EXPECT_TRUE(db().exists("SELECT 1 FROM SXTH WHERE BillCode = :c AND IsSH = TRUE AND GetedMoney = 15", {{"c", back.sale.billCode}}));
    // The return puts goods 2 back: 50 − 1 + 1 = 50, and the cash account holds 30 − 15 = 15.
    EXPECT_EQ(stock(1, "S00002").count, "50.0000");
    EXPECT_EQ(bank(1), m("15"));
    ASSERT_TRUE(m_printer.waitForJobs(2));
    EXPECT_TRUE(printedLines(m_printer.lastJob()).contains(QStringLiteral("             退货单")));

    // The refund must be the return's total, with no change.
    EXPECT_TRUE(checkoutAtCounter(*m_tdm, setup(), shift, *ring(SXTH, {barcode(1)}), {{PayMethod::Cash, m("20")}}, {}, nullptr).refused());

    // Z: the shift's figures are those of the day's counter bills; a second close is refused.
    ShiftReport z;
    // Closing with 14 counted against 15 expected gives a cash difference of −1.00.
    ASSERT_TRUE(closeCounterShift(*m_tdm, shift, m("14"), setup(), &z).isOk());
    const Currency sold = Currency::fromVariant(db().scalar("SELECT SUM(BillMoney) FROM SXCH WHERE IsSH = TRUE"));
    const Currency returned = Currency::fromVariant(db().scalar("SELECT SUM(BillMoney) FROM SXTH WHERE IsSH = TRUE"));
    EXPECT_EQ(z.salesMoney, sold);
    EXPECT_EQ(z.returnsMoney, returned);
    // Expected cash is sales less returns, 30 − 15 = 15, and matches the cash account.
    EXPECT_EQ(z.expectedCash, sold - returned);
    EXPECT_EQ(z.expectedCash, bank(1));
    EXPECT_TRUE(shiftReportLines(z, {}, 58).contains(QStringLiteral("现金差额：                 -1.00")));
    EXPECT_TRUE(db().exists("SELECT 1 FROM ZlCounterShift WHERE ID = :i AND CloseTime IS NOT NULL AND CountedCash = 14", {{"i", shift}}));
    // A closed shift cannot be closed again, and the next open starts a new shift.
    EXPECT_TRUE(closeCounterShift(*m_tdm, shift, m("14"), setup(), nullptr).refused());
    EXPECT_NE(openCounterShift(*m_tdm), shift);
}

// A counter sale undone in the lists (receipts cancelled and deleted, then the bill): the
// shift no longer counts it, and the next sale, which takes the freed number, is stored.
TEST_P(CounterTest, ASaleDeletedInTheListsLeavesTheShiftAndFreesItsNumber)
{
    const int shift = openCounterShift(*m_tdm);
    CounterCheckout first;
    ASSERT_TRUE(checkoutAtCounter(*m_tdm, setup(), shift, *ring(SXCH, {barcode(1)}), {{PayMethod::Cash, m("15")}}, {}, &first).isOk());
    const BillKind& receipt = billKind(btSXSK);
    // Receipts must be cancelled and deleted before the bill they settle can be un-audited and
    // deleted.
    for (const QString& code : first.sale.receipts) {
        ASSERT_EQ(cancelAudit(db(), receipt, code, QStringLiteral("张三")), Outcome::Done);
        ASSERT_EQ(deleteBill(db(), receipt, code, QStringLiteral("张三")), Outcome::Done);
    }
    ASSERT_EQ(cancelAudit(db(), SXCH, first.sale.billCode, QStringLiteral("张三")), Outcome::Done);
    ASSERT_EQ(deleteBill(db(), SXCH, first.sale.billCode, QStringLiteral("张三")), Outcome::Done);
    EXPECT_EQ(shiftReport(db(), shift).sales, 0);
    EXPECT_EQ(shiftReport(db(), shift).expectedCash, Currency());

    CounterCheckout second;
    // Barcode 2 scanned twice makes a 30 sale, the only one the shift now counts.
    const RuleResult r = checkoutAtCounter(*m_tdm, setup(), shift, *ring(SXCH, {barcode(2), barcode(2)}), {{PayMethod::Cash, m("30")}}, {}, &second);
    ASSERT_TRUE(r.isOk()) << r.message.toStdString();
    // An account set file numbers from its bills, so the freed number comes again.
    if (engine() == db::Engine::SQLite) EXPECT_EQ(second.sale.billCode, first.sale.billCode);
    const ShiftReport x = shiftReport(db(), shift);
    EXPECT_EQ(x.sales, 1);
    EXPECT_EQ(x.salesMoney, m("30"));
    EXPECT_EQ(x.expectedCash, bank(1));
}

// A printer on a device file (/dev/usb/lp0) is written like a file; one that cannot be
// opened says so.
TEST_P(CounterTest, AReceiptGoesToADeviceFile)
{
    // A plain file stands for the device; it is created first so the checkout can open it for
    // writing.
    const QString device = m_dir.filePath(QStringLiteral("lp0"));
    { QFile f(device); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }
    m_tdm->settings.write(QStringLiteral("CounterPrinter"), device);
    // With 80 mm paper the rule is 48 characters wide, found as the sixth line after the five head
    // lines.
    m_tdm->settings.write(QStringLiteral("CounterPaper"), 80);
    CounterCheckout done;
    ASSERT_TRUE(checkoutAtCounter(*m_tdm, setup(), openCounterShift(*m_tdm), *ring(SXCH, {barcode(4)}), {{PayMethod::Cash, m("15")}}, {}, &done).isOk());
    EXPECT_TRUE(done.printed) << done.printError.toStdString();
    QFile f(device);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = printedLines(f.readAll());
    EXPECT_EQ(lines.value(5), QString(48, QLatin1Char('-')));
    EXPECT_TRUE(lines.contains(QStringLiteral("单号：") + done.sale.billCode));
    // A path whose folder does not exist gives the error text instead of printing.
    EXPECT_TRUE(sendToReceiptPrinter(m_dir.filePath(QStringLiteral("no/such/lp0")), "x").contains(QStringLiteral("无法打开")));
}

TEST_P(CounterTest, PaymentsMustCoverTheTotalAndOnlyCashGivesChange)
{
    // A payment case: whether it is a return, the payments, whether they are accepted, and the
    // change expected when they are.
    struct Case {
        const char* name;
        bool isReturn;
        QList<CounterPayment> payments;
        bool ok;
        const char* change;
    };
    const Currency total = m("90");
    const QList<Case> cases = {
        {"exact card", false, {{PayMethod::Card, m("90")}}, true, "0"},
        {"cash with change", false, {{PayMethod::Cash, m("100")}}, true, "10"},
        {"split with change", false, {{PayMethod::Alipay, m("50")}, {PayMethod::Cash, m("50")}}, true, "10"},
        {"short", false, {{PayMethod::Cash, m("50")}, {PayMethod::Wechat, m("30")}}, false, "0"},
        {"wechat over total", false, {{PayMethod::Wechat, m("100")}}, false, "0"},
        {"negative", false, {{PayMethod::Cash, m("100")}, {PayMethod::Card, m("-10")}}, false, "0"},
        {"return exact", true, {{PayMethod::Cash, m("90")}}, true, "0"},
        {"return over", true, {{PayMethod::Cash, m("100")}}, false, "0"},
    };
    for (const Case& c : cases) {
        CounterTakings t;
        const RuleResult r = counterTakings(setup(), c.isReturn, total, c.payments, &t);
        EXPECT_EQ(r.isOk(), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(t.change, m(c.change)) << c.name;
            Currency applied;
            // After change is taken off, the amounts applied across all methods must add up to the
            // total exactly.
            for (PayMethod p : kPayMethods) applied += t.of(p);
            EXPECT_EQ(applied, total) << c.name;
        }
    }
    // Account 0 leaves Alipay without an account, so a payment by it is refused.
    m_tdm->settings.write(CounterSetup::bankKey(PayMethod::Alipay), 0);
    EXPECT_TRUE(counterTakings(setup(), false, total, {{PayMethod::Alipay, total}}, nullptr).refused());
}

TEST_P(CounterTest, ScaleCodesAddTheWeighedGoods)
{
    // A layout reads the digits after the two-digit prefix: C for goods code, W for weight, P for
    // price, X for a skipped digit.
    struct Case {
        const char* layout;
        QString code;
        const char* goods; // nullptr: not a scale code
        const char* weight;
        const char* price;
    };
    const QList<Case> cases = {
        {"CCCCCWWWWW", ean13("201234501500"), "12345", "1.5", nullptr},
        {"CCCCCPPPPP", ean13("291234501800"), "12345", nullptr, "18"},
        {"XCCCCCWWWW", ean13("230123450250"), "12345", "0.25", nullptr},
        {"CCCCCWWWWW", ean13("691234501500"), nullptr, nullptr, nullptr},             // not a 2x prefix
        {"CCCCCWWWWW", QStringLiteral("2012345015001"), nullptr, nullptr, nullptr},   // wrong check digit
        {"CCCCCWWWPP", ean13("201234501500"), nullptr, nullptr, nullptr},             // weight and price
        {"CCCCCWWWWW", QStringLiteral("20123450150"), nullptr, nullptr, nullptr},     // too short
    };
    for (const Case& c : cases) {
        const auto parsed = parseScaleCode(c.code, QString::fromLatin1(c.layout));
        // A code that is not a scale code gives no value at all, not a partial parse.
        ASSERT_EQ(parsed.has_value(), c.goods != nullptr) << c.layout << " " << c.code.toStdString();
        if (!parsed) continue;
        EXPECT_EQ(parsed->goodsCode, QString::fromLatin1(c.goods));
        EXPECT_EQ(parsed->weight, c.weight ? std::optional(m(c.weight)) : std::nullopt) << c.layout;
        EXPECT_EQ(parsed->price, c.price ? std::optional(m(c.price)) : std::nullopt) << c.layout;
    }

    // Two weighed packs of the same goods make one line of their weight.
    auto draft = ring(SXCH, {ean13("201234501500"), barcode(1), ean13("201234500250")});
    ASSERT_EQ(draft->cell(0, "SpCode"), QStringLiteral("12345"));
    EXPECT_EQ(draft->cell(0, "SpQty"), QStringLiteral("1.75"));
    // 1.75 kg at 12 is 21, plus 15 for goods 1, makes 36.
    EXPECT_EQ(draft->totals().money, m("36"));
    // A price label: 18 yuan at 12 a kilogram is 1.5 kg.
    m_tdm->settings.write(QStringLiteral("ScaleLayout"), QStringLiteral("CCCCCPPPPP"));
    auto priced = ring(SXCH, {ean13("201234501800")});
    EXPECT_EQ(priced->cell(0, "SpQty"), QStringLiteral("1.5"));
    CounterCheckout done;
    ASSERT_TRUE(checkoutAtCounter(*m_tdm, setup(), openCounterShift(*m_tdm), *priced, {{PayMethod::Cash, m("18")}}, {}, &done).isOk());
    // Selling 1.5 kg from the stocked 20 leaves 18.5.
    EXPECT_EQ(stock(1, "12345").count, "18.5000");
}

INSTANTIATE_ON_BOTH_ENGINES(CounterTest);

} // namespace kv::test
