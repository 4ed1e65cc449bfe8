#include "DbFixture.h"
#include "ScriptedPrompter.h"

#include "app/AppContext.h"
#include "bills/BillStore.h"
#include "session/Tdm.h"
#include "masterdata/Goods.h"
#include "masterdata/GoodsUnits.h"
#include "trade/BillServicesOfDm.h"
#include "trade/TfrmTradeBill.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kv;
using namespace kv::ui;

namespace {

// A purchase-in typed by a clerk who never touches the mouse, through the real pickers.
class KeyboardBillTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_tdm->currentOperator = {QStringLiteral("admin"), QStringLiteral("张三")};
        m_tdm->settings.write(QStringLiteral("DefaultCK"), QStringLiteral("总仓"));
        auto& d = db();
        d.exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓'), ('二号仓')");
        d.exec("INSERT INTO ZlEmployee (EmpCode, EmpName, EmpState, IMCode) VALUES "
               "('E001', '王五', '在职', 'WW'), ('E002', '赵六', '在职', 'ZL')");
        d.exec("INSERT INTO ZlCustom (CusCode, CusName, CusState, IMCode) VALUES "
               "('K00001', '甲供应商', '启用', 'JGYS'), ('K00002', '乙客户', '启用', 'YKH')");
        const char* goods[][3] = {{"S00001", "笔记本", "10"}, {"S00002", "铅笔", "1"}, {"S00003", "橡皮", "2"}, {"S00004", "笔袋", "8"}};
        for (const auto& g : goods)
            d.exec("INSERT INTO ZlSpInfo (SpCode, SpName, IMCode, SpPrice, SpOutPrice, SpDw, SpState) "
                   "VALUES (:c, :n, :i, :p, 15, '个', '启用')",
                   {{"c", g[0]}, {"n", QString::fromUtf8(g[1])}, {"i", masterdata::shortCode(QString::fromUtf8(g[1]))}, {"p", g[2]}});
    }

    // Where a key goes: the focused field of the window in front (a picker that opened
    // included; the offscreen platform does not always hand it the activation).
    QWidget* target() const
    {
        QWidget* focus = QApplication::focusWidget();
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != m_window && (!focus || focus->window() != modal))
            return modal->focusWidget() ? modal->focusWidget() : modal;
        if (!focus && m_window) {
            m_window->activateWindow();
            (void)QTest::qWaitForWindowActive(m_window);
            return m_window->focusWidget();
        }
        return focus;
    }
    // One key, counted.
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        ++m_keys;
        QTest::keyClick(target(), key, mods);
    }
    // Typed characters (a code, a number, pinyin letters); not counted as keys.
    void type(const QString& text) { QTest::keyClicks(target(), text); }
    // Enter that opens a picker: in the picker, what is typed (perhaps nothing) and Enter.
    void pressIntoPicker(const QString& typedThere)
    {
        QTimer::singleShot(0, [this, typedThere] {
            if (!typedThere.isEmpty()) type(typedThere);
            press(Qt::Key_Return);
            // A picker still open would hold the test; close it so the checks report.
            if (QWidget* still = QApplication::activeModalWidget(); still && still->objectName().startsWith("frmSelect"))
                still->close();
        });
        press(Qt::Key_Return);
    }
    QString focused() const { return target() ? target()->objectName() : QString(); }

    app::ScopedClock m_clock{QDateTime(QDate(2015, 3, 12), QTime(9, 30))};
    test::ScopedScriptedPrompter m_prompter;
    // A new bill in front, as the list's "新开单" opens it.
    bool openNew(TfrmBaseBillInput& w)
    {
        m_window = &w;
        w.prepareAdd();
        w.show();
        w.activateWindow();
        return QTest::qWaitForWindowActive(&w);
    }

    int m_keys = 0;
    QWidget* m_window = nullptr; // the bill window
};

