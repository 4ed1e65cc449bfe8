/*
 * Drives the counter window through real key and scanner events on both database engines and
 * checks the bills, account balances, printed receipts and shift reports it leaves. SetUp fills
 * the database with a shop warehouse, a counter customer and a supplier, five barcoded goods and a
 * scale item, and four payment accounts, then buys stock in so sales have goods to take. Each test
 * opens the window with open(), drives it with scan() and key(), and answers the payment dialog
 * through payWith(). payWith must come before the key that opens the dialog because it only arms a
 * handler. Receipts go to a fake printer whose address is stored in the settings.
 */
#include "DbFixture.h"
#include "FakeReceiptPrinter.h"
#include "ModalHelper.h"
#include "ScriptedPrompter.h"

#include "app/AppContext.h"
#include "bills/BillDraft.h"
#include "bills/BillPosting.h"
#include "bills/BillStore.h"
#include "bills/counter/CounterShift.h"
#include "counter/TfrmCounter.h"
#include "counter/TfrmCounterPay.h"
#include "counter/TfrmCounterShifts.h"
#include "session/Tdm.h"

#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLabel>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

using namespace kv;
using namespace kv::ui;
using bills::PayMethod;

namespace {

// Appends the EAN-13 check digit: digits at even positions weigh 1 and at odd positions 3, and the
// check digit brings the sum up to a multiple of ten. For 692000000001 the sum is 6 + 27 + 2 + 3 =
// 38, so the digit is 2. A sum already ending in 0 gives 0 through the outer % 10. Expects at
// least twelve characters.
QString ean13(const QString& twelve)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += twelve[i].digitValue() * (i % 2 == 0 ? 1 : 3);
    return twelve + QString::number((10 - sum % 10) % 10);
}

