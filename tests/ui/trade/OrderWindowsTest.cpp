#include "DbFixture.h"
#include "KeyTyping.h"
#include "ScriptedPrompter.h"
#include "app/AppContext.h"
#include "bills/BillKind.h"
#include "bills/Orders.h"
#include "session/Tdm.h"
#include "trade/TfrmSuggest.h"
#include "trade/TfrmTradeBill.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace kv;
using namespace kv::ui;

namespace {

// A sales order typed into its window, delivered by two sales-outs made from it through
// "选择订单", and the purchase suggestions made into a purchase order in their window.
class OrderWindowsTest : public test::DbTest {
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
        d.exec("INSERT INTO ZlSpInfo (SpCode, SpName, IMCode, SpPrice, SpOutPrice, SpDw, SpLow, SpHi) "
               "VALUES ('S00001', '笔记本', 'bjb', 10, 15, '本', 10, 40)");
        d.exec("INSERT INTO ZlCustom (CusCode, CusName, CusPrice) VALUES ('K00001', '甲客户', 1), ('K00002', '乙供应商', 1)");
        // 30 bought from 乙供应商.
        d.exec("INSERT INTO CKJH (BillCode, dDate, UnitCode, TheUnit, CKid, IsSH) VALUES ('JH.1', '2015-03-01', 'K00002', '乙供应商', 1, TRUE)");
        d.exec("INSERT INTO CKJH_2 (BillCode, SH, SpCode, SpQty) VALUES ('JH.1', 1, 'S00001', 30)");
        d.exec("INSERT INTO StockInfo (StockID, SpCode, SpCount, SpMoney, SpCosQty) VALUES (1, 'S00001', 30, 300, 30)");
        m_services.goods = [this](QWidget*, const QString& key, const QString&, int) {
            return db().rows("SELECT * FROM ZlSpInfo WHERE IMCode LIKE :k", {{"k", "%" + key + "%"}});
        };
        m_services.partner = [](QWidget*) { return QStringLiteral("K00001)甲客户"); };
        m_services.orders = [this](QWidget*, const bills::BillKind& order, const QString& partner) {
            QStringList codes;
            for (const db::Row& r : bills::openOrders(db(), order, partner)) codes << r.text("BillCode");
            return codes;
        };
    }

    // A sales-out from the open orders of the customer, its first line's quantity typed
    // over (empty: as taken), saved and audited.
    void deliver(const QString& qty)
    {
        TfrmSXCHBill w(*m_tdm, m_services);
        w.prepareAdd();
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.edtCustom()->setFocus();
        QTest::keyClick(w.edtCustom(), Qt::Key_Return);
        w.btnSelectOrder()->click();
        EXPECT_EQ(w.cell(1, TfrmTradeBill::colCode), "S00001");
        if (!qty.isEmpty()) {
            w.strGrid()->setCurrentCell(0, TfrmTradeBill::colQty);
            w.strGrid()->setFocus();
            QTest::keyClick(w.strGrid(), Qt::Key_F2);
            test::typeIntoFocus(qty, true, &w);
        }
        m_prompter.m_yesNo = {true};
        w.btnSave()->click();
        EXPECT_EQ(m_prompter.lastText(), "单据信息已审核入账成功。") << m_prompter.texts().join("|").toStdString();
    }

    QString state(const QString& code)
    {
        return bills::orderStateText(*bills::orderState(db(), bills::billKind(QStringLiteral("XSDD")), code));
    }

    app::ScopedClock m_clock{QDateTime(QDate(2015, 3, 12), QTime(9, 30))};
    test::ScopedScriptedPrompter m_prompter;
    BillServices m_services;
};

