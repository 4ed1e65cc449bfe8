/*
 * Drives the purchase-in and sales-out bill entry windows, their list and the main shell with
 * simulated keys and clicks, and then checks what reaches the bill tables and StockInfo. SetUp
 * seeds one warehouse, one employee, one money type, three goods and one partner, and stores the
 * default warehouse and handler settings. It then replaces the goods, partner and employee pickers
 * with lambdas that answer without a dialog. The scripted prompter records every message and
 * answers questions from the queues each test fills. Several tests send the same bill through
 * cli::billFromRecord, saveNewBill, saveAndAudit or runCliWith and compare the stored rows with
 * the window's.
 */
#include "../../cli/CliRun.h"
#include "DbFixture.h"
#include "KeyTyping.h"
#include "ModalHelper.h"
#include "ScriptedPrompter.h"

#include "app/AppContext.h"
#include "session/Tdm.h"
#include "bills/BillStore.h"
#include "bills/SaveAndAudit.h"
#include "cli/BillInput.h"
#include "shell/TfrmMain.h"
#include "cli/CliError.h"
#include "trade/TfrmTradeBill.h"
#include "trade/TfrmTradeList.h"
#include "widgets/DataGrid.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace kv;
using namespace kv::ui;

namespace {

// A clerk's keyboard at the bill windows: the goods, partner and employee dialogs answer
// as a person choosing the first match would.
class TradeWindowsTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // The seeding is skipped when the base fixture skipped this engine or failed fatally, so a
        // missing database does not cascade into further errors.
        if (IsSkipped() || HasFatalFailure()) return;
        m_tdm->currentOperator = {QStringLiteral("admin"), QStringLiteral("张三")};
        // These two settings are what a new bill window starts with: the tests expect edtEmp to
        // show 王五 and the warehouse box to show 1)总仓.
        m_tdm->settings.write(QStringLiteral("DefaultCK"), QStringLiteral("总仓"));
        m_tdm->settings.write(QStringLiteral("DefaultEmp"), QStringLiteral("王五"));
        auto& d = db();
        d.exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓')");
        d.exec("INSERT INTO ZlEmployee (EmpCode, EmpName) VALUES ('E001', '王五')");
        d.exec("INSERT INTO ZlMoneyType (MoneyType) VALUES ('现金')");
        // Each row holds code, name, pinyin code, barcode and purchase price. The insert below
        // fixes every sale price at 15 and every SpKg at A5.
        const char* goods[][5] = {{"S00001", "笔记本", "bjb", "6901", "10"}, {"S00002", "铅笔", "qb", "6902", "10"},
                                  {"S00003", "橡皮", "xp", "6903", "2"}};
        for (const auto& g : goods)
            d.exec("INSERT INTO ZlSpInfo (SpCode, SpName, IMCode, SpSN, SpPrice, SpOutPrice, SpDw, SpKg) "
                   "VALUES (:c, :n, :i, :s, :p, 15, '本', 'A5')",
                   {{"c", g[0]}, {"n", QString::fromUtf8(g[1])}, {"i", g[2]}, {"s", g[3]}, {"p", g[4]}});
        // The discount 0.9 becomes the default discount of lines entered after this partner is
        // picked, and the address ends up in the header's UnitAddr.
        d.exec("INSERT INTO ZlCustom (CusCode, CusName, CusAddr, CusPrice) VALUES ('K00001', '甲供应商', '北京路1号', 0.9)");

