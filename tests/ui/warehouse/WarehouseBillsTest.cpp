/*
 * Drives the stock-in, transfer and stocktaking bill windows, and then the stocktaking list,
 * through the keyboard against the fixture database. SetUp seeds two warehouses, one employee, one
 * in/out type and two goods, and installs a goods lookup that the grids call when a code is typed.
 * The fixed clock makes the first bill code predictable. The scripted prompter answers yes/no
 * questions from its queue and records the last message shown. The single test must run its steps
 * in order, because each step reads the stock left by the one before: 3 in, 2 moved out leaves 1,
 * a count to 4, and cancelling the count goes back to 1.
 */
#include "DbFixture.h"
#include "KeyTyping.h"
#include "ScriptedPrompter.h"

#include "app/AppContext.h"
#include "bills/BillStore.h"
#include "session/Tdm.h"
#include "warehouse/TfrmStockBill.h"
#include "warehouse/WarehouseLists.h"
#include "widgets/DataGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

using namespace kv;
using namespace kv::ui;

namespace {

// A warehouse keeper's keyboard at the stock-in, transfer and stocktaking windows.
class WarehouseBillsTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // A skipped engine or a failed base setup leaves no database to seed, so the rest of SetUp
        // is skipped too.
        if (IsSkipped() || HasFatalFailure()) return;
        m_tdm->currentOperator = {QStringLiteral("admin"), QStringLiteral("张三")};
        // A new bill's warehouse box starts on DefaultCK, which is why it shows 1)总仓.
        m_tdm->settings.write(QStringLiteral("DefaultCK"), QStringLiteral("总仓"));
        m_tdm->settings.write(QStringLiteral("DefaultEmp"), QStringLiteral("王五"));
        auto& d = db();
        // 总仓 is inserted before 门店 into a fresh table, so their IDs are 1 and 2, as the stock()
        // calls and the 1)/2) box texts assume.
        d.exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓')");
        d.exec("INSERT INTO ZlEmployee (EmpCode, EmpName) VALUES ('E001', '王五')");
        d.exec("INSERT INTO ZlCKInfo (CKName) VALUES ('门店')");
        d.exec("INSERT INTO ZlInOutType (ClassName) VALUES ('赠品入库')");
        // Each row holds the code, name, pinyin code and barcode. Both goods get buying price 4
        // and selling price 6.
        const char* goods[][4] = {{"S00001", "笔记本", "bjb", "6901"}, {"S00002", "铅笔", "qb", "6902"}};
        for (const auto& g : goods)
            d.exec("INSERT INTO ZlSpInfo (SpCode, SpName, IMCode, SpSN, SpPrice, SpOutPrice, SpDw) VALUES (:c, :n, :i, :s, 4, 6, '本')",
                   {{"c", g[0]}, {"n", QString::fromUtf8(g[1])}, {"i", g[2]}, {"s", g[3]}});
        // Returns at most one row, matched by a substring of the pinyin code or by the exact code,
        // so typing bjb picks S00001 and qb picks S00002.
        m_services.goods = [this](QWidget*, const QString& key, const QString&, int) {
            return db().rows("SELECT * FROM ZlSpInfo WHERE IMCode LIKE :k OR SpCode = :c ORDER BY SpCode LIMIT 1",
                             {{"k", "%" + key + "%"}, {"c", key}});
        };
    }

    // Types into whichever widget has focus and by default ends with Enter, which is what moves
    // the bill windows on to their next field.
    static void type(const QString& text, bool enter = true) { test::typeIntoFocus(text, enter); }
    // Keys only reach the window once it is active. An ASSERT inside a void helper only returns
    // from the helper, so each caller checks HasFatalFailure afterwards.
    void show(QWidget& w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // Saves nothing unless KV_SCREENSHOT_DIR is set. Pending events are processed first so that
    // the grab shows the latest paint.
    void shot(QWidget* w, const QString& name)
    {
        const QString dir = qEnvironmentVariable("KV_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        QCoreApplication::processEvents();
        w->grab().save(QDir(dir).filePath(name + ".png"));
    }
    // Reads one StockInfo column for a warehouse ID and goods code and formats it through
    // Currency. Money keeps four decimals (6.9999) and whole counts read as plain numbers (3). The
    // column name is pasted into the SQL text, so only the literal names used here belong there.
    QString stock(int ck, const char* code, const char* column = "SpCount")
    {
        return Currency::fromVariant(db().scalar(QStringLiteral("SELECT %1 FROM StockInfo WHERE StockID=:i AND SpCode=:c").arg(QString::fromLatin1(column)),
                                                 {{"i", ck}, {"c", code}}))
            .toString();
    }

    // Fixes the application date at 2015-03-12, which gives the first stock-in the code
    // RK.20150312-00001.
    app::ScopedClock m_clock{QDateTime(QDate(2015, 3, 12), QTime(9, 30))};
    // m_yesNo queues the answers to yes/no questions, and lastText() is the latest message shown.
    test::ScopedScriptedPrompter m_prompter;
    BillServices m_services;
};

TEST_P(WarehouseBillsTest, StockInTransferAndCountWithTheKeyboard)
{
    // Other stock-in: type, remarks, two lines by pinyin code; amounts at four decimals.
    {
        TfrmSPRKBill w(*m_tdm, m_services);
        w.prepareAdd();
        show(w);
        if (HasFatalFailure()) return;
        EXPECT_EQ(w.windowTitle(), "新建其它入库单");
        EXPECT_EQ(w.warehouseBox("CKid")->currentText(), "1)总仓");
        m_prompter.m_yesNo = {true};
        w.btnSave()->click();
        // The save is refused because no stock-in type has been chosen yet.
        EXPECT_EQ(m_prompter.lastText(), "请选择入库类型。");
        // The refusal opened the type list, filled from the in/out types: choose the first.
        ASSERT_EQ(w.cbbType()->count(), 1);
        w.cbbType()->hidePopup();
        w.cbbType()->setCurrentIndex(0);
        w.edtRemark()->setFocus();
        type(QStringLiteral("赠品"));
        type(QStringLiteral("厂家赠送"));
        // Enter after the remark field lands in the grid's goods column.
        EXPECT_EQ(w.strGrid()->currentColumn(), 1);
        QTest::keyClick(w.strGrid(), Qt::Key_F2);
        type("bjb");
        type("3");
        // Quantity 3 at price 2.3333 gives a money of 6.9999.
        type("2.3333");
        EXPECT_EQ(w.cell(1, 8), "7.00"); // shown in the price format, kept exact
        // After the price, the cursor moves on to the next, empty line.
        EXPECT_EQ(w.strGrid()->currentRow(), 1);
        type("qb");
        type("1");
        // One more Return finishes the last line. With the second line at price 4, the bill total
        // is 6.9999 + 4 = 10.9999, shown as 11.00.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(w.edtBillMoney()->text(), "11.00");
        shot(&w, "entry_SPRK");
        // Clearing first makes lastText() report this save rather than the earlier refusal.
        m_prompter.clear();
        m_prompter.m_yesNo = {true};
        w.btnSave()->click();
        EXPECT_EQ(m_prompter.lastText(), "单据信息已审核入账成功。");
        const auto stored = bills::loadBill(db(), bills::billKind("SPRK"), "RK.20150312-00001");
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->lines[0].money("SpMoney").toString(), "6.9999");
        EXPECT_EQ(stored->header.text("RKRemark"), QStringLiteral("厂家赠送"));
        // Warehouse 1 now holds the 3 notebooks at their exact money.
        EXPECT_EQ(stock(1, "S00001"), "3");
        EXPECT_EQ(stock(1, "S00001", "SpMoney"), "6.9999");
    }
    // Transfer: the same warehouse on both sides is refused; then 2 move to 门店.
    {
        TfrmCKDBBill w(*m_tdm, m_services);
        w.prepareAdd();
        show(w);
        if (HasFatalFailure()) return;
        // The source side starts on the default 总仓, so adding 1)总仓 as the target puts the same
        // warehouse on both sides.
        w.warehouseBox("InCK")->addItem("1)总仓");
        w.edtRemark()->setFocus();
        type(QStringLiteral("补货"));
        type("bjb");
        type("2");
        m_prompter.clear();
        w.btnSave()->click();
        EXPECT_EQ(m_prompter.lastText(), "调出与调入仓库相同，不能执行操作，请重新选择。");
        // After clearing, 2)门店 is the only target choice.
        w.warehouseBox("InCK")->clear();
        w.warehouseBox("InCK")->addItem("2)门店");
        m_prompter.m_yesNo = {true};
        w.btnSave()->click();
        // 3 − 2 leaves 1 in 总仓, and 门店 gets the 2.
        EXPECT_EQ(stock(1, "S00001"), "1");
        EXPECT_EQ(stock(2, "S00001"), "2");
        shot(&w, "entry_CKDB");
    }
    // Stocktaking of 总仓: the book quantity comes with the goods, the difference follows.
    {
        TfrmKCPDBill w(*m_tdm, m_services);
        w.prepareAdd();
        show(w);
        if (HasFatalFailure()) return;
        // Editing starts in the goods column of the first line.
        w.strGrid()->setFocus();
        w.strGrid()->setCurrentCell(0, 1);
        QTest::keyClick(w.strGrid(), Qt::Key_F2);
        type("bjb");
        // Column 7 brings the book quantity of 1 left after the transfer. Counting 4 makes the
        // difference in column 8 equal 4 − 1 = 3.
        EXPECT_EQ(w.cell(1, 7), "1");
        type("4");
        EXPECT_EQ(w.cell(1, 8), "3");
        m_prompter.clear();
        m_prompter.m_yesNo = {true};
        w.btnSave()->click();
        EXPECT_EQ(m_prompter.lastText(), "单据信息已审核入账成功。");
        // Auditing the count sets the stock to the counted 4.
        EXPECT_EQ(stock(1, "S00001"), "4");
        shot(&w, "entry_KCPD");
    }
    // The lists show them and cancel their audits.
    TfrmKCPD list(*m_tdm, m_services);
    list.resize(1000, 600);
    show(list);
    if (HasFatalFailure()) return;
    // Only the stocktaking bill appears in this list.
    ASSERT_EQ(list.model()->rowCount(), 1);
    EXPECT_EQ(list.windowTitle(), "商品库存盘点单管理");
    m_prompter.clear();
    m_prompter.m_yesNo = {true};
    list.button("btnNoSh")->click();
    EXPECT_EQ(m_prompter.lastText(), "单据去审成功。");
    // Cancelling the audit undoes the +3 and leaves 1.
    EXPECT_EQ(stock(1, "S00001"), "1");
    shot(&list, "list_KCPD");
}

// Runs each TEST_P once per database engine.
INSTANTIATE_ON_BOTH_ENGINES(WarehouseBillsTest);

} // namespace