TEST_P(KeyboardBillTest, APurchaseInOfThreeLinesTypedWithTheKeyboardOnly)
{
    TfrmCKJHBill w(*m_tdm, billServicesOf(*m_tdm));
    ASSERT_TRUE(openNew(w));
    ASSERT_EQ(focused(), "edtEmp");
    EXPECT_EQ(w.edtEmp()->text(), "");

    // The handler: Enter opens the employee picker, the pinyin initials find one, Enter takes
    // him and the focus moves on to the warehouse.
    pressIntoPicker("ww");
    EXPECT_EQ(w.edtEmp()->text(), "王五");
    ASSERT_EQ(focused(), "cbbCK");

    // The warehouse: the second one with the arrow key.
    EXPECT_EQ(w.cbbCK()->currentText(), "1)总仓");
    press(Qt::Key_Down);
    EXPECT_EQ(w.cbbCK()->currentText(), "2)二号仓");
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), "edtCustom");

    // The supplier, found by its pinyin initials.
    pressIntoPicker("jg");
    EXPECT_EQ(w.edtCustom()->text(), "K00001)甲供应商");

    // Settlement, invoice and order numbers, summary: Enter past each, into line 1.
    for (const char* field : {"cbbGetPay", "edtFpCode", "edtDBillCode", "edtRemark"}) {
        ASSERT_EQ(focused(), field);
        press(Qt::Key_Return);
    }
    ASSERT_EQ(w.strGrid()->currentRow(), 0);
    ASSERT_EQ(w.strGrid()->currentColumn(), TfrmTradeBill::colCode);

    // Three lines by goods code: the picker shows the one goods, Enter takes it; quantity and
    // price typed, the discount and the remark passed with Enter.
    const struct { const char* code; const char* qty; const char* price; } lines[] = {
        {"S00001", "3", "9.5"}, {"S00002", "20", "0.8"}, {"S00004", "2", "7"}};
    for (const auto& l : lines) {
        type(QString::fromLatin1(l.code));
        pressIntoPicker({});
        ASSERT_EQ(w.strGrid()->currentColumn(), TfrmTradeBill::colQty) << l.code;
        type(QString::fromLatin1(l.qty));
        press(Qt::Key_Return);
        type(QString::fromLatin1(l.price));
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        press(Qt::Key_Return);
    }
    EXPECT_EQ(w.strGrid()->currentRow(), 3);

    // Saved with Alt+S; the audit question is answered 否, one more key.
    m_prompter.m_yesNo = {false};
    m_keys += 2;
    QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier);
    // The button clicks once its short press animation has run; the question follows the save.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_prompter.texts().isEmpty(); }, 5000));
    EXPECT_EQ(m_prompter.texts(), QStringList{"单据信息已成功存入草稿，审核后单据正式生效，是否审核？"});
    EXPECT_LE(m_keys, 40);

    const auto stored = bills::loadBill(db(), bills::billKind("CKJH"), "JH.20150312-00001");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->header.text("JhMan"), "王五");
    EXPECT_EQ(stored->header.integer("CKid"), 2);
    EXPECT_EQ(stored->header.text("UnitCode"), "K00001");
    EXPECT_EQ(stored->header.money("BillMoney").toString(), "58.5");
    ASSERT_EQ(stored->lines.size(), 3);
    QStringList codes;
    for (const auto& line : stored->lines) codes << line.text("SpCode") + "×" + line.money("SpQty").toString();
    EXPECT_EQ(codes, (QStringList{"S00001×3", "S00002×20", "S00004×2"}));
    m_prompter.m_choices = {Prompter::Choice::No};
}