// A cashier at the counter with five goods on the shelf, a scale item, and a printer.
class CounterWindowTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_tdm->currentOperator = {QStringLiteral("admin"), QStringLiteral("收银甲")};
        auto& d = db();
        d.exec("INSERT INTO ZlCKInfo (CKName) VALUES ('门店')");
        d.exec("INSERT INTO ZlCustom (CusCode, CusName, CusPrice) VALUES ('K00001', '零售散客', 1)");
        d.exec("INSERT INTO ZlCustom (CusCode, CusName, CusPrice) VALUES ('K00002', '供应商', 1)");
        // Goods S1 to S5 sell at 10, 20, 30, 40 and 50, with IMCode SP1 to SP5; every total the
        // tests expect is built from these prices.
        for (int i = 1; i <= 5; ++i)
            d.exec("INSERT INTO ZlSpInfo (SpCode, SpName, SpDw, SpPrice, SpOutPrice, SpSN, IMCode) VALUES (:c, :n, '个', 5, :p, :b, :im)",
                   {{"c", QStringLiteral("S%1").arg(i)}, {"n", QStringLiteral("商品%1").arg(i)}, {"p", 10 * i}, {"b", barcode(i)},
                    {"im", QStringLiteral("SP%1").arg(i)}});
        // The scale item has no barcode of its own and sells at 6 per 公斤; the scale code in the
        // scale test carries its code 00042.
        d.exec("INSERT INTO ZlSpInfo (SpCode, SpName, SpDw, SpPrice, SpOutPrice) VALUES ('00042', '散装大米', '公斤', 3, 6)");
        // The four accounts get ids 1 to 4 in this order, which bank() and the settings below rely
        // on; id 1 is the cash account the tests check for cash.
        for (const char* bank : {"现金柜", "微信收款", "支付宝收款", "刷卡账户"})
            d.exec("INSERT INTO ZlBank (BankName, BankCode, BankMoney) VALUES (:n, 'C', 0)", {{"n", QString::fromUtf8(bank)}});
        // Sales need stock, so it is bought in before any test runs.
        buyStock();
        auto& s = m_tdm->settings;
        s.write(QStringLiteral("CounterCustomer"), QStringLiteral("K00001"));
        s.write(QStringLiteral("CounterCK"), 1);
        // Ties each pay method to account id int(m) + 1, so the first method goes to account 1,
        // the second to 2, and so on.
        for (PayMethod m : bills::kPayMethods) s.write(bills::CounterSetup::bankKey(m), int(m) + 1);
        s.write(QStringLiteral("CounterPrinter"), m_printer.address());
        s.write(QStringLiteral("CounterShop"), QStringLiteral("好邻居"));
    }

    void buyStock()
    {
        // Posts and audits a purchase bill from K00002 into warehouse 1 for 100 of every goods,
        // the scale item included.
        const bills::BillKind& kind = bills::billKind(btCKJH);
        bills::BillDraft draft(*m_tdm, kind);
        draft.newBill();
        draft.setPartner(QStringLiteral("K00002"));
        draft.setWarehouse(QStringLiteral("CKid"), 1);
        draft.setHeader(kind.personColumn, QStringLiteral("采购员"));
        for (const char* code : {"S1", "S2", "S3", "S4", "S5", "00042"}) {
            // Each goods goes on the next empty line of the draft.
            const int line = draft.firstEmptyLine();
            ASSERT_TRUE(draft.fillGoods(line, {*bills::goodsByCode(db(), QString::fromLatin1(code))}).isOk());
            draft.setCell(line, QStringLiteral("SpQty"), QStringLiteral("100"));
        }
        const auto saved = bills::saveNewBill(*m_tdm, kind, draft.toBill());
        ASSERT_EQ(bills::auditBill(db(), kind, saved.billCode, QStringLiteral("收银甲")), bills::Outcome::Done);
    }

    // Only a single-digit i keeps the prefix at twelve digits; barcode(1) is 6920000000012.
    static QString barcode(int i) { return ean13(QStringLiteral("69200000000%1").arg(i)); }
    // Dereferences the parse result, so the text must be a valid amount.
    static Currency m(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }
    // Reads an account balance by id; the ids follow the insertion order in SetUp.
    Currency bank(int id) { return Currency::fromVariant(db().scalar("SELECT BankMoney FROM ZlBank WHERE iID = :i", {{"i", id}})); }

    std::unique_ptr<TfrmCounter> open()
    {
        // The picker given to the window records each keyword it is asked with and always offers
        // goods S3, so a test can check both what was looked up and the line it adds.
        auto w = std::make_unique<TfrmCounter>(*m_tdm, [this](QWidget*, const QString& keyword, int) {
            m_pickerKeywords << keyword;
            return QList<db::Row>{*bills::goodsByCode(db(), QStringLiteral("S3"))};
        });
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    // A scanner: the code in one burst and Enter, sent to whatever has the focus (the
    // grid's row when focus was moved there on purpose).
    void scan(QWidget* w, const QString& code)
    {
        // Without a focused child the keys go to the window itself.
        QWidget* target = w->focusWidget() ? w->focusWidget() : w;
        QTest::keyClicks(target, code);
        QTest::keyClick(target, Qt::Key_Return);
    }
    void key(QWidget* w, Qt::Key k)
    {
        QWidget* target = w->focusWidget() ? w->focusWidget() : w;
        QTest::keyClick(target, k, Qt::NoModifier);
        ++m_keyPresses;
    }
    // The cashier's keys in the payment dialog: what is typed into the focused field, then Enter.
    void payWith(const QList<QString>& fields)
    {
        // Only arms a handler for the next TfrmCounterPay dialog; the key that opens it, F12 in
        // every test, must come after this call.
        test::whenModal<TfrmCounterPay>([this, fields](TfrmCounterPay* d) {
            // The keys go where the dialog has its focus.
            for (int i = 0; i < fields.size(); ++i) {
                if (i > 0) {
                    // Tab moves to the next payment field; in these tests the first field is cash
                    // and the next ones follow the accounts' order.
                    QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
                    ++m_keyPresses;
                }
                // A field is entered selected: typing replaces it, Backspace empties it.
                if (fields[i].isEmpty()) QTest::keyClick(d->focusWidget(), Qt::Key_Backspace);
                else QTest::keyClicks(d->focusWidget(), fields[i]);
                // An empty field counts as its one Backspace, and "300" counts as three presses.
                m_keyPresses += qMax(1, int(fields[i].size()));
            }
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
            ++m_keyPresses;
            // A dialog still shown after Enter has refused the payment: its problem text is kept
            // for the test, and the dialog is rejected so the counter carries on.
            if (d->isVisible()) {
                m_lastProblem = d->lblProblem()->text();
                d->reject();
            }
        });
    }

    // A fixed clock for the whole test, so shift open and hand-over times are known and equal.
    app::ScopedClock m_clock{QDateTime(QDate(2015, 3, 12), QTime(9, 30))};
    test::ScopedScriptedPrompter m_prompter;
    test::FakeReceiptPrinter m_printer;
    QStringList m_pickerKeywords;
    QString m_lastProblem;
    // Counts only presses made through key() and in the payment dialog, not scans.
    int m_keyPresses = 0;
};

