// The administration menu's windows driven by keys and clicks: settings, the SQL tool,
// the log, initialisation, feedback, the about box and the start tip.

#include "DbFixture.h"
#include "ScriptedPrompter.h"

#include "admin/TfrmAbout.h"
#include "admin/TfrmInitSys.h"
#include "admin/TfrmSQL.h"
#include "admin/TfrmSendMail.h"
#include "admin/TfrmStartTip.h"
#include "admin/TfrmSysLog.h"
#include "admin/CounterSettingsPage.h"
#include "admin/TfrmSysSet.h"
#include "session/SysLog.h"
#include "app/AppContext.h"
#include "widgets/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace kv;
using namespace kv::ui;

namespace {

// Fixture that signs in as the administrator on the 分店 account set before any window is built, so
// each window opened afterwards starts with that operator and set. Prompts go to m_prompter, and
// the tests assert the message texts it records.
class AdminToolWindowsTest : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the base setup skipped the test or failed fatally, stop here so nothing more is
        // written into a fixture the base did not finish.
        if (IsSkipped() || HasFatalFailure()) return;
        m_tdm->currentOperator = {"admin", "超级管理员"};
        m_tdm->currentAccountSet = "分店";
    }
    // Builds W over the shared data module, shows it and waits until it is exposed. This uses
    // EXPECT rather than ASSERT because gtest's fatal assertions only compile in functions that
    // return void.
    template <class W>
    std::unique_ptr<W> open()
    {
        auto w = std::make_unique<W>(*m_tdm);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    // Saves a PNG only when KV_SCREENSHOT_DIR is set and the engine is SQLite, so a suite run on
    // several engines writes each image name once. processEvents lets pending layout and paint
    // finish before grab() captures the window.
    void shot(QWidget* w, const QString& name)
    {
        const QString dir = qEnvironmentVariable("KV_SCREENSHOT_DIR");
        if (dir.isEmpty() || engine() != db::Engine::SQLite) return;
        QDir().mkpath(dir);
        QCoreApplication::processEvents();
        w->grab().save(QDir(dir).filePath(name + ".png"));
    }
    // Near the left edge, where a box's or a radio button's mark is, whatever its width.
    static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }
    // Chinese arrives from the input method as committed text.
    static void type(QWidget* w, const QString& text)
    {
        // sendEvent delivers the commit at once, so the text is already in the field when type()
        // returns and the next click or save sees it.
        QInputMethodEvent im;
        im.setCommitString(text);
        QCoreApplication::sendEvent(w, &im);
    }
    // Reads the first column of a one-value query. A null or non-numeric result converts to 0.
    int count(const QString& sql) { return db().scalar(sql).toInt(); }

    test::ScopedScriptedPrompter m_prompter;
    // Fixes the application clock for the fixture's lifetime, so anything stamped with the current
    // time is the same on every run.
    const app::ScopedClock m_clock{QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0))};
};

// Walks the settings tabs in order. Each save writes only the tab on show, and an unsaved edit is
// reloaded away when its tab is left.
TEST_P(AdminToolWindowsTest, SettingsSaveTheActiveTabOnly)
{
    auto w = open<TfrmSysSet>();
    EXPECT_EQ(w->windowTitle(), "系统设置");
    EXPECT_EQ(w->tabs()->tabText(0), "企业信息设置");
    shot(w.get(), "TfrmSysSet-company");
    // The first save with no company name only shows the warning. The name is then typed as
    // committed input, since it is Chinese.
    click(w->btnSave());
    EXPECT_EQ(m_prompter.lastText(), "企业名称不能为空，这里将作为所有报表的标题信息打印。");
    type(w->companyField("CompanyName"), "好运商行");
    QTest::keyClicks(w->companyField("CompanyPhone"), "0571-1234");
    click(w->btnSave());
    EXPECT_EQ(m_prompter.lastText(), "保存成功。");
    EXPECT_EQ(m_tdm->company.name, "好运商行");

    w->tabs()->setCurrentIndex(1);
    shot(w.get(), "TfrmSysSet-decimals");
    // The count combo is not editable, so the 5 key picks nothing and the index stays 0. The only
    // way to change it is through its listed choices.
    QTest::keyClick(w->cbCount(), Qt::Key_5);
    EXPECT_EQ(w->cbCount()->currentIndex(), 0) << "typing is refused";
    // With these choices, count index 0 is stored as "0." and price index 3 is stored as "0.000",
    // which is three decimal places.
    w->cbCount()->setCurrentIndex(0);
    w->cbPrice()->setCurrentIndex(3);
    click(w->btnSave());
    EXPECT_EQ(m_tdm->settings.priceFormat(), "0.000");
    EXPECT_EQ(m_tdm->settings.countFormat(), "0.");

    w->tabs()->setCurrentIndex(2);
    shot(w.get(), "TfrmSysSet-parameters");
    // This is an ASSERT because the box is dereferenced below. It also has to be visible, not
    // merely present.
    QCheckBox* negative = w->box("IfZeroStock");
    ASSERT_TRUE(negative);
    EXPECT_TRUE(negative->isVisible());
    EXPECT_TRUE(w->box("SysTip")->isChecked());
    click(negative);
    click(w->box("SysTip"));
    // "abc" is not a size. The save checked at the end stores 8 for it.
    w->cbFontSize()->setCurrentText("abc");
    // The backup directory field follows the AutoBackup box: it is disabled while the box is clear
    // and enabled once it is ticked.
    EXPECT_FALSE(w->edtAutoDir()->isEnabled());
    click(w->box("AutoBackup"));
    EXPECT_TRUE(w->edtAutoDir()->isEnabled());
    // An edit not saved is dropped when the tab is left and shown again.
    w->tabs()->setCurrentIndex(0);
    w->tabs()->setCurrentIndex(2);
    // The tick made before switching tabs is gone, so both boxes have to be clicked again before
    // the save.
    EXPECT_FALSE(w->box("IfZeroStock")->isChecked());
    click(w->box("IfZeroStock"));
    click(w->box("SysTip"));
    w->cbFontSize()->setCurrentText("abc");
    click(w->btnSave());
    EXPECT_EQ(m_prompter.lastText(), "保存成功");
    EXPECT_TRUE(m_tdm->settings.forbidNegativeStock());
    EXPECT_EQ(m_tdm->settings.str("SysTip"), "1");
    EXPECT_EQ(m_tdm->settings.fontSize(), 8);
}