// A code that found nothing, left with Esc in the picker, goes with one Backspace or Delete;
// no picker opens and nothing is refused.
TEST_P(KeyboardBillTest, BackspaceOrDeleteEmptiesACodeThatFoundNoGoods)
{
    TfrmCKJHBill w(*m_tdm, billServicesOf(*m_tdm));
    ASSERT_TRUE(openNew(w));
    for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
        w.edtRemark()->setFocus();
        press(Qt::Key_Return);
        type("zzz");
        QTimer::singleShot(0, [this] { press(Qt::Key_Escape); });
        press(Qt::Key_Return);
        ASSERT_EQ(w.cell(1, TfrmTradeBill::colCode), "zzz");
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
        int opened = 0;
        bool looked = false;
        QTimer::singleShot(0, [&] {
            looked = true;
            if (QWidget* m = QApplication::activeModalWidget(); m && m != &w) {
                ++opened;
                m->close();
            }
        });
        press(key);
        // A picker the key opened is in front when the look runs.
        ASSERT_TRUE(QTest::qWaitFor([&] { return looked; }, 5000));
        EXPECT_EQ(w.cell(1, TfrmTradeBill::colCode), "");
        EXPECT_EQ(opened, 0);
        EXPECT_EQ(target(), w.strGrid()); // no cell opened for editing
    }
    EXPECT_EQ(m_prompter.texts(), QStringList{});
    m_prompter.m_choices = {Prompter::Choice::No};
}

// A line put in a further unit from the unit cell's list with the keyboard, re-priced at
// that unit's price; the unit's barcode scanned adds to that line, the goods' own barcode
// makes a line of its own.
TEST_P(KeyboardBillTest, TheUnitCellListsTheGoodsOwnUnitsAndScansCountPerUnit)
{
    db().exec("INSERT INTO ZlDW (DWName) VALUES ('个'), ('箱')");
    db().exec("UPDATE ZlSpInfo SET SpSN = '690001' WHERE SpCode = 'S00001'");
    QList<masterdata::GoodsUnit> units{{QStringLiteral("箱"), "24", "690024", "200", "300"}};
    ASSERT_TRUE(masterdata::saveGoodsUnits(db(), "S00001", units, QStringLiteral("张三")).isOk());
    TfrmCKJHBill w(*m_tdm, billServicesOf(*m_tdm));
    ASSERT_TRUE(openNew(w));
    w.strGrid()->editCell(1, TfrmTradeBill::colCode);
    type("S00001");
    pressIntoPicker({});
    ASSERT_EQ(w.strGrid()->currentColumn(), TfrmTradeBill::colQty) << m_prompter.texts().join("|").toStdString();
    EXPECT_EQ(w.cell(1, TfrmTradeBill::colPrice), "10");

    // Shift+Tab back to the unit cell opens its list of the goods' own units.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(w.strGrid()->currentColumn(), TfrmTradeBill::colDw);
    auto* list = w.strGrid()->findChild<QComboBox*>("cbbChoice");
    ASSERT_NE(list, nullptr);
    QStringList offered;
    for (int i = 0; i < list->count(); ++i) offered << list->itemText(i);
    EXPECT_EQ(offered, (QStringList{"个", "箱"}));
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(w.cell(1, TfrmTradeBill::colDw), "箱");
    EXPECT_EQ(w.cell(1, TfrmTradeBill::colPrice), "200");

    // Goods without further units open no list in their unit cell.
    w.strGrid()->editCell(2, TfrmTradeBill::colCode);
    type("S00002");
    pressIntoPicker({});
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(w.strGrid()->findChild<QComboBox*>("cbbChoice"), nullptr);
    EXPECT_EQ(w.cell(2, TfrmTradeBill::colDw), "个");

    w.edtSn()->setFocus();
    for (const char* code : {"690024", "690024", "690001"}) {
        type(QString::fromLatin1(code));
        press(Qt::Key_Return);
    }
    EXPECT_EQ(w.cell(1, TfrmTradeBill::colQty), "3");
    EXPECT_EQ(w.cell(1, TfrmTradeBill::colMoney), "600.00");
    EXPECT_EQ(w.cell(3, TfrmTradeBill::colCode), "S00001");
    EXPECT_EQ(w.cell(3, TfrmTradeBill::colDw), "个");
    EXPECT_EQ(w.cell(3, TfrmTradeBill::colQty), "1");
    m_prompter.m_choices = {Prompter::Choice::No};
}

INSTANTIATE_ON_BOTH_ENGINES(KeyboardBillTest);

} // namespace