        auto& p = m_services;
        // The key is matched as a substring of the pinyin code, the name or SpKg, or as an exact
        // goods code. ORDER BY SpCode LIMIT 1 returns only the first match, as a clerk taking the
        // top row would.
        p.goods = [this](QWidget*, const QString& key, const QString&, int) {
            return db().rows("SELECT * FROM ZlSpInfo WHERE IMCode LIKE :k OR SpName LIKE :k OR SpKg LIKE :k OR SpCode = :c "
                             "ORDER BY SpCode LIMIT 1",
                             {{"k", "%" + key + "%"}, {"c", key}});
        };
        // The answer has the form code)name, and the window shows it unchanged in edtCustom.
        p.partner = [](QWidget*) { return QStringLiteral("K00001)甲供应商"); };
        p.employee = [](QWidget*) { return QStringLiteral("王五"); };
    }

    // Types the text into whatever widget has the focus; with enter set it ends with Return, which
    // moves the window to its next field.
    static void type(QWidget* w, const QString& text, bool enter = true) { test::typeIntoFocus(text, enter, w); }
    // Compares the three money columns as strings, so "3" and "3.00" would differ. A goods code
    // without a StockInfo row yields three empty strings.
    struct Stock { QString count, money, cos; bool operator==(const Stock&) const = default; };
    Stock stock(const QString& code)
    {
        auto r = db().firstRow("SELECT * FROM StockInfo WHERE SpCode=:c", {{"c", code}});
        if (!r) return {};
        return {r->money("SpCount").toString(), r->money("SpMoney").toString(), r->money("SpCosQty").toString()};
    }
    // Does nothing unless KV_SCREENSHOT_DIR is set. Events are processed first so that pending
    // repaints reach the grabbed image.
    void shot(QWidget* w, const QString& name)
    {
        const QString dir = qEnvironmentVariable("KV_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        QCoreApplication::processEvents();
        w->grab().save(QDir(dir).filePath(name + ".png"));
    }

    // Fixes the current time, so generated bill codes such as JH.20150312-00001 and the stored
    // dates are predictable.
    app::ScopedClock m_clock{QDateTime(QDate(2015, 3, 12), QTime(9, 30))};
    // m_yesNo and m_choices queue the answers to the next questions; texts() lists every question
    // and message shown since the last clear().
    test::ScopedScriptedPrompter m_prompter;
    BillServices m_services;
};