// The order settings on the parameters tab: ticked, saved, and shown again as stored.
TEST_P(AdminToolWindowsTest, OrderSettingsAreSavedAndReadBack)
{
    {
        // The inner scope destroys this first window before the stored settings are checked. The
        // values in the second window therefore come from storage, not from this instance.
        auto w = open<TfrmSysSet>();
        w->tabs()->setCurrentIndex(2);
        QCheckBox* promised = w->box("CountPromised");
        QCheckBox* bySales = w->box("SuggestBySales");
        ASSERT_TRUE(promised && bySales && w->spnSuggestDays());
        EXPECT_EQ(promised->text(), "销售出库缺货提示时计入其它订单占用");
        EXPECT_EQ(bySales->text(), "采购建议按近期销量计算");
        EXPECT_FALSE(promised->isChecked());
        EXPECT_EQ(w->spnSuggestDays()->value(), 30);
        // The days spin box counts only when the suggestion follows recent sales, so it stays
        // disabled until SuggestBySales is ticked.
        EXPECT_FALSE(w->spnSuggestDays()->isEnabled()) << "the days count only by recent sales";
        click(promised);
        click(bySales);
        ASSERT_TRUE(w->spnSuggestDays()->isEnabled());
        // Focusing the box and selecting all lets the typed 45 replace the default 30 instead of
        // joining it.
        w->spnSuggestDays()->setFocus();
        w->spnSuggestDays()->selectAll();
        QTest::keyClicks(w->spnSuggestDays(), "45");
        click(w->btnSave());
        EXPECT_EQ(m_prompter.lastText(), "保存成功");
    }
    EXPECT_TRUE(m_tdm->settings.countPromised());
    EXPECT_TRUE(m_tdm->settings.suggestBySales());
    EXPECT_EQ(m_tdm->settings.suggestDays(), 45);

    auto w = open<TfrmSysSet>();
    w->tabs()->setCurrentIndex(2);
    EXPECT_TRUE(w->box("CountPromised")->isChecked());
    EXPECT_TRUE(w->box("SuggestBySales")->isChecked());
    EXPECT_EQ(w->spnSuggestDays()->value(), 45);
    EXPECT_TRUE(w->spnSuggestDays()->isEnabled());
}

