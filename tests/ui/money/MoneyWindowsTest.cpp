/*
 * Drives the receipt, payment, expense, income, advance, opening-balance and bank windows by
 * keyboard and mouse and checks the figures written to the database. SetUp seeds one bank account,
 * a customer, a supplier, a fee item, an employee and three audited, unpaid bills, then fills
 * BillServices with stubs. The partner, employee and fee pickers return fixed text, the partner
 * taken from m_partnerChoice, while choosing documents runs the real openDocuments query. Each
 * test builds a window over m_tdm and these services, calls prepareAdd before show, and answers
 * questions through m_prompter's scripted yes/no list.
 */
#include "DbFixture.h"
#include "KeyTyping.h"
#include "ModalHelper.h"
#include "ScriptedPrompter.h"

#include "app/AppContext.h"
#include "bills/BillStore.h"
#include "session/Tdm.h"
#include "money/AdvanceBills.h"
#include "money/BankWindows.h"
#include "money/MoneyRecordWindows.h"
#include "money/MoneyWindows.h"
#include "money/OpenDocuments.h"
#include "money/TfrmMoneyBills.h"
#include "money/TfrmSelectBill.h"
#include "widgets/DataGrid.h"
#include "widgets/ToolBar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace kv;
using namespace kv::ui;

namespace {

// A clerk's keyboard at the money windows: a customer who bought on credit pays.
class MoneyWindowsTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_tdm->currentOperator = {QStringLiteral("admin"), QStringLiteral("张三")};
        // The default handler that the receipt window is expected to fill in.
        m_tdm->settings.write(QStringLiteral("DefaultEmp"), QStringLiteral("王五"));
        auto& d = db();
        // BankMoney starts at 0 beside an opening amount of 1000; the balance checks below count
        // from these.
        d.exec("INSERT INTO ZlBank (BankName, BankCode, BankMoney, BankInitMoney) VALUES ('工商银行', '6222-01', 0, 1000)");
        d.exec("INSERT INTO ZlCustom (CusCode, CusName, YsMoney, YfMoney) VALUES ('K00001', '甲客户', 0, 0)");
        d.exec("INSERT INTO ZlCustom (CusCode, CusName, YsMoney, YfMoney) VALUES ('K00002', '乙供应商', 0, 0)");
        d.exec("INSERT INTO ZlFeeClass (FeeName) VALUES ('房租')");
        d.exec("INSERT INTO ZlEmployee (EmpCode, EmpName) VALUES ('E00001', '王五')");
        // Two sales bills of 1000 and 500 for the customer and a purchase bill of 800 for the
        // supplier, all audited and nothing settled yet.
        for (const auto& [table, code, partner, amount] :
             {std::tuple{"SXCH", "SX.20150301-00001", "K00001", 1000}, {"SXCH", "SX.20150302-00001", "K00001", 500},
              {"CKJH", "JH.20150301-00001", "K00002", 800}})
            d.exec(QStringLiteral("INSERT INTO %1 (BillCode, dDate, UnitCode, TheUnit, BillMoney, NotGetMoney, GetedMoney, IsSH) "
                                  "VALUES (:c, :d, :u, '单位', :m, 0, 0, TRUE)")
                       .arg(QString::fromLatin1(table)),
                   {{"c", code}, {"d", QDate(2015, 3, 1)}, {"u", partner}, {"m", amount}});
        // Returns whatever m_partnerChoice holds when called; an empty choice stands for a picker
        // left with Esc.
        m_services.partner = [this](QWidget*) { return m_partnerChoice; };
        m_services.employee = [](QWidget*) { return QStringLiteral("王五"); };
        m_services.fee = [](QWidget*) { return QStringLiteral("房租"); };
        // Lists open documents of the kind and partner asked, leaving out the except code passed
        // in.
        m_services.documents = [this](QWidget*, bool sales, const QString& partner, const QString& except) {
            return money::openDocuments(db(), {sales, partner, {}, {}, except});
        };
    }

    // Types into the focused widget and, with enter, ends with Enter, which moves the window on.
    static void type(const QString& text, bool enter = true) { test::typeIntoFocus(text, enter); }
    void show(QWidget& w)
    {
        w.show();
        w.activateWindow();
        // A failed assertion only leaves this helper, so callers check HasFatalFailure after it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    void shot(QWidget* w, const QString& name)
    {
        const QString dir = qEnvironmentVariable("KV_SCREENSHOT_DIR");
        // Pictures are taken only when KV_SCREENSHOT_DIR is set.
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        // Pending events run before the grab, so the picture holds the latest paint.
        QCoreApplication::processEvents();
        w->grab().save(QDir(dir).filePath(name + ".png"));
    }
    // Reads one value and formats it as Currency text, such as 600 for a settled amount.
    QString money(const QString& sql) { return Currency::fromVariant(db().scalar(sql)).toString(); }
    void chooseBank(QComboBox* box)
    {
        // The popup is opened and closed before the first account is set.
        box->showPopup();
        box->hidePopup();
        box->setCurrentIndex(0);
    }

    app::ScopedClock m_clock{QDateTime(QDate(2015, 3, 12), QTime(9, 30))};
    test::ScopedScriptedPrompter m_prompter;
    BillServices m_services;
    QString m_partnerChoice = QStringLiteral("K00001)甲客户");
};