TEST_P(TradeWindowsTest, ClerkEntersAPurchaseInBillWithTheKeyboardSavesAndAuditsIt)
{
    TfrmCKJHBill w(*m_tdm, m_services);
    w.prepareAdd();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.windowTitle(), "新建采购入库单");
    // The first bill of the kind on the clock's day gets serial 00001.
    EXPECT_EQ(w.edtCode()->text(), "JH.20150312-00001");
    EXPECT_EQ(w.edtEmp()->text(), "王五");
    EXPECT_EQ(w.cbbCK()->currentText(), "1)总仓");

    // The supplier: Enter on the field opens the partner dialog; its discount 0.9 becomes
    // the default discount of the lines filled afterwards.
    w.edtCustom()->setFocus();
    // Enter on the still empty supplier field calls m_services.partner instead of moving on.
    QTest::keyClick(w.edtCustom(), Qt::Key_Return);
    EXPECT_EQ(w.edtCustom()->text(), "K00001)甲供应商");

    // 订货单号 → 摘要说明 → line 1, goods code, editing.
    w.edtDBillCode()->setFocus();
    // Each Enter moves on: 订货单号, then the remark, then the grid's first line.
    type(&w, "D-7");
    type(&w, QStringLiteral("三月进货"));
    EXPECT_EQ(w.strGrid()->currentRow(), 0);
    EXPECT_EQ(w.strGrid()->currentColumn(), TfrmTradeBill::colCode);

    // Line 1 by pinyin code; quantity, price and discount typed; Enter walks 6 → 7 → 8 → 11 → next line.
    type(&w, "bjb");
    EXPECT_EQ(w.cell(1, TfrmTradeBill::colName), "笔记本");
    EXPECT_EQ(w.strGrid()->currentColumn(), TfrmTradeBill::colQty);
    // Quantity 3, price 10.555 and discount 0.9, each closed with Enter, which leaves the focus on
    // the note column.
    type(&w, "3");
    type(&w, "10.555");
    type(&w, "0.9");
    EXPECT_EQ(w.strGrid()->currentColumn(), TfrmTradeBill::colNote);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w.strGrid()->currentRow(), 1);
    // 10.555 × 0.9 = 9.4995 is shown as 9.50, and 3 × 9.50 gives 28.50 for the line.
    EXPECT_EQ(w.cell(1, TfrmTradeBill::colJKPrice), "9.50");
    EXPECT_EQ(w.cell(1, TfrmTradeBill::colMoney), "28.50");

    // Line 2 by name, keeping the proposed price and the supplier's discount.
    type(&w, QStringLiteral("铅笔"));
    type(&w, "2");
    // The three Enters accept the proposed price 10, the supplier's discount 0.9 and an empty
    // note, so 2 × 10 × 0.9 = 18.00.
    for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w.cell(2, TfrmTradeBill::colJK), "0.9");
    EXPECT_EQ(w.cell(2, TfrmTradeBill::colMoney), "18.00");

    // Line 3 by scanning a barcode twice.
    w.edtSn()->setFocus();
    // Scanning the same barcode twice raises the quantity of one line to 2 instead of adding a
    // second line. That line is 2 × 2 × 0.9 = 3.60, so the bill total is 28.50 + 18.00 + 3.60 =
    // 50.10 and the quantity 3 + 2 + 2 = 7.
    type(&w, "6903");
    type(&w, "6903");
    EXPECT_EQ(w.cell(3, TfrmTradeBill::colCode), "S00003");
    EXPECT_EQ(w.cell(3, TfrmTradeBill::colQty), "2");
    EXPECT_EQ(w.edtBillMoney()->text(), "50.10");
    EXPECT_EQ(w.edtBillQty()->text(), "7");

    w.edtNotGetMoney()->setFocus();
    // No Enter here, so the focus stays in the field. The amount still due is 50.10 − 0.10 =
    // 50.00.
    type(&w, "0.1", false);
    EXPECT_EQ(w.edtYMoney()->text(), "50.00");
    shot(&w, "entry_CKJH");

    // Tab to 保存 and press it; Yes to the audit question.
    m_prompter.m_yesNo = {true};
    // The tab focus reason makes the focus arrive as it would from the Tab key; Space then presses
    // the focused button.
    w.btnSave()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.btnSave(), Qt::Key_Space);
    EXPECT_EQ(m_prompter.texts(), (QStringList{"单据信息已成功存入草稿，审核后单据正式生效，是否审核？", "单据信息已审核入账成功。"}));
    // Once the bill is audited, save and audit are disabled and only 新建 is left enabled.
    EXPECT_FALSE(w.btnSave()->isEnabled());
    EXPECT_FALSE(w.btnSh()->isEnabled());
    EXPECT_TRUE(w.btnAdd()->isEnabled());

    const auto stored = bills::loadBill(db(), bills::billKind("CKJH"), "JH.20150312-00001");
    ASSERT_TRUE(stored);
    // Stored amounts come back without trailing zeros, so "50.1" here against "50.10" in the
    // window.
    EXPECT_EQ(stored->header.money("BillMoney").toString(), "50.1");
    EXPECT_EQ(stored->header.money("NotGetMoney").toString(), "0.1");
    EXPECT_EQ(stored->header.text("UnitAddr"), "北京路1号");
    EXPECT_EQ(stored->header.text("DBillCode"), "D-7");
    EXPECT_EQ(stored->lines.size(), 3);
    EXPECT_EQ(stock("S00001"), (Stock{"3", "28.5", "3"}));
    EXPECT_EQ(stock("S00003"), (Stock{"2", "3.6", "2"}));
    // Cost price 28.5 / 3 = 9.5 from the stock the audit wrote.
    EXPECT_EQ(m_tdm->GetCosPrice("S00001", 1).toString(), "9.5");

    // The list shows it; cancel and audit again from the list.
    TfrmCKJH list(*m_tdm, m_services);
    list.resize(1000, 600);
    list.show();
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    ASSERT_EQ(list.model()->rowCount(), 1);
    EXPECT_EQ(list.currentCode(), "JH.20150312-00001");
    EXPECT_EQ(list.detailModel()->rowCount(), 3);
    shot(&list, "list_CKJH");
    m_prompter.clear();
    m_prompter.m_yesNo = {true};
    // Yes to the question undoes the audit, and the stock of S00001 returns to zero.
    list.button("btnNoSh")->click();
    EXPECT_EQ(m_prompter.lastText(), "单据去审成功。");
    EXPECT_EQ(stock("S00001"), (Stock{"0", "0", "0"}));
    // Ctrl+S on the list's grid audits the current bill again, as btnSh would.
    QTest::keyClick(list.DBGridMain()->view(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(m_prompter.lastText(), "单据审核成功。");
    list.button("btnSh")->click();
    EXPECT_EQ(m_prompter.lastText(), "单据已经处于审核状态，不需再执行此操作。");
    EXPECT_EQ(stock("S00001"), (Stock{"3", "28.5", "3"}));
    list.button("btnDel")->click();
    EXPECT_EQ(m_prompter.lastText(), "已审核的单据不能删除，请去审后再删除。");

    // 去审 and 删除 name the bill in their questions; No leaves it as it was.
    m_prompter.clear();
    list.button("btnNoSh")->click();
    m_prompter.m_yesNo = {true};
    list.button("btnNoSh")->click();
    list.button("btnDel")->click();
    EXPECT_EQ(m_prompter.texts(), (QStringList{"是否真的要取消单据【JH.20150312-00001】的审核？",
                                             "是否真的要取消单据【JH.20150312-00001】的审核？", "单据去审成功。",
                                             "是否真的要删除当前选中的采购进货单【JH.20150312-00001】？"}));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CKJH").toInt(), 1);
}

TEST_P(TradeWindowsTest, LinesDeletedInTheGridGoOnlyWithTheSave)
{
    // The bill is built directly and saved through the core, with three lines worth 10 each, so
    // its total is 30.
    bills::Bill b;
    b.header = {{"JhMan", QStringLiteral("王五")}, {"UnitCode", "K00001"}, {"TheUnit", QStringLiteral("甲供应商")},
                {"CKid", 1}, {"dDate", QDate(2015, 3, 12)}};
    for (int i = 1; i <= 3; ++i)
        b.lines.append({i, {{"SpCode", QStringLiteral("S0000%1").arg(i)}, {"SpName", "x"}, {"SpQty", "1"}, {"SpPrice", "10"},
                            {"JK", "1"}, {"JKPrice", "10"}, {"SpMoney", "10"}}});
    const QString code = bills::saveNewBill(*m_tdm, bills::billKind("CKJH"), b).billCode;

    // The same deletion runs twice: first the window is closed without saving, then it is saved,
    // so the stored bill shows what each path keeps.
    for (bool save : {false, true}) {
        TfrmCKJHBill w(*m_tdm, m_services);
        ASSERT_TRUE(w.prepareEdit(code));
        w.show();
        w.strGrid()->setCurrentCell(1, TfrmTradeBill::colName);
        // Yes confirms the line deletion; the No answers the audit question when the save runs.
        m_prompter.m_yesNo = {true, false};
        w.action("mmDel")->trigger();
        // The lines below move up, keeping their numbers.
        EXPECT_EQ(w.cell(2, TfrmTradeBill::colSH), "3");
        EXPECT_EQ(w.cell(3, TfrmTradeBill::colSH), "4");
        // Two lines of 10 remain in the window, while the stored total changes only after the
        // save.
        EXPECT_EQ(w.edtBillMoney()->text(), "20.00");
        if (save) w.btnSave()->click();
        w.close();
        const auto stored = bills::loadBill(db(), bills::billKind("CKJH"), code);
        EXPECT_EQ(stored->lines.size(), save ? 2 : 3);
        EXPECT_EQ(stored->header.money("BillMoney").toString(), save ? "20" : "30");
    }
}

TEST_P(TradeWindowsTest, IncompleteInputIsRefusedWithTheBillsOwnMessages)
{
    TfrmSXCHBill w(*m_tdm, m_services);
    w.prepareAdd();
    w.show();
    // The checks run in order: first the customer, then the grid, then each line. Each click shows
    // the first check that fails.
    w.btnSave()->click();
    EXPECT_EQ(m_prompter.lastText(), "请选择销售出库客户。");
    w.edtCustom()->setFocus();
    QTest::keyClick(w.edtCustom(), Qt::Key_Return);
    w.btnSave()->click();
    EXPECT_EQ(m_prompter.lastText(), "表格中的商品资料填写不完整。如数量，单价等");
    // A line without its quantity is named.
    w.setCell(1, TfrmTradeBill::colCode, "S00001");
    w.setCell(1, TfrmTradeBill::colName, QStringLiteral("笔记本"));
    w.setCell(1, TfrmTradeBill::colPrice, "15");
    w.btnSave()->click();
    EXPECT_EQ(m_prompter.lastText(), "表格中的商品资料填写不完整。如数量，单价等（第1行）");
    shot(&w, "entry_SXCH");
    w.btnSh()->click();
    // An unsaved bill cannot be audited, and nothing has reached SXCH.
    EXPECT_EQ(m_prompter.lastText(), "单据未保存，不能执行审核过程。");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SXCH").toInt(), 0);
}

// With NoOutStock 1 a sales-out line above the stored stock asks before saving.
TEST_P(TradeWindowsTest, SalesOutAboveStockAsksFirst)
{
    // Stock of 5 in warehouse 1, while the line below sells 6.
    db().exec("INSERT INTO StockInfo (StockID, SpCode, SpCount, SpMoney, SpCosQty) VALUES (1, 'S00001', 5, 50, 5)");
    m_tdm->settings.write(QStringLiteral("NoOutStock"), 1);
    TfrmSXCHBill w(*m_tdm, m_services);
    w.prepareAdd();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.edtCustom()->setFocus();
    QTest::keyClick(w.edtCustom(), Qt::Key_Return);
    w.strGrid()->setCurrentCell(0, TfrmTradeBill::colCode);
    w.strGrid()->setFocus();
    QTest::keyClick(w.strGrid(), Qt::Key_F2);
    type(&w, "bjb");
    // A sales bill proposes the sale price 15 from SpOutPrice, not the purchase price.
    EXPECT_EQ(w.cell(1, TfrmTradeBill::colPrice), "15"); // the sale price
    type(&w, "6");
    const QString question = "商品【S00001】的当前出库数量大于该商品的库存数量，是否继续保存该单据？";
    // No to the stock question stops the save before anything is written.
    m_prompter.m_yesNo = {false};
    w.btnSave()->click();
    EXPECT_EQ(m_prompter.lastText(), question);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SXCH").toInt(), 0);
    m_prompter.m_yesNo = {true, false};
    w.btnSave()->click();
    // The prompter was not cleared, so mid(1) skips the question from the refused first attempt.
    // Yes continues, and No leaves the saved bill unaudited.
    EXPECT_EQ(m_prompter.texts().mid(1), (QStringList{question, "单据信息已成功存入草稿，审核后单据正式生效，是否审核？"}));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SXCH").toInt(), 1);
}

// The same bill typed into the entry window and handed to the command line is stored the
// same: both go through one draft.
TEST_P(TradeWindowsTest, TheWindowAndTheCommandLineStoreTheSameBill)
{
    // The same lines twice: the second bill must not start from the first one's prices.
    m_tdm->settings.write(QStringLiteral("UseLastPrice"), 0);
    // S00003 has stock 4 worth 6 in warehouse 1, so its cost is 6 / 4 = 1.5.
    m_tdm->settings.write(QStringLiteral("IfCosPrice"), 1);
    db().exec("INSERT INTO StockInfo (StockID, SpCode, SpCount, SpMoney, SpCosQty) VALUES (1, 'S00003', 4, 6, 4)");
    TfrmCKJHBill w(*m_tdm, m_services);
    w.prepareAdd();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.edtCustom()->setFocus();
    QTest::keyClick(w.edtCustom(), Qt::Key_Return);
    w.edtRemark()->setFocus();
    type(&w, QStringLiteral("同一张单"));
    type(&w, "bjb");
    type(&w, "3");
    type(&w, "10.555");
    type(&w, "0.9");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // A scanned line is priced from the bill's warehouse like a picked one: cost 1.5, not 0.
    w.edtSn()->setFocus();
    type(&w, "6903");
    EXPECT_EQ(w.cell(2, TfrmTradeBill::colPrice), "1.5");
    // No to the audit question, so the window's bill stays a draft like the command line's.
    m_prompter.m_yesNo = {false};
    w.btnSave()->click();
    const QString fromWindow = w.edtCode()->text();

    // The record carries the same remark, supplier, warehouse and lines, and the second line gives
    // only the code, so its price must come from the same draft logic.
    const QByteArray json = R"({"kind": "CKJH", "JhNote": "同一张单", "UnitCode": "K00001", "CKid": 1,
        "lines": [{"SpCode": "S00001", "SpQty": "3", "SpPrice": "10.555", "JK": "0.9"}, {"SpCode": "S00003"}]})";
    // The source name "-" is the name the record is parsed under; only its first record is used.
    const cli::InputRecord record = cli::parseJsonRecords(QStringLiteral("-"), json).first();
    const bills::BillKind& kind = bills::billKind("CKJH");
    const bills::BillDraft draft = cli::billFromRecord(*m_tdm, kind, record);
    cli::checkBill(draft, record, false);
    const QString fromCli = bills::saveNewBill(*m_tdm, kind, draft.toBill()).billCode;

    const auto a = bills::loadBill(db(), kind, fromWindow), b = bills::loadBill(db(), kind, fromCli);
    ASSERT_TRUE(a && b);
    // Walks the columns of x and looks each one up by name in y. The skip list matches
    // case-insensitively, and a failure message names the column.
    const auto same = [](const db::Row& x, const db::Row& y, const QStringList& skip) {
        for (int i = 0; i < x.count(); ++i) {
            const QString column = x.name(i);
            if (skip.contains(column, Qt::CaseInsensitive)) continue;
            EXPECT_EQ(x.value(i).toString(), y.value(column).toString()) << column.toStdString();
        }
    };
    // The bill code and the two timestamps differ between the two saves by construction, so they
    // are left out of the comparison.
    same(a->header, b->header, {"BillCode", "InputDate", "LastDate"});
    ASSERT_EQ(a->lines.size(), 2);
    ASSERT_EQ(b->lines.size(), 2);
    for (int i = 0; i < 2; ++i) same(a->lines[i], b->lines[i], {"BillCode"});
}