// Five goods by scanner, one of them twice and one given a quantity by key, paid in cash
// with change: a dozen keys at most besides the scans.
TEST_P(CounterWindowTest, KeyboardAndScannerSaleWithChange)
{
    auto w = open();
    if (HasFatalFailure()) return;
    // Focus is moved onto the grid to show that scans are caught wherever the focus is.
    w->grid()->setFocusPolicy(Qt::StrongFocus);
    w->grid()->setFocus(); // focus never matters
    // Goods 1 scanned twice becomes one line of quantity 2, so five scans give four lines; column
    // 3 holds the quantity.
    for (int i : {1, 2, 1, 3, 4}) scan(w.get(), barcode(i));
    ASSERT_EQ(w->grid()->rowCount(), 4);
    EXPECT_EQ(w->grid()->item(0, 3)->text(), "2");
    scan(w.get(), barcode(1));
    EXPECT_EQ(w->grid()->currentRow(), 0); // the line scanned again is the current one
    EXPECT_EQ(w->grid()->item(0, 3)->text(), "3");
    // 2 then * sets the current line's quantity to 2, replacing the 3 from the scans.
    key(w.get(), Qt::Key_2);
    QTRY_COMPARE(w->edtInput()->text(), QStringLiteral("2"));
    key(w.get(), Qt::Key_Asterisk);
    EXPECT_EQ(w->grid()->item(0, 3)->text(), "2");
    scan(w.get(), barcode(5));
    ASSERT_EQ(w->grid()->rowCount(), 5);
    EXPECT_EQ(w->grid()->currentRow(), 4);
    // 3 * on the last line: three of goods 5.
    key(w.get(), Qt::Key_3);
    QTRY_COMPARE(w->edtInput()->text(), QStringLiteral("3"));
    key(w.get(), Qt::Key_Asterisk);
    EXPECT_EQ(w->grid()->item(4, 3)->text(), "3");
    EXPECT_EQ(w->lblTotal()->text(), QStringLiteral("合计 260.00")); // 20 + 20 + 30 + 40 + 150
    payWith({QStringLiteral("300")});
    key(w.get(), Qt::Key_F12);
    // Counted here: 2, *, 3 and * are four presses, "300" plus Enter four more, and F12 one, nine
    // in all.
    EXPECT_LE(m_keyPresses, 12);
    EXPECT_EQ(m_prompter.texts(), QStringList());
    const auto sale = db().firstRow("SELECT BillCode, BillMoney, GetedMoney FROM SXCH WHERE IsSH = TRUE");
    ASSERT_TRUE(sale);
    EXPECT_EQ(sale->money("BillMoney"), m("260"));
    EXPECT_EQ(sale->money("GetedMoney"), m("260"));
    // The cash account takes the bill's 260, not the 300 handed over; the 40 goes back as change.
    EXPECT_EQ(bank(1), m("260"));
    EXPECT_TRUE(w->lblLast()->text().contains(QStringLiteral("找零 40.00"))) << w->lblLast()->text().toStdString();
    EXPECT_EQ(w->grid()->rowCount(), 0);
    ASSERT_TRUE(m_printer.waitForJobs(1));
    // A cash payment opens the drawer, so the receipt starts with the reset and kick sequences.
    EXPECT_TRUE(m_printer.m_bytes.startsWith(bills::kEscPosReset + bills::kEscPosKick));
    const QStringList lines = test::printedLines(m_printer.m_bytes);
    EXPECT_TRUE(lines.contains(QStringLiteral("单号：") + sale->text("BillCode")));
    EXPECT_TRUE(lines.contains(QStringLiteral("现金：                    300.00")));
    EXPECT_TRUE(lines.contains(QStringLiteral("找零：                     40.00")));
}