// A receipt typed by keyboard: the customer, the account, both open sales bills from
// "单据选择", one of them settled in part; saved and audited in one go.
TEST_P(MoneyWindowsTest, ReceiptTypedByKeyboardSettlesTheChosenDocuments)
{
    TfrmSXSKBill w(*m_tdm, m_services);
    w.prepareAdd();
    show(w);
    if (HasFatalFailure()) return;
    EXPECT_EQ(w.windowTitle(), "新建收款单");
    EXPECT_EQ(w.edtEmp()->text(), "王五");

    // "..." without a customer is refused with the receipt's message.
    w.action("mmAddSp")->trigger();
    EXPECT_EQ(m_prompter.lastText(), "请选择待收款的客户名称。");

    w.edtCustom()->setFocus();
    // Enter on the empty customer box calls the partner service.
    QTest::keyClick(w.edtCustom(), Qt::Key_Return);
    EXPECT_EQ(w.edtCustom()->text(), "K00001)甲客户");
    chooseBank(w.cbbBank());
    w.edtRemark()->setFocus();
    // Enter after the remark moves focus into the grid at column 1.
    type(QStringLiteral("收货款"));
    EXPECT_EQ(w.strGrid()->currentColumn(), 1);
    w.action("mmAddSp")->trigger();
    // Both sales bills of K00001 are listed; column 7 holds the first bill's open 1000.
    EXPECT_EQ(w.cell(1, 1), "SX.20150301-00001");
    EXPECT_EQ(w.cell(1, 2), "销售出货单");
    EXPECT_EQ(w.cell(2, 1), "SX.20150302-00001");
    EXPECT_EQ(w.cell(1, 7), "1000.00");
    // The editor of the first line's amount is open: part of the first bill is paid.
    type("600");
    type(QStringLiteral("部分"));
    EXPECT_EQ(w.edtTotal()->text(), "1100.00");
    shot(&w, "entry_SXSK");

    // Marking a document already on the receipt for another line is refused.
    w.strGrid()->setCurrentCell(2, 1);
    w.action("mmAddSp")->trigger();
    EXPECT_TRUE(m_prompter.lastText().startsWith("表格中已存在相同业务单据信息，请重新选择。单号："));

    m_prompter.clear();
    // The one scripted yes answers the question at save, so the receipt is saved and audited.
    m_prompter.m_yesNo = {true};
    w.btnSave()->click();
    EXPECT_EQ(m_prompter.lastText(), "单据信息已审核入账成功。");
    // Each bill's settled amount grows by its line, and the bank balance by the total: 0 + 1100.
    EXPECT_EQ(money("SELECT GetedMoney FROM SXCH WHERE BillCode='SX.20150301-00001'"), "600");
    EXPECT_EQ(money("SELECT GetedMoney FROM SXCH WHERE BillCode='SX.20150302-00001'"), "500");
    EXPECT_EQ(money("SELECT BankMoney FROM ZlBank"), "1100");
    const auto stored = bills::loadBill(db(), bills::billKind("SXSK"), "SK.20150312-00001");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->lines[0].text("GetNote"), QStringLiteral("部分"));

    // The list shows it, and its cancel puts every figure back.
    TfrmSXSK list(*m_tdm, m_services);
    list.resize(1000, 500);
    show(list);
    shot(&list, "list_SXSK");
    // Its lines beside the sales bills as they stand now: the first one settled in part.
    const auto line = [&](int row, const char* column) { return Currency::fromVariant(list.detailModel()->value(row, column)).toString(); };
    ASSERT_EQ(list.detailModel()->rowCount(), 2);
    EXPECT_EQ(list.detailModel()->value(0, "BusBillCode").toString(), "SX.20150301-00001");
    EXPECT_EQ(line(0, "YMoney"), "1000");
    EXPECT_EQ(line(0, "GetedMoney"), "600");
    // The open amount is 1000 - 600 = 400; the second bill's 500 - 500 leaves 0.
    EXPECT_EQ(line(0, "NoPay"), "400");
    EXPECT_EQ(line(0, "ThisGet"), "600");
    EXPECT_EQ(line(1, "NoPay"), "0");
    // Cancelling asks once; the yes lets the audit be undone.
    m_prompter.m_yesNo = {true};
    list.CancelRecord();
    EXPECT_EQ(m_prompter.lastText(), "单据去审已成功。");
    // The first bill is unsettled again, and the bank balance and the bill's settled amount are
    // back to 0.
    EXPECT_EQ(line(0, "GetedMoney"), "0");
    EXPECT_EQ(line(0, "NoPay"), "1000");
    EXPECT_EQ(money("SELECT BankMoney FROM ZlBank"), "0");
    EXPECT_EQ(money("SELECT GetedMoney FROM SXCH WHERE BillCode='SX.20150301-00001'"), "0");
}