// The counter's tab: lists of the set's partners, warehouses and accounts; a layout or a
// printer address it cannot use is refused and nothing is written.
TEST_P(AdminToolWindowsTest, CounterSettingsChooseFromTheSetAndRefuseWhatCannotWork)
{
    // These inserts give one customer, one warehouse and two bank accounts, so the counter combos
    // have entries to pick.
    db().exec("INSERT INTO ZlCustom (CusCode, CusName) VALUES ('K00009', '零售散客')");
    db().exec("INSERT INTO ZlCKInfo (CKName) VALUES ('门店')");
    db().exec("INSERT INTO ZlBank (BankName, BankCode, BankMoney) VALUES ('现金柜', '1', 0)");
    db().exec("INSERT INTO ZlBank (BankName, BankCode, BankMoney) VALUES ('微信', '2', 0)");
    auto w = open<TfrmSysSet>();
    w->tabs()->setCurrentIndex(3);
    EXPECT_EQ(w->tabs()->tabText(3), "收银台设置");
    shot(w.get(), "TfrmSysSet-counter");
    CounterSettingsPage* page = w->counterPage();
    // A customer entry reads as code, then ")", then name. Only the code, K00009, is saved.
    page->cbCustomer()->setCurrentIndex(page->cbCustomer()->findText("K00009)零售散客"));
    // Index 1 on the warehouse and cash combos and index 2 on the WeChat combo are read back as
    // ids 1, 1 and 2. Card is left alone and reads back 0.
    page->cbWarehouse()->setCurrentIndex(1);
    page->cbBank(bills::PayMethod::Cash)->setCurrentIndex(1);
    page->cbBank(bills::PayMethod::Wechat)->setCurrentIndex(2);
    // An address with anything after the port is refused with the printer hint, and nothing is
    // saved.
    page->edtPrinter()->setText("127.0.0.1:9100; rm");
    click(w->btnSave());
    EXPECT_TRUE(m_prompter.lastText().startsWith("小票打印机应填写")) << m_prompter.lastText().toStdString();
    // The device path passes, but a scale layout containing W fails. The whole save is refused, so
    // CounterCustomer is still empty.
    page->edtPrinter()->setText("/dev/usb/lp0");
    page->edtScale()->setText("CCCCCWWWPP");
    click(w->btnSave());
    EXPECT_TRUE(m_prompter.lastText().startsWith("电子秤条码格式")) << m_prompter.lastText().toStdString();
    EXPECT_EQ(m_tdm->settings.str("CounterCustomer"), "");
    // The lower-case layout is accepted and stored upper-cased as CCCCCPPPPP. Paper index 1 is
    // stored as 80 mm.
    page->edtScale()->setText("cccccppppp");
    page->cbPaper()->setCurrentIndex(1);
    click(w->btnSave());
    EXPECT_EQ(m_prompter.lastText(), "保存成功");
    const bills::CounterSetup s = bills::CounterSetup::fromSettings(m_tdm->settings);
    EXPECT_EQ(s.customer, "K00009");
    EXPECT_EQ(s.warehouse, 1);
    EXPECT_EQ(s.bankOf(bills::PayMethod::Cash), 1);
    EXPECT_EQ(s.bankOf(bills::PayMethod::Wechat), 2);
    EXPECT_EQ(s.bankOf(bills::PayMethod::Card), 0);
    EXPECT_EQ(s.printer, "/dev/usb/lp0");
    EXPECT_EQ(s.paperMm, 80);
    EXPECT_EQ(s.scaleLayout, "CCCCCPPPPP");
    // Two refused saves and one accepted save leave exactly one log row for the counter settings.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SysLog WHERE sNote = '修改收银台设置'"), 1);
    // Shown again as stored.
    w->tabs()->setCurrentIndex(0);
    w->tabs()->setCurrentIndex(3);
    EXPECT_EQ(page->cbBank(bills::PayMethod::Wechat)->currentText(), "微信 2");
}

TEST_P(AdminToolWindowsTest, TheSqlToolQueriesAndUpdatesThroughItsRules)
{
    db().exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓')");
    auto w = open<TfrmSQL>();
    QTest::keyClicks(w->memoSQL(), "SELECT CKName FROM ZlCKInfo");
    // No mode radio is checked, so Run shows no message at all.
    click(w->btnRun());
    EXPECT_TRUE(m_prompter.m_messages.isEmpty()) << "no mode chosen: nothing happens";
    click(w->rbQuery());
    click(w->btnRun());
    ASSERT_EQ(w->grid()->model()->rowCount(), 1);
    // The header is compared in lower case so that the letter case of the column name does not
    // matter between engines.
    EXPECT_EQ(w->grid()->model()->headerData(0, Qt::Horizontal).toString().toLower(), "ckname");
    shot(w.get(), "TfrmSQL");

    // This gives two statements on separate lines, and the second one names a table that does not
    // exist.
    click(w->btnClear());
    QTest::keyClicks(w->memoSQL(), "UPDATE ZlCKInfo SET CKMan = 'A'");
    QTest::keyClick(w->memoSQL(), Qt::Key_Return);
    QTest::keyClicks(w->memoSQL(), "UPDATE NoSuchTable SET x = 1");
    click(w->rbUpdate());
    // The single Yes answers the confirmation that counts the statements.
    m_prompter.m_yesNo = {true};
    click(w->btnRun());
    EXPECT_TRUE(m_prompter.texts().first().startsWith("将执行 2 条更新命令"));
    EXPECT_TRUE(m_prompter.lastText().startsWith("更新失败：第 2 行：")) << m_prompter.lastText().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZlCKInfo WHERE CKMan = 'A'"), 0);
}