// As a page of the main window: a scan into another part of that window still reaches
// the counter while its page is shown, and none when it is hidden.
TEST_P(CounterWindowTest, AsAPageItCatchesScansAnywhereInItsWindow)
{
    QWidget host;
    auto* layout = new QHBoxLayout(&host);
    auto* elsewhere = new QLineEdit(&host);
    layout->addWidget(elsewhere);
    // Built with an empty picker; the host owns it through the layout.
    auto* w = new TfrmCounter(*m_tdm, {});
    w->setTabbed(nullptr);
    layout->addWidget(w);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    elsewhere->setFocus();
    scan(elsewhere, barcode(2));
    EXPECT_EQ(w->grid()->rowCount(), 1);
    // The scan is taken by the counter, so the line edit stays empty.
    EXPECT_EQ(elsewhere->text(), QString());
    w->hide();
    scan(elsewhere, barcode(3));
    // Once the counter is hidden it takes nothing, and the code stays where it was typed.
    EXPECT_EQ(elsewhere->text(), barcode(3));
    EXPECT_EQ(w->grid()->rowCount(), 1);
}

TEST_P(CounterWindowTest, SplitPaymentGoesToEachAccountWithoutDrawerForNoCash)
{
    auto w = open();
    if (HasFatalFailure()) return;
    scan(w.get(), barcode(2));
    scan(w.get(), barcode(4));
    // Short payments are refused in the dialog, which stays open.
    payWith({QStringLiteral("10"), QStringLiteral("20")});
    key(w.get(), Qt::Key_F12);
    EXPECT_EQ(m_lastProblem, QStringLiteral("付款金额不足，还差 30.00。"));
    EXPECT_FALSE(db().exists("SELECT 1 FROM SXCH"));
    m_lastProblem.clear();
    // The empty first field clears cash, and 20 and 40 go to the second and third accounts.
    payWith({QString(), QStringLiteral("20"), QStringLiteral("40")});
    key(w.get(), Qt::Key_F12);
    EXPECT_EQ(m_lastProblem, QString());
    EXPECT_EQ(m_prompter.texts(), QStringList());
    EXPECT_TRUE(db().exists("SELECT 1 FROM SXCH WHERE IsSH = TRUE AND BillMoney = 60 AND GetedMoney = 60"));
    EXPECT_EQ(bank(1), Currency());
    EXPECT_EQ(bank(2), m("20"));
    EXPECT_EQ(bank(3), m("40"));
    ASSERT_TRUE(m_printer.waitForJobs(1));
    // No cash was paid, so no drawer kick is sent.
    EXPECT_FALSE(m_printer.m_bytes.contains(bills::kEscPosKick));
    const QStringList lines = test::printedLines(m_printer.m_bytes);
    EXPECT_TRUE(lines.contains(QStringLiteral("微信：                     20.00")));
    EXPECT_TRUE(lines.contains(QStringLiteral("支付宝：                   40.00")));
}

TEST_P(CounterWindowTest, ReturnOverTheCounterPaysBackInCash)
{
    auto w = open();
    if (HasFatalFailure()) return;
    scan(w.get(), barcode(1));
    payWith({QStringLiteral("10")});
    key(w.get(), Qt::Key_F12);
    ASSERT_EQ(bank(1), m("10"));
    // F8 switches to return mode; after the return is paid the window is back in sale mode.
    key(w.get(), Qt::Key_F8);
    EXPECT_TRUE(w->isReturn());
    scan(w.get(), barcode(1));
    EXPECT_EQ(w->lblTotal()->text(), QStringLiteral("应退 10.00"));
    payWith({QStringLiteral("10")});
    key(w.get(), Qt::Key_F12);
    EXPECT_EQ(m_prompter.texts(), QStringList());
    EXPECT_TRUE(db().exists("SELECT 1 FROM SXTH WHERE IsSH = TRUE AND BillMoney = 10 AND GetedMoney = 10"));
    // 10 in from the sale and 10 paid back leave the cash account at zero.
    EXPECT_EQ(bank(1), Currency());
    EXPECT_FALSE(w->isReturn());
    ASSERT_TRUE(m_printer.waitForJobs(2));
    EXPECT_TRUE(test::printedLines(m_printer.lastJob()).contains(QStringLiteral("退款合计：                 10.00")));
}