// A refused audit after the save: the window keeps the saved bill unaudited and says so,
// as the core's save-and-audit does; the command line's file is one transaction and keeps
// nothing.
TEST_P(TradeWindowsTest, ARefusedAuditKeepsTheWindowsBillUnauditedAndTheCommandLinesNothing)
{
    // With IfZeroStock set, the audit refuses a bill that would take a warehouse's stock below
    // zero: 5 − 6 here.
    m_tdm->settings.write(QStringLiteral("IfZeroStock"), 1);
    db().exec("INSERT INTO StockInfo (StockID, SpCode, SpCount, SpMoney, SpCosQty) VALUES (1, 'S00001', 5, 50, 5)");
    const bills::BillKind& kind = bills::billKind("SXCH");
    const QString refusal = "商品【S00001】在仓库【总仓】的库存将小于零，不允许负库存。";
    // Taken before any attempt, so the end of the test can show that no audit touched the stock.
    const Stock before = stock("S00001");

    TfrmSXCHBill w(*m_tdm, m_services);
    w.prepareAdd();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.edtCustom()->setFocus();
    QTest::keyClick(w.edtCustom(), Qt::Key_Return);
    w.strGrid()->setCurrentCell(0, TfrmTradeBill::colCode);
    w.strGrid()->setFocus();
    QTest::keyClick(w.strGrid(), Qt::Key_F2);
    type(&w, "bjb");
    type(&w, "6");
    m_prompter.m_yesNo = {true};
    w.btnSave()->click();
    // The save succeeds, the audit is refused with the stock message, and a closing message
    // follows. The bill itself stays saved.
    EXPECT_EQ(m_prompter.texts(), (QStringList{"单据信息已成功存入草稿，审核后单据正式生效，是否审核？", refusal,
                                             "单据审核失败，请关闭该窗口，刷新后重试。"}));
    const QString fromWindow = w.edtCode()->text();
    EXPECT_EQ(bills::auditState(db(), kind, fromWindow), bills::Outcome::NotAudited);

    const QByteArray json = R"({"kind": "SXCH", "UnitCode": "K00001", "CKid": 1, "lines": [{"SpCode": "S00001", "SpQty": "6"}]})";
    const cli::InputRecord record = cli::parseJsonRecords(QStringLiteral("-"), json).first();
    const bills::BillDraft draft = cli::billFromRecord(*m_tdm, kind, record);
    // The core's save-and-audit behaves like the window: the save is kept, and its audit outcome
    // is NegativeStock.
    const bills::SaveAndAuditResult alone = bills::saveAndAudit(*m_tdm, kind, draft.toBill(), true, true);
    EXPECT_TRUE(alone.keptUnaudited());
    EXPECT_EQ(alone.audit.outcome, bills::Outcome::NegativeStock);
    EXPECT_EQ(bills::auditState(db(), kind, alone.save.billCode), bills::Outcome::NotAudited);

    // Counted now because the window and saveAndAudit have already stored two unaudited bills.
    const int stored = db().scalar("SELECT COUNT(*) FROM SXCH").toInt();
    // The JSON goes in on standard input as the "-" file. With --audit the whole file is one
    // transaction, so the refusal stores nothing.
    const test::CliResult cli = test::runCliWith(m_tdm.get(), {"bill", "create", "-", "--audit"}, json);
    EXPECT_EQ(cli.code, int(cli::CliError::Refused));
    // The error names the source and record number before the refusal and ends by saying that no
    // bill was saved.
    EXPECT_EQ(cli.err.trimmed(), "-:1：" + refusal + "（没有保存任何单据）");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SXCH").toInt(), stored);
    EXPECT_EQ(stock("S00001"), before);
}