// Another customer clears the lines after asking; an amount beyond what is open is
// refused at the audit, naming the document, and nothing moves.
// Enter from the date walks through every field a receipt needs, the partner and the
// account included; a picker left with Esc keeps the partner chosen before.
TEST_P(MoneyWindowsTest, EnterWalksTheReceiptThroughPartnerAndAccount)
{
    TfrmSXSKBill w(*m_tdm, m_services);
    w.prepareAdd();
    show(w);
    if (HasFatalFailure()) return;
    // Presses Enter on whichever widget holds focus.
    const auto enter = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); };
    w.dDate()->setFocus();
    enter();
    EXPECT_EQ(QApplication::focusWidget(), w.edtEmp());
    enter(); // the default handler is there: on
    ASSERT_EQ(QApplication::focusWidget(), w.edtCustom());
    enter(); // empty: the partner picker, then on
    EXPECT_EQ(w.edtCustom()->text(), "K00001)甲客户");
    ASSERT_EQ(QApplication::focusWidget(), w.cbbBank());
    enter(); // no account yet: its list opens
    EXPECT_TRUE(w.cbbBank()->view()->isVisible());
    w.cbbBank()->hidePopup();
    w.cbbBank()->setCurrentIndex(0);
    enter();
    EXPECT_EQ(QApplication::focusWidget(), w.chkAdvance());
    enter();
    EXPECT_EQ(QApplication::focusWidget(), w.edtRemark());
    type(QStringLiteral("收货款"));
    EXPECT_TRUE(w.strGrid()->hasFocus());
    EXPECT_EQ(w.strGrid()->currentColumn(), 1);

    // An empty choice is what the stub returns for a picker left with Esc.
    m_partnerChoice.clear(); // the picker is left with Esc
    // The customer box's first action reopens the partner picker.
    w.edtCustom()->actions().value(0)->trigger();
    EXPECT_EQ(w.edtCustom()->text(), "K00001)甲客户");
    // The draft still holds K00001, and no message was shown.
    EXPECT_EQ(std::as_const(w).draft().partner().code, "K00001");
    EXPECT_TRUE(m_prompter.m_messages.isEmpty());
}