TEST_P(CounterWindowTest, ScaleCodesAndLookUpByPinyinAddLines)
{
    auto w = open();
    if (HasFatalFailure()) return;
    // The twelve digits carry 00042 and 01250; ean13 adds check digit 2 (weighted sum 28), and
    // 1.25 at 6 gives the 7.50 total.
    scan(w.get(), ean13("200004201250")); // 1.25 kg of goods 00042
    ASSERT_EQ(w->grid()->rowCount(), 1);
    EXPECT_EQ(w->grid()->item(0, 1)->text(), QStringLiteral("散装大米"));
    EXPECT_EQ(w->grid()->item(0, 3)->text(), QStringLiteral("1.25"));
    EXPECT_EQ(w->lblTotal()->text(), QStringLiteral("合计 7.50"));
    // Typed text that is no code: the picker with that keyword.
    QInputMethodEvent im;
    im.setCommitString(QStringLiteral("商品"));
    QCoreApplication::sendEvent(w->edtInput(), &im);
    key(w.get(), Qt::Key_Return);
    EXPECT_EQ(m_pickerKeywords, QStringList{QStringLiteral("商品")});
    EXPECT_EQ(w->grid()->rowCount(), 2);
    EXPECT_EQ(w->grid()->item(1, 0)->text(), QStringLiteral("S3"));
    // Delete removes the current line, the S3 the picker just added.
    key(w.get(), Qt::Key_Delete);
    EXPECT_EQ(w->grid()->rowCount(), 1);
}

// The hand-over: the Z report of the shift equals the day's counter bills, expected cash
// the cash they took, and it is printed and kept.
TEST_P(CounterWindowTest, ShiftReportEqualsTheDaysBills)
{
    auto w = open();
    if (HasFatalFailure()) return;
    scan(w.get(), barcode(3));
    scan(w.get(), barcode(5));
    payWith({QStringLiteral("50"), QStringLiteral("30")}); // 50 cash + 30 wechat for 80
    key(w.get(), Qt::Key_F12);
    // S1 costs 10, so paying 20 gives 10 back in change.
    scan(w.get(), barcode(1));
    payWith({QStringLiteral("20")});
    key(w.get(), Qt::Key_F12);
    key(w.get(), Qt::Key_F8);
    scan(w.get(), barcode(1));
    payWith({QStringLiteral("10")});
    key(w.get(), Qt::Key_F12);
    ASSERT_EQ(m_prompter.texts(), QStringList());

    // Sales are 30 + 50 + 10 = 90, and the one return is 10.
    const Currency sold = Currency::fromVariant(db().scalar("SELECT SUM(BillMoney) FROM SXCH WHERE IsSH = TRUE"));
    const Currency returned = Currency::fromVariant(db().scalar("SELECT SUM(BillMoney) FROM SXTH WHERE IsSH = TRUE"));
    EXPECT_EQ(sold, m("90"));
    EXPECT_EQ(returned, m("10"));
    // The answer to the counted-cash question that F10 asks; it matches the expected 50, which is
    // 50 + 10 in cash sales minus the 10 paid back.
    m_prompter.m_inputs.push_back(QStringLiteral("50"));
    key(w.get(), Qt::Key_F10);
    ASSERT_FALSE(m_prompter.m_messages.isEmpty());
    const QStringList report = m_prompter.lastText().split(QLatin1Char('\n'));
    EXPECT_TRUE(report.contains(QStringLiteral("销售 2 笔：                90.00"))) << m_prompter.lastText().toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("退货 1 笔：                10.00")));
    EXPECT_TRUE(report.contains(QStringLiteral("微信收款：                 30.00")));
    EXPECT_TRUE(report.contains(QStringLiteral("应有现金：                 50.00")));
    EXPECT_EQ(bank(1), m("50"));
    EXPECT_TRUE(db().exists("SELECT 1 FROM ZlCounterShift WHERE CloseTime IS NOT NULL AND ExpectedCash = 50 AND CountedCash = 50"));
    // Three receipts and the shift report make four print jobs.
    ASSERT_TRUE(m_printer.waitForJobs(4));
    EXPECT_TRUE(test::printedLines(m_printer.lastJob()).contains(QStringLiteral("应有现金：                 50.00")));
}