// Closing an entry window that holds unsaved changes asks whether to save: 取消 keeps the
// window and its lines, 否 closes without writing, 是 saves; an untouched window closes
// without asking, whether new or opened to edit.
TEST_P(TradeWindowsTest, ClosingWithUnsavedChangesAsksToSave)
{
    const QString ask = QStringLiteral("单据尚未保存，是否保存？");
    // Opens a new bill or an existing one and clears the prompter, so that only questions raised
    // by closing are counted.
    const auto open = [&](TfrmCKJHBill& w, const QString& code = {}) {
        if (code.isEmpty()) w.prepareAdd();
        else ASSERT_TRUE(w.prepareEdit(code));
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        m_prompter.clear();
    };
    const auto typeLine = [&](TfrmCKJHBill& w) {
        w.edtCustom()->setFocus();
        QTest::keyClick(w.edtCustom(), Qt::Key_Return);
        w.edtRemark()->setFocus();
        type(&w, QStringLiteral("未存"));
        type(&w, "bjb");
        // The quantity stays in the cell editor, so closing has to take the pending edit into
        // account.
        type(&w, "2", false); // still in the cell editor when the window closes
    };
    {
        TfrmCKJHBill w(*m_tdm, m_services);
        open(w);
        w.close();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(m_prompter.texts(), QStringList{});
    }
    {
        TfrmCKJHBill w(*m_tdm, m_services);
        open(w);
        typeLine(w);
        m_prompter.m_choices = {Prompter::Choice::Cancel};
        // Cancel keeps the window open and the typed quantity in place.
        w.close(); // the title bar's close box
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.cell(1, TfrmTradeBill::colQty), "2");
        m_prompter.m_choices = {Prompter::Choice::No};
        // Escape on the grid asks the same question, and No closes the window without writing
        // anything.
        QTest::keyClick(w.strGrid(), Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(m_prompter.texts(), (QStringList{ask, ask}));
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CKJH").toInt(), 0);
    }
    {
        TfrmCKJHBill w(*m_tdm, m_services);
        open(w);
        typeLine(w);
        m_prompter.m_choices = {Prompter::Choice::Yes};
        m_prompter.m_yesNo = {false}; // not audited now
        // Yes saves; the quantity still in the editor at close time is stored as 2, and the audit
        // question is declined.
        w.btnClose()->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(m_prompter.texts().value(0), ask);
        const auto stored = bills::loadBill(db(), bills::billKind("CKJH"), "JH.20150312-00001");
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->lines.size(), 1);
        EXPECT_EQ(stored->lines[0].money("SpQty").toString(), "2");
    }
    {
        TfrmCKJHBill w(*m_tdm, m_services);
        // The bill just saved, reopened and closed untouched, closes without any question.
        open(w, "JH.20150312-00001");
        w.close();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(m_prompter.texts(), QStringList{});
    }
}