// "单据选择" by keyboard and mouse: only the documents marked (Space or a click) are
// handed back, in the order marked; moving through the rows and Tab mark nothing.
TEST_P(MoneyWindowsTest, OnlyTheDocumentsMarkedAreChosen)
{
    const QString first = "SX.20150301-00001", second = "SX.20150302-00001";
    struct Case {
        const char* how;
        std::function<void(TfrmSelectBill&)> keys;
        QStringList chosen;
        QStringList tips;
    };
    // The row holding a bill code in column 1, or -1 when none does.
    const auto rowOf = [](TfrmSelectBill& d, const QString& code) {
        for (int r = 0; r < d.grid()->rowCount(); ++r)
            if (d.grid()->item(r, 1)->text() == code) return r;
        return -1;
    };
    const auto click = [](TfrmSelectBill& d, int row) {
        QTableWidget* g = d.grid();
        // Clicks the centre of the row's column 3 cell.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(row, 3)).center());
    };
    const Case cases[] = {
        {"Space marks; Tab leaves the grid without marking",
         [&](TfrmSelectBill& d) {
             d.grid()->setCurrentCell(rowOf(d, second), 1);
             QTest::keyClick(d.grid(), Qt::Key_Space);
             // Twice the column count of Tabs leaves the grid even when each Tab moves one cell;
             // focus is then put back and Enter pressed on the unmarked first bill.
             for (int i = 0; i < 2 * d.grid()->columnCount(); ++i) QTest::keyClick(d.grid(), Qt::Key_Tab);
             d.grid()->setFocus();
             d.grid()->setCurrentCell(rowOf(d, first), 1);
             QTest::keyClick(d.grid(), Qt::Key_Return);
         },
         {second}, {}},
        {"clicks mark in their order; a second click takes the mark away",
         [&](TfrmSelectBill& d) {
             click(d, rowOf(d, second));
             click(d, rowOf(d, first));
             QTest::keyClick(d.grid(), Qt::Key_Space); // the first again: unmarked
             // Space again marks the first bill after the second, so the order handed back is
             // second, then first.
             QTest::keyClick(d.grid(), Qt::Key_Space);
             QTest::keyClick(d.grid(), Qt::Key_Return);
         },
         {second, first}, {}},
        {"nothing marked: Enter asks for a mark",
         [&](TfrmSelectBill& d) {
             QTest::keyClick(d.grid(), Qt::Key_Return);
             EXPECT_TRUE(d.isVisible());
             d.btnOk()->setFocus();
             QTest::keyClick(d.btnOk(), Qt::Key_Return);
             EXPECT_TRUE(d.isVisible());
             d.grid()->setFocus();
             // Down on the grid moves to the row that Space then marks; the case expects the
             // second bill.
             QTest::keyClick(d.grid(), Qt::Key_Down);
             QTest::keyClick(d.grid(), Qt::Key_Space);
             d.btnOk()->setFocus();
             QTest::keyClick(d.btnOk(), Qt::Key_Return);
         },
         {second}, {"请用空格键或鼠标单击标记要结算的单据。", "请用空格键或鼠标单击标记要结算的单据。"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        m_prompter.clear();
        // Runs the case's keys once the picker shows, then closes it if no key did.
        test::whenModal<TfrmSelectBill>([&](TfrmSelectBill* d) {
            EXPECT_TRUE(d->grid()->hasFocus());
            ASSERT_EQ(d->grid()->rowCount(), 2);
            c.keys(*d);
            if (d->isVisible()) d->close();
        });
        QStringList chosen;
        // Sales documents of K00001, their codes read in the order returned.
        for (const db::Row& r : TfrmSelectBill::select(*m_tdm, nullptr, true, "K00001")) chosen << r.text("BillCode");
        EXPECT_EQ(chosen, c.chosen);
        // The prompts must match exactly: none for the first two cases, two refusals for the
        // third.
        EXPECT_EQ(m_prompter.texts(), c.tips);
    }
}

TEST_P(MoneyWindowsTest, PartnerChangeAndOverSettlementInTheWindow)
{
    TfrmSXSKBill w(*m_tdm, m_services);
    w.prepareAdd();
    show(w);
    if (HasFatalFailure()) return;
    w.choosePartner(m_partnerChoice);
    chooseBank(w.cbbBank());
    w.strGrid()->setCurrentCell(0, 1);
    w.action("mmAddSp")->trigger();
    // 1200 on a bill of 1000 goes beyond what is open.
    type("1200");
    // Declining the partner change keeps the customer and the lines.
    m_prompter.m_yesNo = {false};
    w.choosePartner(QStringLiteral("K00002)乙供应商"));
    EXPECT_EQ(m_prompter.lastText(), "更换往来单位将清空表格中已选择的业务单据，是否继续？");
    EXPECT_EQ(w.edtCustom()->text(), "K00001)甲客户");
    EXPECT_EQ(w.cell(1, 1), "SX.20150301-00001");

    m_prompter.m_yesNo = {true};
    // The save answers yes; the audit then refuses the over-settlement, naming the bill, and
    // reports the failure, and the bank and the bill stay at 0.
    w.btnSave()->click();
    EXPECT_EQ(m_prompter.texts().mid(m_prompter.texts().size() - 2),
              QStringList({"业务单据【SX.20150301-00001】的已结金额将超出其应结金额，不能结算。", "单据审核失败，请关闭该窗口，刷新后重试。"}));
    EXPECT_EQ(money("SELECT BankMoney FROM ZlBank"), "0");
    EXPECT_EQ(money("SELECT GetedMoney FROM SXCH WHERE BillCode='SX.20150301-00001'"), "0");

    TfrmSXSKBill other(*m_tdm, m_services);
    other.prepareAdd();
    show(other);
    other.choosePartner(m_partnerChoice);
    other.strGrid()->setCurrentCell(0, 1);
    other.action("mmAddSp")->trigger();
    m_prompter.m_yesNo = {true};
    // Accepting the change clears the lines and the total.
    other.choosePartner(QStringLiteral("K00002)乙供应商"));
    EXPECT_EQ(other.cell(1, 1), "");
    EXPECT_EQ(other.edtTotal()->text(), "0.00");
}

// An expense typed by keyboard; the payment, income, selection, advance, opening-balance,
// bank balance and ledger windows shown with their data (screenshots of each).
TEST_P(MoneyWindowsTest, EveryMoneyWindowShowsItsData)
{
    {
        TfrmZCDJBill w(*m_tdm, m_services);
        w.prepareAdd();
        show(w);
        if (HasFatalFailure()) return;
        EXPECT_EQ(w.windowTitle(), "新建支出单据");
        chooseBank(w.cbbBank());
        w.edtRemark()->setFocus();
        // Enter after the remark moves on; 门店 goes into the next field.
        type(QStringLiteral("三月房租"));
        type(QStringLiteral("门店"));
        w.action("mmAddSp")->trigger();
        EXPECT_EQ(w.cell(1, 1), QStringLiteral("房租"));
        type("300");
        EXPECT_EQ(w.edtBillMoney()->text(), "300.00");
        shot(&w, "entry_ZCDJ");
        m_prompter.m_yesNo = {true};
        w.btnSave()->click();
        EXPECT_EQ(m_prompter.lastText(), "单据信息已审核入账成功。");
        // The bank balance starts at 0 in this test, so the expense leaves -300.
        EXPECT_EQ(money("SELECT BankMoney FROM ZlBank"), "-300");
    }
    {
        TfrmSRDJBill w(*m_tdm, m_services);
        w.prepareAdd();
        show(w);
        chooseBank(w.cbbBank());
        w.strGrid()->setCurrentCell(0, 1);
        // A line with no amount: saving is refused.
        w.action("mmAddSp")->trigger();
        m_prompter.clear();
        w.btnSave()->click();
        EXPECT_EQ(m_prompter.lastText(), "本次发生的单据金额为0,请正确填好本次金额。");
        shot(&w, "entry_SRDJ");
    }
    {
        // The supplier for the purchase payment, whose listed documents are purchase bills.
        m_partnerChoice = QStringLiteral("K00002)乙供应商");
        TfrmJHFKBill w(*m_tdm, m_services);
        w.prepareAdd();
        show(w);
        EXPECT_EQ(w.windowTitle(), "新建采购付款单");
        w.choosePartner(m_partnerChoice);
        chooseBank(w.cbbBank());
        w.strGrid()->setCurrentCell(0, 1);
        w.action("mmAddSp")->trigger();
        EXPECT_EQ(w.cell(1, 2), "采购入库单");
        shot(&w, "entry_JHFK");
    }
    {
        TfrmSelectBill dlg(*m_tdm);
        // OUT with K00001 lists the customer's two sales bills.
        dlg.m_type = "OUT";
        dlg.m_partner = "K00001";
        dlg.resize(1000, 360);
        dlg.show();
        dlg.search();
        EXPECT_EQ(dlg.grid()->rowCount(), 2);
        shot(&dlg, "select_bill");
        dlg.close();
    }
    m_partnerChoice = QStringLiteral("K00001)甲客户");
    TfrmYsYfMoney advances(*m_tdm, m_services);
    advances.resize(1000, 400);
    show(advances);
    // An advance receipt entered, saved and audited in its dialog.
    test::whenModal<TfrmYsYfMoneyBill>([&](TfrmYsYfMoneyBill* dlg) {
        chooseBank(dlg->cbbBank());
        dlg->edtCustom()->setFocus();
        QTest::keyClick(dlg->edtCustom(), Qt::Key_Return);
        dlg->edtEmp()->setFocus();
        QTest::keyClick(dlg->edtEmp(), Qt::Key_Return);
        dlg->edtMoney()->setFocus();
        QTest::keyClicks(dlg->edtMoney(), "500");
        shot(dlg, "dialog_YsYfMoneyBill");
        dlg->btnSave()->click();
        dlg->btnSh()->click();
        dlg->close();
    });
    advances.AddRecord();
    EXPECT_EQ(m_prompter.lastText(), "单据审核成功,本单已生效！");
    // The advance of 500 raises the customer's YsMoney from 0, and the bank balance from -300 to
    // 200.
    EXPECT_EQ(money("SELECT YsMoney FROM ZlCustom WHERE CusCode='K00001'"), "500");
    EXPECT_EQ(advances.model()->rowCount(), 1);
    shot(&advances, "list_YsYfMoney");
    TfrmRfMoney payments(*m_tdm, m_services);
    payments.resize(1000, 400);
    show(payments);
    shot(&payments, "list_RfMoney");

    QString firstCode, nextCode, nextPartner;
    TfrmYsMoney openings(*m_tdm, m_services);
    openings.resize(1000, 400);
    show(openings);
    // Queued for the opening-balance dialog that AddRecord opens below.
    test::whenModal<TfrmEditInitMoney>([&](TfrmEditInitMoney* dlg) {
        dlg->edtCustom()->setFocus();
        QTest::keyClick(dlg->edtCustom(), Qt::Key_Return);
        dlg->edtEmp()->setFocus();
        QTest::keyClick(dlg->edtEmp(), Qt::Key_Return);
        dlg->edtMoney()->setFocus();
        QTest::keyClicks(dlg->edtMoney(), "80");
        shot(dlg, "dialog_EditInitMoney");
        firstCode = dlg->edtCode()->text();
        dlg->btnSave()->click();
        // Ready for the next partner at once: a new code, the fields empty.
        nextCode = dlg->edtCode()->text();
        nextPartner = dlg->edtCustom()->text();
        dlg->close();
    });
    openings.AddRecord();
    EXPECT_EQ(m_prompter.lastText(), "保存成功，可继续录入下笔记录。");
    EXPECT_EQ(openings.model()->rowCount(), 1);
    EXPECT_TRUE(firstCode.startsWith("YS.")) << firstCode.toStdString();
    EXPECT_TRUE(nextCode.startsWith("YS.")) << nextCode.toStdString();
    EXPECT_NE(nextCode, firstCode);
    EXPECT_EQ(nextPartner, "");
    // Exactly one stored row carries the first code.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlInitMoney WHERE BillCode = :c", {{"c", firstCode}}).toInt(), 1);
    shot(&openings, "list_YsMoney");
    TfrmYfMoney payables(*m_tdm, m_services);
    payables.resize(1000, 400);
    show(payables);
    shot(&payables, "list_YfMoney");

    TfrmViewBankMoney balances(*m_tdm);
    balances.resize(1000, 400);
    show(balances);
    // BMoney adds the opening 1000 to the current balance of 200.
    EXPECT_EQ(balances.DBGrid()->footerText(balances.model()->columnOf("BMoney")), "1200.00"); // 1000 + 500 - 300
    // Every column shown is titled in the clerk's words, none by its field name.
    for (int c = 0; c < balances.model()->columnCount(); ++c) {
        const QString title = balances.model()->headerData(c, Qt::Horizontal).toString();
        if (balances.DBGrid()->isColumnVisible(c)) EXPECT_FALSE(title.contains(QRegularExpression("[A-Za-z]"))) << title.toStdString();
    }
    // The stored balance is spoiled with 7; btnUpdate works it out again, and after the refresh
    // the BankMoney column sums to 200.
    db().exec("UPDATE ZlBank SET BankMoney = 7");
    balances.button("btnUpdate")->click();
    EXPECT_EQ(m_prompter.lastText(), "更新余额成功，请点击本窗口的刷新按钮查看最新帐户状态。");
    balances.RefreshRecord();
    EXPECT_EQ(balances.DBGrid()->footerText(balances.model()->columnOf("BankMoney")), "200.00");
    shot(&balances, "view_bank_money");

    TfrmBankDetail ledger(*m_tdm);
    ledger.resize(1000, 400);
    show(ledger);
    // From the begin date set, the ledger expects two rows whose amounts sum to 200.
    ledger.dtBegin()->setDate(QDate(2015, 3, 1));
    ledger.search();
    EXPECT_EQ(ledger.model()->rowCount(), 2);
    EXPECT_EQ(ledger.DBGrid()->footerText(ledger.model()->columnOf("Amount")), "200.00");
    shot(&ledger, "bank_detail");
}

INSTANTIATE_ON_BOTH_ENGINES(MoneyWindowsTest);

} // namespace
