// The sales-out window of a customer on credit with an agreed price: the credit figures in
// the header as soon as the customer is chosen and as lines change, the price and where it
// came from over the price cell, a quantity that leaves the price alone, the credit
// question before the save, and F8's last prices.

#include "DbFixture.h"
#include "KeyTyping.h"
#include "ScriptedPrompter.h"

#include "app/AppContext.h"
#include "bills/BillKind.h"
#include "session/Tdm.h"
#include "forms/base/BillGrid.h"
#include "masterdata/AgreedPrices.h"
#include "masterdata/TfrmAgreedPrice.h"
#include "queries/TfrmAgedAccounts.h"
#include "trade/PriceHistoryDialog.h"
#include "trade/TfrmTradeBill.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace kv;
using namespace kv::ui;

namespace {

class CustomerPricesWindowTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_tdm->currentOperator = {QStringLiteral("admin"), QStringLiteral("张三")};
        m_tdm->settings.write(QStringLiteral("DefaultCK"), QStringLiteral("总仓"));
        m_tdm->settings.write(QStringLiteral("DefaultEmp"), QStringLiteral("王五"));
        auto& d = db();
        d.exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓')");
        d.exec("INSERT INTO ZlEmployee (EmpCode, EmpName) VALUES ('E001', '王五')");
        d.exec("INSERT INTO ZlSpInfo (SpCode, SpName, IMCode, SpPrice, SpOutPrice, SpDw) VALUES ('S00001', '笔记本', 'bjb', 10, 15, '本')");
        d.exec("INSERT INTO ZlCustom (CusCode, CusName, CusPrice, CreditLimit, CreditDays) VALUES ('K00001', '甲客户', 1, 100, 30)");
        d.exec("INSERT INTO SXCH (BillCode, dDate, UnitCode, TheUnit, BillMoney, NotGetMoney, GetedMoney, IsSH, CKid) "
               "VALUES ('SX.OLD', '2015-03-01 10:00:00', 'K00001', '甲客户', 90, 0, 0, TRUE, 1)");
        d.exec("INSERT INTO SXCH_2 (BillCode, SH, SpCode, SpName, SpDw, SpQty, SpPrice, JK, JKPrice, SpMoney) "
               "VALUES ('SX.OLD', 1, 'S00001', '笔记本', '本', 6, 15, 1, 15, 90)");
        ASSERT_FALSE(masterdata::setAgreedPrice(*m_tdm, "K00001", "S00001", QString(), "12"));
        m_services.goods = [this](QWidget*, const QString& key, const QString&, int) {
            return db().rows("SELECT * FROM ZlSpInfo WHERE IMCode LIKE :k", {{"k", "%" + key + "%"}});
        };
        m_services.partner = [](QWidget*) { return QStringLiteral("K00001)甲客户"); };
        m_services.employee = [](QWidget*) { return QStringLiteral("王五"); };
    }

    app::ScopedClock m_clock{QDateTime(QDate(2015, 3, 12), QTime(9, 30))};
    test::ScopedScriptedPrompter m_prompter;
    BillServices m_services;
};