// Back from an entry window closed without saving (否), the list page has the keyboard again.
TEST_P(TradeWindowsTest, TheListHasTheKeyboardBackAfterAnEntryClosedUnsaved)
{
    m_tdm->currentOperator = {QStringLiteral("admin"), QStringLiteral("超级管理员")};
    m_tdm->settings.write("FirstRun", 1);
    TfrmMain main(*m_tdm);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // Opens the purchase list as a tab of the main window, the way the menu entry would.
    main.execute(QStringLiteral("mmCKJH"));
    auto* page = qobject_cast<TfrmCKJH*>(main.tabs()->currentWidget());
    ASSERT_NE(page, nullptr);
    TfrmCKJH& list = *page;
    list.DBGridMain()->view()->setFocus();
    // Registers a handler for the entry window that opens modally under btnAdd. It makes one
    // change, answers No to the save question and closes; done(0) ends the dialog if it is still
    // showing.
    test::whenModal<TfrmBaseBillInput>([&](TfrmBaseBillInput* w) {
        w->edtRemark()->setFocus();
        w->edtRemark()->setText(QStringLiteral("未存"));
        m_prompter.m_choices = {Prompter::Choice::No};
        w->close();
        if (w->isVisible()) static_cast<QDialog*>(w)->done(0);
    });
    QTest::mouseClick(list.button(QStringLiteral("btnAdd")), Qt::LeftButton);
    EXPECT_EQ(m_prompter.texts(), QStringList{QStringLiteral("单据尚未保存，是否保存？")});
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CKJH").toInt(), 0);
    // QTRY_VERIFY keeps processing events until the list's grid has the focus again or the wait
    // times out.
    QTRY_VERIFY(list.DBGridMain()->view()->hasFocus());
}