// F7 lists the past shifts with their takings; the chosen one shows the report kept at
// its hand-over.
TEST_P(CounterWindowTest, PastShiftsListTheirTakingsAndShowTheKeptReport)
{
    auto w = open();
    if (HasFatalFailure()) return;
    scan(w.get(), barcode(1));
    payWith({QStringLiteral("10")});
    key(w.get(), Qt::Key_F12);
    // Cash counted as 9 for a shift that took 10 in cash, so the first row shows a difference of
    // -1.00.
    m_prompter.m_inputs.push_back(QStringLiteral("9"));
    key(w.get(), Qt::Key_F10);
    scan(w.get(), barcode(2));
    // The second shift pays all 20 to the second account with cash cleared, so its expected cash
    // is 0.
    payWith({QString(), QStringLiteral("20")});
    key(w.get(), Qt::Key_F12);
    m_prompter.m_inputs.push_back(QStringLiteral("0"));
    key(w.get(), Qt::Key_F10);
    QList<int> ids;
    QStringList kept;
    for (const db::Row& r : db().rows("SELECT ID, ShiftReport FROM ZlCounterShift WHERE CloseTime IS NOT NULL ORDER BY ID")) {
        ids << r.integer("ID");
        kept << r.value("ShiftReport").toString();
    }
    ASSERT_EQ(ids.size(), 2);

    bool seen = false;
    // The handler is armed before F7 opens the shifts dialog.
    test::whenModal<TfrmCounterShifts>([&](TfrmCounterShifts* d) {
        seen = true;
        QTableWidget* g = d->grid();
        // Finds a cell by its column title, so the check does not depend on column order; a
        // missing column fails the test and yields an empty string.
        const auto cell = [g](int row, const QString& title) {
            for (int c = 0; c < g->columnCount(); ++c)
                if (g->horizontalHeaderItem(c)->text() == title) return g->item(row, c) ? g->item(row, c)->text() : QString();
            ADD_FAILURE() << "no column " << title.toStdString();
            return QString();
        };
        ASSERT_EQ(d->shiftIds(), ids);
        const struct {
            int row;
            const char *sales, *cash, *wechat, *expected, *counted, *short_;
        } rows[] = {{0, "10.00", "10.00", "0.00", "10.00", "9.00", "-1.00"}, {1, "20.00", "0.00", "20.00", "0.00", "0.00", "0.00"}};
        for (const auto& r : rows) {
            SCOPED_TRACE(r.row);
            EXPECT_EQ(cell(r.row, QStringLiteral("班次")), QString::number(ids[r.row]));
            EXPECT_EQ(cell(r.row, QStringLiteral("收银员")), QStringLiteral("收银甲"));
            // Both times show the fixed clock, since no time passes between opening and handing
            // over.
            EXPECT_EQ(cell(r.row, QStringLiteral("开班时间")), QStringLiteral("2015-03-12 09:30"));
            EXPECT_EQ(cell(r.row, QStringLiteral("交班时间")), QStringLiteral("2015-03-12 09:30"));
            EXPECT_EQ(cell(r.row, QStringLiteral("销售笔数")), QStringLiteral("1"));
            EXPECT_EQ(cell(r.row, QStringLiteral("销售金额")), QString::fromLatin1(r.sales));
            EXPECT_EQ(cell(r.row, QStringLiteral("现金收款")), QString::fromLatin1(r.cash));
            EXPECT_EQ(cell(r.row, QStringLiteral("微信收款")), QString::fromLatin1(r.wechat));
            EXPECT_EQ(cell(r.row, QStringLiteral("应有现金")), QString::fromLatin1(r.expected));
            EXPECT_EQ(cell(r.row, QStringLiteral("实点现金")), QString::fromLatin1(r.counted));
            EXPECT_EQ(cell(r.row, QStringLiteral("现金差额")), QString::fromLatin1(r.short_));
        }
        // The latest shift comes chosen; the one above it shows its own kept report.
        EXPECT_EQ(g->currentRow(), 1);
        EXPECT_EQ(d->memReport()->toPlainText(), kept[1]);
        QTest::keyClick(g, Qt::Key_Up);
        EXPECT_EQ(g->currentRow(), 0);
        EXPECT_EQ(d->memReport()->toPlainText(), kept[0]);
        EXPECT_TRUE(kept[0].contains(QStringLiteral("班次：%1").arg(ids[0])));
        EXPECT_TRUE(kept[0].contains(QStringLiteral("实点现金：                  9.00")));
        // A period without shifts lists none and shows no report.
        d->edtFrom()->setDate(QDate(2015, 3, 13));
        d->edtTo()->setDate(QDate(2015, 3, 13));
        EXPECT_EQ(g->rowCount(), 0);
        EXPECT_EQ(d->memReport()->toPlainText(), QString());
        // Esc closes the dialog, so no modal window is left when F7 returns.
        QTest::keyClick(g, Qt::Key_Escape);
    });
    key(w.get(), Qt::Key_F7);
    EXPECT_TRUE(seen) << m_prompter.texts().join('|').toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

INSTANTIATE_ON_BOTH_ENGINES(CounterWindowTest);

} // namespace