TEST_P(CustomerPricesWindowTest, CreditAndPriceSourceShowAsTheClerkTypes)
{
    TfrmSXCHBill w(*m_tdm, m_services);
    w.prepareAdd();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_NE(w.lblCredit(), nullptr);
    w.edtCustom()->setFocus();
    QTest::keyClick(w.edtCustom(), Qt::Key_Return);
    EXPECT_EQ(w.lblCredit()->text(), "欠款 ¥90.00  信用额度 ¥100.00  可用 ¥10.00  账期 30 天  最早逾期 0 天");

    w.strGrid()->setCurrentCell(0, TfrmTradeBill::colCode);
    w.strGrid()->setFocus();
    QTest::keyClick(w.strGrid(), Qt::Key_F2);
    test::typeIntoFocus("bjb", true, &w);
    EXPECT_EQ(w.cell(1, TfrmTradeBill::colPrice), "12");
    ASSERT_NE(w.strGrid()->item(0, TfrmTradeBill::colPrice), nullptr);
    EXPECT_EQ(w.strGrid()->item(0, TfrmTradeBill::colPrice)->toolTip(), "协议价");
    test::typeIntoFocus("2", true, &w);
    EXPECT_EQ(w.cell(1, TfrmTradeBill::colQty), "2");
    EXPECT_EQ(w.cell(1, TfrmTradeBill::colPrice), "12"); // the quantity leaves the price alone
    QTRY_COMPARE(w.lblCredit()->text(), QStringLiteral("欠款 ¥114.00  信用额度 ¥100.00  可用 ¥-14.00  账期 30 天  最早逾期 0 天"));

    // 90 + 24 passes the limit: the administrator holds the right and is asked; No keeps it unsaved.
    m_prompter.m_yesNo = {false};
    w.btnSave()->click();
    EXPECT_TRUE(m_prompter.lastText().startsWith("客户【甲客户】超出信用额度：已欠 ¥90.00，本单 ¥24.00")) << m_prompter.lastText().toStdString();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SXCH").toInt(), 1);

    // F8 on the line: the last prices to this customer and to anyone.
    w.strGrid()->setCurrentCell(0, TfrmTradeBill::colName);
    w.strGrid()->setFocus();
    QTest::keyClick(w.strGrid(), Qt::Key_F8);
    PriceHistoryDialog* history = nullptr;
    QTRY_VERIFY((history = w.findChild<PriceHistoryDialog*>()) != nullptr);
    auto* own = history->findChild<QTableWidget*>("gridPartner");
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->rowCount(), 1);
    EXPECT_EQ(own->item(0, 1)->text(), "SX.OLD");
    EXPECT_EQ(own->item(0, 5)->text(), "15.00");
    history->close();
}

// The age window of receivables: the overdue bill of the fixture (terms 30 days, dated
// 2015-03-01) moves from 0-30 days to 31-60 days as the day moves past its terms, and the
// total row is the ledger's open amount.
TEST_P(CustomerPricesWindowTest, AgeWindowSpreadsTheOpenAmountsByDay)
{
    TfrmAgedAccounts w(*m_tdm, true);
    w.show();
    QTableWidget* g = w.grid();
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->horizontalHeaderItem(2)->text(), "0-30天");
    EXPECT_EQ(g->item(0, 0)->text(), "K00001");
    EXPECT_EQ(g->item(0, 2)->text(), "90.00"); // due 2015-03-31: not yet overdue on 03-12
    EXPECT_EQ(g->item(1, 0)->text(), "合计");
    EXPECT_EQ(g->item(1, 6)->text(), "90.00");
    w.asOf()->setDate(QDate(2015, 5, 15)); // 45 days past the terms
    EXPECT_EQ(g->item(0, 2)->text(), "0.00");
    EXPECT_EQ(g->item(0, 3)->text(), "90.00");
    EXPECT_EQ(g->item(1, 3)->text(), "90.00");
}

// The agreed-price window by keyboard: partner, goods, price and Enter saves a price that
// the next sales line gets; a bad price is refused with nothing stored; a row is removed
// after the question.
TEST_P(CustomerPricesWindowTest, AgreedPricesTypedSavedAndRemoved)
{
    TfrmAgreedPrice w(*m_tdm);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_EQ(w.grid()->rowCount(), 1); // the fixture's 12.00
    db().exec("INSERT INTO ZlCustom (CusCode, CusName, CusPrice) VALUES ('K00002', '乙客户', 1)");
    w.edtPartner()->setFocus();
    test::typeIntoFocus("K00002");
    test::typeIntoFocus("S00001");
    test::typeIntoFocus("", true); // the goods' own unit
    test::typeIntoFocus("-3");
    EXPECT_EQ(m_prompter.lastText(), "协议价必须是不小于0的数字。") << m_prompter.lastText().toStdString();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlAgreedPrice").toInt(), 1);
    w.edtPrice()->setFocus();
    test::typeIntoFocus("13.5");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlAgreedPrice WHERE CusCode = 'K00002'").toInt(), 1);
    ASSERT_EQ(w.grid()->rowCount(), 1) << "the list follows the partner typed";
    EXPECT_EQ(w.grid()->item(0, 5)->text(), "13.50");

    w.grid()->setCurrentCell(0, 0);
    m_prompter.m_yesNo = {true};
    w.findChild<QPushButton*>("btnDelete")->click();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlAgreedPrice WHERE CusCode = 'K00002'").toInt(), 0);
    EXPECT_EQ(w.grid()->rowCount(), 0);
}

INSTANTIATE_ON_BOTH_ENGINES(CustomerPricesWindowTest);

} // namespace