TEST_P(AdminToolWindowsTest, TheLogListsWhoDidWhatAndClearsToOneEntry)
{
    admin::writeSysLog(db(), "张三", "新增采购入库单 JH.20261213-00001");
    admin::writeSysLog(db(), "李四", "审核销售出库单 SX.20261213-00001");
    auto w = open<TfrmSysLog>();
    w->resize(900, 500);
    EXPECT_EQ(w->model()->rowCount(), 2);
    shot(w.get(), "TfrmSysLog");
    // Filtering on 李四 leaves only that operator's entry out of the two.
    w->cbbUser()->setCurrentText("李四");
    click(w->btnCount());
    EXPECT_EQ(w->model()->rowCount(), 1);
    m_prompter.m_yesNo = {true};
    // The button looked up as btnPrint is the one that asks and clears. Clearing two entries
    // leaves exactly one row behind.
    click(w->button("btnPrint"));
    EXPECT_EQ(m_prompter.texts(), (QStringList{"是否要清空所有日志记录。", "日志已清空。"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM SysLog"), 1);
}

TEST_P(AdminToolWindowsTest, InitialisationMarksTheRowsItEmptied)
{
    db().exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓')");
    auto w = open<TfrmInitSys>();
    // The list holds 30 items. With none ticked, Start refuses before any question is asked.
    EXPECT_EQ(w->list()->topLevelItemCount(), 30);
    shot(w.get(), "TfrmInitSys");
    m_prompter.m_yesNo = {true};
    click(w->btnStart());
    EXPECT_EQ(m_prompter.lastText(), "至少要选中列表中的一个项目。");
    w->setTicked(6, true); // 清空仓库信息表
    // Answering No to the confirmation leaves the warehouse row in place.
    m_prompter.m_yesNo = {false};
    click(w->btnStart());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZlCKInfo"), 1);
    m_prompter.m_yesNo = {true};
    click(w->btnStart());
    // Only the ticked row is marked as cleared; its neighbour's status stays blank.
    EXPECT_EQ(w->status(6), "已清除");
    EXPECT_EQ(w->status(7), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZlCKInfo"), 0);
    // The backup label is empty exactly when the engine is not SQLite.
    EXPECT_EQ(w->lblBackup()->text().isEmpty(), engine() != db::Engine::SQLite);
}

TEST_P(AdminToolWindowsTest, FeedbackKeepsWhatWasTypedWhenItCannotBeSent)
{
    auto w = open<TfrmSendMail>();
    shot(w.get(), "TfrmSendMail");
    // The checks run in order: the address first, then the problem text. Each failure shows its
    // own message.
    click(w->btnSubmit());
    EXPECT_EQ(m_prompter.lastText(), "请正确输入您的邮箱地址。");
    QTest::keyClicks(w->edtMail(), "a@b.cn");
    click(w->btnSubmit());
    EXPECT_EQ(m_prompter.lastText(), "请输入您要提交的问题描述，以便我们审核。");
    type(w->memoProblem(), "打印不出来");
    click(w->btnSubmit());
    // Without a configured server the send fails with a message containing "[Mail]". The window
    // stays open, the typed text is kept and the status label is back to its ready text.
    EXPECT_TRUE(m_prompter.lastText().contains("[Mail]")) << "no server configured";
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->memoProblem()->toPlainText(), "打印不出来");
    EXPECT_EQ(w->lblStatus()->text(), "就绪：");
}

TEST_P(AdminToolWindowsTest, AboutBoxAndStartTip)
{
    auto about = open<TfrmAbout>();
    // The about box has a fixed size, and clicking the pnlOK panel hides it.
    EXPECT_EQ(about->size(), QSize(511, 306));
    EXPECT_TRUE(about->lblVersion()->text().startsWith("v"));
    shot(about.get(), "TfrmAbout");
    QTest::mouseClick(about->pnlOK(), Qt::LeftButton);
    EXPECT_FALSE(about->isVisible());

    // The loop runs once without and once with the "no more" box ticked. Asking for the manual is
    // recorded either way, and showStartTip ends up false only when the box was ticked.
    for (bool tick : {false, true}) {
        auto tip = open<TfrmStartTip>();
        if (!tick) shot(tip.get(), "TfrmStartTip");
        if (tick) click(tip->chkNoMore());
        click(tip->btnManual());
        EXPECT_TRUE(tip->manualWanted());
        EXPECT_EQ(m_tdm->settings.showStartTip(), !tick);
    }
}

INSTANTIATE_ON_BOTH_ENGINES(AdminToolWindowsTest);

} // namespace