TEST_P(OrderWindowsTest, ASalesOrderDeliveredInTwoSalesOutsThenSuggestionsBecomeAnOrder)
{
    {
        TfrmXSDDBill w(*m_tdm, m_services);
        w.prepareAdd();
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_TRUE(w.dtDelivDate());
        EXPECT_EQ(w.dtDelivDate()->date(), QDate(2015, 3, 19));
        w.edtCustom()->setFocus();
        QTest::keyClick(w.edtCustom(), Qt::Key_Return);
        w.strGrid()->setCurrentCell(0, TfrmTradeBill::colCode);
        w.strGrid()->setFocus();
        QTest::keyClick(w.strGrid(), Qt::Key_F2);
        test::typeIntoFocus("bjb", true, &w);
        EXPECT_EQ(w.cell(1, TfrmTradeBill::colPrice), "15"); // the sale price
        test::typeIntoFocus("25", true, &w);
        m_prompter.m_yesNo = {true};
        w.btnSave()->click();
        EXPECT_EQ(m_prompter.lastText(), "单据信息已审核入账成功。");
    }
    const QString order = db().scalar("SELECT BillCode FROM XSDD").toString();
    EXPECT_EQ(Currency::fromVariant(db().scalar("SELECT SpCount FROM StockInfo")), Currency::fromInt(30)); // an order posts nothing
    EXPECT_EQ(state(order), "未执行");

    deliver("10");
    EXPECT_EQ(state(order), "部分执行");
    deliver({});
    EXPECT_EQ(state(order), "已完成");
    EXPECT_EQ(Currency::fromVariant(db().scalar("SELECT SpCount FROM StockInfo")), Currency::fromInt(5));

    // 5 left, below the low limit 10: up to the high limit 40 from the last supplier.
    TfrmSuggest s(*m_tdm);
    s.show();
    ASSERT_EQ(s.grid()->rowCount(), 1);
    EXPECT_EQ(s.grid()->item(0, TfrmSuggest::colSupplier)->text(), "K00002)乙供应商");
    EXPECT_EQ(s.grid()->item(0, TfrmSuggest::colQty)->text().toDouble(), 35);
    s.grid()->item(0, TfrmSuggest::colQty)->setText("30");
    s.btnMake()->click();
    EXPECT_TRUE(m_prompter.lastText().startsWith("已生成采购订单：CD.")) << m_prompter.lastText().toStdString();
    EXPECT_EQ(Currency::fromVariant(db().scalar("SELECT SpQty FROM CGDD_2")), Currency::fromInt(30));
    EXPECT_EQ(s.grid()->rowCount(), 0); // nothing suggested twice
}

// The supplier of a suggestion line by keys: F2 and a double click open the purchase bills'
// partner picker and write its choice as "code)name", a typed code is completed with its
// name, a code naming no supplier is refused and the cell put back, and the order goes to
// the supplier the line shows.
TEST_P(OrderWindowsTest, SuggestionSupplierPickedOrTypedByKeys)
{
    db().exec("UPDATE StockInfo SET SpCount = 5");
    db().exec("INSERT INTO ZlCustom (CusCode, CusName, CusPrice) VALUES ('K00003', '丙供应商', 1)");
    QString picked = QStringLiteral("K00003)丙供应商");
    int picks = 0;
    m_services.partner = [&](QWidget*) {
        ++picks;
        return picked;
    };
    TfrmSuggest s(*m_tdm, m_services);
    s.show();
    s.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    QTableWidget* g = s.grid();
    ASSERT_EQ(g->rowCount(), 1);
    const auto supplier = [g] { return g->item(0, TfrmSuggest::colSupplier)->text(); };
    EXPECT_EQ(supplier(), "K00002)乙供应商");

    g->setCurrentCell(0, TfrmSuggest::colSupplier);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_F2);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(supplier(), "K00003)丙供应商");

    // Cancelled: the line keeps its supplier.
    picked.clear();
    const QPoint cell = g->visualItemRect(g->item(0, TfrmSuggest::colSupplier)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(picks, 2);
    EXPECT_EQ(supplier(), "K00003)丙供应商");
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr) << "a double click picks, it does not edit";

    // Typing over the cell opens its editor with the first key.
    g->setFocus();
    QTest::keyClick(g, Qt::Key_N);
    test::typeIntoFocus("NOBODY", true, &s);
    // The editor hands its text over once Enter has been taken.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_prompter.texts().isEmpty(); }));
    EXPECT_EQ(m_prompter.texts(), QStringList{"没有编码为【NOBODY】的供应商，请重新输入或选择供应商。"});
    EXPECT_EQ(supplier(), "K00003)丙供应商");
    g->setFocus();
    QTest::keyClick(g, Qt::Key_K);
    test::typeIntoFocus("K00001", true, &s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return supplier() == "K00001)甲客户"; })) << supplier().toStdString();
    EXPECT_EQ(picks, 2) << "typing opens no picker";

    s.btnMake()->click();
    EXPECT_TRUE(m_prompter.lastText().startsWith("已生成采购订单：CD.")) << m_prompter.lastText().toStdString();
    EXPECT_EQ(db().scalar("SELECT UnitCode FROM CGDD").toString(), "K00001");
    EXPECT_EQ(db().scalar("SELECT TheUnit FROM CGDD").toString(), "甲客户");
}

INSTANTIATE_ON_BOTH_ENGINES(OrderWindowsTest);

} // namespace