// The handler and partner fields at the keyboard: Enter walks on from a field that holds a
// choice and picks in an empty one; Backspace empties; a picker left with Esc (an empty
// answer) leaves the field as it was.
TEST_P(TradeWindowsTest, PickerFieldsPickWhenEmptyAndKeepTheirChoice)
{
    int asked = 0;
    QString answer = QStringLiteral("K00001)甲供应商");
    // Both pickers count their calls, so the test can tell when a field opened a picker and when
    // it only moved on.
    m_services.employee = [&](QWidget*) { ++asked; return QStringLiteral("王五"); };
    m_services.partner = [&](QWidget*) { ++asked; return answer; };
    TfrmCKJHBill w(*m_tdm, m_services);
    w.prepareAdd();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    w.edtEmp()->setFocus();
    // The default handler is already filled, so Enter moves the focus on without asking.
    QTest::keyClick(w.edtEmp(), Qt::Key_Return);
    EXPECT_EQ(asked, 0);
    EXPECT_NE(QApplication::focusWidget(), w.edtEmp());
    EXPECT_EQ(w.edtEmp()->text(), "王五");
    w.edtEmp()->setFocus();
    QTest::keyClick(w.edtEmp(), Qt::Key_Backspace);
    EXPECT_EQ(w.edtEmp()->text(), "");
    // The field is empty now, so Enter asks once and takes the answer.
    QTest::keyClick(w.edtEmp(), Qt::Key_Return);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w.edtEmp()->text(), "王五");

    w.edtCustom()->setFocus();
    QTest::keyClick(w.edtCustom(), Qt::Key_Return);
    EXPECT_EQ(w.edtCustom()->text(), "K00001)甲供应商");
    answer.clear(); // the picker is left with Esc
    // The field's first action opens the picker even though the field is filled. asked reaches 3
    // (employee once, partner twice), and the empty answer leaves the supplier unchanged.
    w.edtCustom()->actions().first()->trigger();
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(w.edtCustom()->text(), "K00001)甲供应商");
    QTest::keyClick(w.edtCustom(), Qt::Key_Delete);
    // Delete empties the field, and Enter on the empty field asks again; the empty answer leaves
    // the field empty.
    QTest::keyClick(w.edtCustom(), Qt::Key_Return);
    EXPECT_EQ(w.edtCustom()->text(), "");
    m_prompter.m_choices = {Prompter::Choice::No};
}

// Instantiates every TEST_P above through the fixture's instantiation macro.
INSTANTIATE_ON_BOTH_ENGINES(TradeWindowsTest);

} // namespace
