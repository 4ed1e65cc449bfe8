/*
 * Drives the main shell window against a database fixture: each test builds a TfrmMain over the
 * fixture's Tdm, works its menu items, tabs, home page, reminder panel, help window and exit path,
 * and checks what the user would see. The fixture swaps the program starter and default-program
 * opener for recorders, so a restart only bumps m_restarts and an opened file is only appended to
 * m_opened. The scripted prompter records every message and answers yes/no questions from its
 * m_yesNo queue. TearDown drops both recorders before the base fixture tears the database down.
 */
#include "DbFixture.h"
#include "OperatorRights.h"
#include "ScriptedPrompter.h"

#include "app/MenuCatalog.h"
#include "shell/ReminderPanel.h"
#include "shell/TfrmHelp.h"
#include "shell/TfrmMain.h"
#include "shell/TfrmUI.h"
#include "shell/WindowRegistry.h"
#include "widgets/Desktop.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace kv;
using namespace kv::ui;

namespace {

class MainWindowTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // When the base fixture skipped this engine or already failed fatally, m_tdm may not be
        // ready, so nothing more is set up.
        if (IsSkipped() || HasFatalFailure()) return;
        m_tdm->currentOperator = {"admin", "超级管理员"};
        m_tdm->company.name = "示例商贸";
        // The start tip is modal; the test that is about it asks for it.
        m_tdm->settings.write("FirstRun", 1);
        // Restart requests are only counted, so a test can check how many times the program asked
        // to start itself.
        setProgramStarter([this] { ++m_restarts; });
        setDefaultProgramOpener([this](const QString& f) { m_opened << f; });
    }
    void TearDown() override
    {
        // Empty functions replace the lambdas that capture this fixture before it is destroyed.
        setProgramStarter({});
        setDefaultProgramOpener({});
        test::DbTest::TearDown();
    }

    // Pumping events after the window is exposed lets the work queued by showing it run before the
    // test looks, such as reminder counting and the start tip. The caller owns the window.
    std::unique_ptr<TfrmMain> openMain()
    {
        auto m = std::make_unique<TfrmMain>(*m_tdm);
        m->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m.get()));
        QCoreApplication::processEvents();
        return m;
    }

    // Joins the tab captions with '|', e.g. "软件首页|商品资料分类管理", so a single comparison checks both
    // order and count.
    static QString tabTitles(const TfrmMain& m)
    {
        QStringList t;
        for (int i = 0; i < m.tabs()->count(); ++i) t << m.tabs()->tabText(i);
        return t.join('|');
    }

    // Records each message shown and answers yes/no questions from its queue, so dialogs never
    // block a test.
    test::ScopedScriptedPrompter m_prompter;
    int m_restarts = 0;
    QStringList m_opened;
};

TEST_P(MainWindowTest, EveryMenuEntryExistsWithItsNameCaptionAndVisibility)
{
    auto m = openMain();
    // The title carries only the first two dot-separated parts of KV_VERSION: a version "3.2.7"
    // gives "Korvelta 3.2 - 【示例商贸】". With an empty company name, as checked next, the suffix is
    // dropped.
    EXPECT_EQ(m->windowTitle(), "Korvelta " + QString(KV_VERSION).section('.', 0, 1) + " - 【示例商贸】");
    m_tdm->company.name.clear();
    EXPECT_EQ(TfrmMain(*m_tdm).windowTitle(), "Korvelta " + QString(KV_VERSION).section('.', 0, 1));
    int headings = 0;
    for (const admin::MenuEntry& e : admin::mainMenuEntries()) {
        if (e.separator) continue;
        SCOPED_TRACE(qPrintable(e.name));
        if (e.isHeading()) {
            ++headings;
            // A heading is looked for first among the menu bar's child actions and then through
            // menuItem.
            QAction* a = m->menuBar()->findChild<QAction*>(e.name);
            if (!a) a = m->menuItem(e.name);
            ASSERT_TRUE(a);
            EXPECT_EQ(a->text(), e.caption);
            EXPECT_EQ(a->isVisible(), !e.hidden);
            continue;
        }
        QAction* a = m->menuItem(e.name);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->objectName(), e.name);
        EXPECT_EQ(a->text(), e.caption);
        EXPECT_EQ(a->isVisible(), !e.hidden);
        // Qt reports a hidden action as disabled; the administrator may use every shown item.
        EXPECT_EQ(a->isEnabled(), !e.hidden);
    }
    // Eight menus and the hidden top-level item "问题反馈".
    EXPECT_EQ(headings, 9);
    // These two items stay hidden even for the administrator.
    EXPECT_FALSE(m->menuItem("mmLog")->isVisible());
    EXPECT_FALSE(m->menuItem("N3")->isVisible());

    // Empty strings keep the indices in line with the status panels; panels 2 and 3 are not
    // compared.
    const QStringList panels = {"当前帐套：默认账套", "操作员：[admin]超级管理员", "", "", "程序版本号：" + QString(KV_VERSION), "单机版"};
    for (int i : {0, 1, 4, 5}) EXPECT_EQ(m->statusPanel(i)->text(), panels[i]);
}

TEST_P(MainWindowTest, EveryAdministrationAndHelpItemDoesSomethingButTheUpdater)
{
    auto m = openMain();
    for (const admin::MenuEntry& e : admin::mainMenuEntries()) {
        // Only leaf items under the system and help menus are checked. Each must have a registry
        // entry, except mmUpdate, which a later test shows answers "not yet provided".
        if (e.separator || e.isHeading() || (e.parent != "mmSystem" && e.parent != "mmHelp")) continue;
        EXPECT_EQ(m->registry().contains(e.name), e.name != "mmUpdate") << e.name.toStdString();
    }
}

TEST_P(MainWindowTest, RightsDisableExactlyTheGuardedItemsNotGranted)
{
    // u1 is granted two items, so every other guarded item must come out disabled.
    test::grantRights(db(), "u1", {"mmCKJH", "mmSpClass"});
    m_tdm->currentOperator = {"u1", "张三"};
    auto m = openMain();
    for (const admin::MenuEntry& e : admin::mainMenuEntries()) {
        if (e.separator || e.isHeading()) continue;
        const bool granted = e.name == "mmCKJH" || e.name == "mmSpClass";
        if (e.hidden) continue;
        // A shown item is enabled when it is granted or carries no guard; hidden items are skipped
        // because Qt reports them disabled.
        EXPECT_EQ(m->menuItem(e.name)->isEnabled(), granted || !e.guarded) << qPrintable(e.name);
    }
    EXPECT_TRUE(m->isMenuItemEnabled("mmOut"));
    // Running an item that was not granted through the menu path returns false and shows nothing.
    EXPECT_FALSE(m->runMenuItem("mmSXCH"));
    EXPECT_TRUE(m_prompter.m_messages.isEmpty());

    // The home page refuses what the menu refuses, with the goods button's own wording.
    m->showHomePage();
    auto* home = qobject_cast<TfrmUI*>(m->openWindow("TfrmUI"));
    ASSERT_TRUE(home);
    home->button(2, "mmSXCH")->click();
    EXPECT_EQ(m_prompter.lastText(), "对不起，您没有查看该应用的权限，请与管理员联系。");
    EXPECT_EQ(m_prompter.m_messages.last().title, "友情提示");
    // The goods-info button refuses with "请您与", not the "请与" the sales button used.
    home->button(0, "mmSpInfo")->click();
    EXPECT_EQ(m_prompter.lastText(), "对不起，您没有查看该应用的权限，请您与管理员联系。");
    home->button(0, "mmSpClass")->click();
    EXPECT_EQ(m->tabs()->tabText(m->tabs()->currentIndex()), "商品资料分类管理");
    // A granted item opens its window.
    m_prompter.clear();
    home->button(1, "mmCKJH")->click();
    EXPECT_EQ(m_prompter.texts(), QStringList{});
    EXPECT_EQ(m->tabs()->tabText(m->tabs()->currentIndex()), "采购入库单管理");
}

TEST_P(MainWindowTest, HomePageOpensFirstOnTheSalesPageAndStays)
{
    auto m = openMain();
    m->showHomePage();
    ASSERT_EQ(m->tabs()->count(), 1);
    EXPECT_EQ(m->tabs()->tabText(0), "软件首页");
    auto* home = qobject_cast<TfrmUI*>(m->tabs()->widget(0));
    ASSERT_TRUE(home);
    QStringList titles;
    for (int i = 0; i < home->pageControl()->count(); ++i) titles << home->pageControl()->tabText(i);
    EXPECT_EQ(titles, QStringList({" 基础资料 ", " 进货管理 ", " 销售管理 ", " 仓库管理 ", " 财务管理 ", " 明细报表 ", " 统计报表 ", " 系统设置 "}));
    // The home page opens on its third page, sales.
    EXPECT_EQ(home->pageControl()->currentIndex(), 2);
    EXPECT_EQ(home->button(2, "mmSXCH")->text(), "销售开单");
    EXPECT_EQ(TfrmUI::pages()[7].buttons.last().item, "mmOut");

    // Closing the home page, double-clicking its tab, closing all pages and mmClose all leave it
    // in place; openWindow hands back the same widget, and its tab has no close button.
    home->close();
    m->tabs()->tabBar()->tabBarDoubleClicked(0);
    m->closeAllPages();
    m->execute("mmClose");
    EXPECT_EQ(tabTitles(*m), "软件首页");
    EXPECT_EQ(m->openWindow("TfrmUI"), home);
    EXPECT_FALSE(m->tabs()->tabBar()->tabButton(0, QTabBar::RightSide));
}

TEST_P(MainWindowTest, OneTabPerWindowClassAndClosingSelectsTheTabToTheLeft)
{
    auto m = openMain();
    m->showHomePage();
    m->execute("mmSpClass");
    m->execute("mmCustomClass");
    m->execute("mmEmpClass");
    // Executing an item whose window is already open selects that tab again instead of adding a
    // second one, so the current index is 1.
    m->execute("mmSpClass");
    EXPECT_EQ(tabTitles(*m), "软件首页|商品资料分类管理|客户,供应商分类管理|职员分类管理");
    EXPECT_EQ(m->tabs()->currentIndex(), 1);

    // Closing the last tab by its own button selects the one before it.
    m->tabs()->setCurrentIndex(3);
    m->tabs()->currentWidget()->findChild<QToolButton*>("btnClose")->click();
    EXPECT_EQ(tabTitles(*m), "软件首页|商品资料分类管理|客户,供应商分类管理");
    EXPECT_EQ(m->tabs()->currentIndex(), 2);
    // A double click on the tab strip closes the selected page.
    m->tabs()->setCurrentIndex(1);
    m->tabs()->tabBar()->tabBarDoubleClicked(1);
    EXPECT_EQ(tabTitles(*m), "软件首页|客户,供应商分类管理");
    EXPECT_EQ(m->tabs()->currentIndex(), 0);
    // Reopened after closing: a new page, at the end.
    m->execute("mmSpClass");
    EXPECT_EQ(tabTitles(*m), "软件首页|客户,供应商分类管理|商品资料分类管理");
    m->execute("mmClose");
    EXPECT_EQ(tabTitles(*m), "软件首页");
}

// A 1366×768 screen is lower than the main window's own size: the window opens maximised
// there and at its own size on a larger screen, always within the screen; no page asks for
// more height than such a screen leaves, so a report's "生成报表" stays in reach.
TEST_P(MainWindowTest, TheWindowAndEveryPageFitALaptopScreen)
{
    // 40 pixels are taken off each height for a task bar.
    const QSize laptop(1366, 768 - 40), desktop(1920, 1080 - 40); // less a task bar
    EXPECT_TRUE(TfrmMain::opensMaximizedOn(laptop));
    EXPECT_FALSE(TfrmMain::opensMaximizedOn(desktop));

    TfrmMain m(*m_tdm);
    m.showOnScreen();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    const QRect room = m.screen()->availableGeometry();
    // The real screen gets the same decision opensMaximizedOn makes for its size.
    EXPECT_EQ(m.isMaximized(), TfrmMain::opensMaximizedOn(room.size()));
    // QTRY_VERIFY waits for events to run, since the frame geometry may settle after the window is
    // exposed.
    QTRY_VERIFY(room.contains(m.frameGeometry()));
    QStringList pages;
    // Collects every submenu item whose registry entry creates a window; entries that are only
    // commands are left out.
    for (QAction* top : m.menuBar()->actions())
        if (top->menu())
            for (QAction* a : top->menu()->actions()) {
                const WindowRegistry::Entry* e = m.registry().find(a->objectName());
                if (e && e->create) pages << a->objectName();
            }
    // Guards against an empty scan that would let the loop below pass by checking nothing.
    ASSERT_GT(pages.size(), 20);
    // With a laptop height of 728, each page may make the window ask for at most 728 − 32 = 696
    // pixels.
    const int titleBar = 32;
    for (const QString& item : pages) {
        SCOPED_TRACE(item.toStdString());
        m.execute(item);
        QCoreApplication::processEvents();
        EXPECT_LE(m.minimumSizeHint().height(), laptop.height() - titleBar);
        // Every page is closed before the next one opens, so each minimum height is measured on
        // its own.
        m.closeAllPages();
    }
    // No page may raise a message while it opens.
    EXPECT_TRUE(m_prompter.m_messages.isEmpty()) << m_prompter.texts().join('|').toStdString();
}

TEST_P(MainWindowTest, RemindersGrowInTheCornerOnlyWhenSomethingWaits)
{
    {
        auto m = openMain();
        // With no waiting bills the panel stays hidden and its growth timer never starts.
        EXPECT_FALSE(m->reminders()->isVisible());
        EXPECT_FALSE(m->reminderTimer()->isActive());
    }
    // Counted when the window shows: three purchases wait for audit, two sales for money.
    for (int i = 1; i <= 3; ++i)
        db().exec("INSERT INTO CKJH(BillCode, IsSH, BillMoney, GetedMoney, NotGetMoney) VALUES(:c, FALSE, 0, 0, 0)",
                  {{"c", QString("JH.20150312-0000%1").arg(i)}});
    // Two audited sales, each with 10 billed and 4 received, are waiting for money.
    for (int i = 1; i <= 2; ++i)
        db().exec("INSERT INTO SXCH(BillCode, IsSH, BillMoney, GetedMoney, NotGetMoney) VALUES(:c, TRUE, 10, 4, 0)",
                  {{"c", QString("SX.20150312-0000%1").arg(i)}});
    auto m = openMain();
    ASSERT_TRUE(m->reminders()->isVisible());
    // The timer ticks every 80 ms while the panel grows; it must stop within 5 seconds at its full
    // height of 250.
    EXPECT_EQ(m->reminderTimer()->interval(), 80);
    EXPECT_TRUE(m->reminderTimer()->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m->reminderTimer()->isActive(); }, 5000));
    EXPECT_EQ(m->reminders()->height(), 250);
    // The panel sits 20 pixels from the right edge and 40 pixels above the status bar.
    EXPECT_EQ(m->reminders()->x(), m->width() - m->reminders()->width() - 20);
    EXPECT_EQ(m->reminders()->y(), m->height() - 250 - m->statusBar()->height() - 40);
    // The counts are wrapped in markup, so ">3<" matches the number and not a digit inside another
    // number. Label 4 holds the three purchases and label 2 the two sales.
    EXPECT_TRUE(m->reminders()->numberLabel(4)->text().contains(">3<"));
    EXPECT_TRUE(m->reminders()->numberLabel(2)->text().contains(">2<"));

    // It steps aside while a list is in front and comes back with the home page.
    m->showHomePage();
    EXPECT_TRUE(m->reminders()->isVisible());
    const int home = m->tabs()->currentIndex();
    m->execute("mmCKJH");
    ASSERT_NE(m->tabs()->currentIndex(), home);
    EXPECT_FALSE(m->reminders()->isVisible());
    m->tabs()->setCurrentIndex(home);
    EXPECT_TRUE(m->reminders()->isVisible());

    // A number opens its list as the menu item would, and only for an operator the menu
    // lets open it.
    emit m->reminders()->openItem("mmSXSK");
    EXPECT_TRUE(tabTitles(*m).contains("销售收款单据管理")) << tabTitles(*m).toStdString();
    {
        // A second window for an operator granted only mmCKJH shows the same refusal as the home
        // page and adds no tab.
        test::grantRights(db(), "u1", {"mmCKJH"});
        m_tdm->currentOperator = {"u1", "张三"};
        auto limited = openMain();
        const QString before = tabTitles(*limited);
        emit limited->reminders()->openItem("mmSXCH");
        EXPECT_EQ(m_prompter.lastText(), "对不起，您没有查看该应用的权限，请与管理员联系。");
        EXPECT_EQ(tabTitles(*limited), before);
        // The administrator is put back so the rest of the test runs with full rights.
        m_tdm->currentOperator = {"admin", "超级管理员"};
    }

    // "Never again" hides the panel and stores the choice, so a later showReminders leaves it
    // hidden.
    emit m->reminders()->neverAgainClicked();
    EXPECT_FALSE(m->reminders()->isVisible());
    EXPECT_FALSE(m_tdm->settings.showReminders());
    m->showReminders();
    EXPECT_FALSE(m->reminders()->isVisible());
}

TEST_P(MainWindowTest, LeavingAsksThenBacksUpTheAccountSet)
{
    // The fixed clock makes the backup name predictable: "<account set> 2015-03-12 18_05_09.db"
    // under Backup.
    const app::ScopedClock clock(QDateTime(QDate(2015, 3, 12), QTime(18, 5, 9)));
    m_tdm->settings.write("AutoBackup", 1);
    QDir(m_dir.path()).mkdir("Backup");
    const QString backup = m_dir.path() + "/Backup/" + m_tdm->currentAccountSet + " 2015-03-12 18_05_09.db";
    auto m = openMain();
    // Answering no keeps the window open, makes no backup, and leaves the database usable.
    m_prompter.m_yesNo.push_back(false);
    EXPECT_FALSE(m->confirmAndClose(false));
    EXPECT_TRUE(m->isVisible());
    EXPECT_FALSE(QFile::exists(backup));
    EXPECT_NO_THROW(db().scalar("SELECT COUNT(*) FROM ZlCKInfo"));

    m_prompter.m_yesNo.push_back(true);
    EXPECT_TRUE(m->confirmAndClose(false));
    EXPECT_FALSE(m->isVisible());
    EXPECT_EQ(m_prompter.texts().first(), "退出软件吗？");
    ASSERT_TRUE(QFile::exists(backup));
    // The backup is a working database that holds the administrator's user row.
    EXPECT_EQ(db::Database::openSqlite(backup)->scalar("SELECT UserCode FROM ZlUserInfo").toString(), "admin");

    // Leaving again within the same second finds the name taken and says so.
    m_tdm->setConnection(db::Database::openSqlite(m_dir.path() + "/test.db"));
    m_tdm->settings.write("OutIfTip", 1);
    m_prompter.clear();
    auto again = openMain();
    EXPECT_TRUE(again->confirmAndClose(false));
    // With OutIfTip set to 1 no exit question is recorded. The only message is the failed backup,
    // because a file with the same timestamp already exists.
    EXPECT_EQ(m_prompter.texts(), QStringList{"本次自动备份不成功，请手工备份。"});
    EXPECT_EQ(m_restarts, 0);
}

TEST_P(MainWindowTest, AMissingBackupDirectoryIsReportedAndTheProgramStillEnds)
{
    m_tdm->settings.write("AutoBackup", 1);
    // The configured backup directory does not exist, yet mmOut still closes the window after one
    // message.
    m_tdm->settings.write("AutoDir", m_dir.path() + "/nowhere");
    m_tdm->settings.write("OutIfTip", 1);
    auto m = openMain();
    m->execute("mmOut");
    EXPECT_FALSE(m->isVisible());
    EXPECT_EQ(m_prompter.texts(), QStringList{"指定的自动备份目录不存在，本次备份不成功，请在系统管理-系统全局参数设置处重新指定目录。"});
}

TEST_P(MainWindowTest, RestartEndsThisInstanceWhateverTheAnswer)
{
    auto m = openMain();
    // The answer is no, yet the window closes and the starter is called once.
    m_prompter.m_yesNo.push_back(false);
    m->execute("N9");
    EXPECT_FALSE(m->isVisible());
    EXPECT_EQ(m_restarts, 1);
}

TEST_P(MainWindowTest, ShellCommandsOfTheSystemAndHelpMenus)
{
    auto m = openMain();
    m->execute("mmNetConn");
    EXPECT_EQ(m_prompter.lastText(), "单机版不需要设置服务器连接信息。");
    // Two answers are queued for N3. Afterwards the stored database type is 929, a message says to
    // restart, and N4 leaves the type at 929.
    m_prompter.m_yesNo = {true, false};
    m->execute("N3");
    EXPECT_EQ(m_tdm->settings.dbType(), 929);
    EXPECT_EQ(m_prompter.lastText(), "已成功升级到网络版，请重新启动软件。");
    m->execute("N4");
    EXPECT_EQ(m_tdm->settings.dbType(), 929);
    m->execute("N24");
    // N24 hands one file to the default-program opener instead of starting anything itself.
    EXPECT_EQ(m_opened.size(), 1);
    m_prompter.clear();
    m->execute("mmUpdate");
    EXPECT_EQ(m_prompter.texts(), QStringList{"该功能尚未提供。"});
}

// The manual needs no outside program: 系统帮助 → 操作手册 shows it, pictures and all, in a
// window of the program, and choosing it again brings the same window forward.
TEST_P(MainWindowTest, TheManualOpensInAHelpWindowOfItsOwn)
{
    auto m = openMain();
    // The help item is triggered like a user click, not through execute, so the menu wiring is
    // tested too.
    QAction* item = m->menuBar()->findChild<QAction*>("N40");
    ASSERT_NE(item, nullptr);
    item->trigger();
    TfrmHelp* help = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (help = m->findChild<TfrmHelp*>()) && help->isVisible(); }));
    // Nothing goes to the default-program opener, which shows no outside program was used.
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(m_prompter.m_messages.isEmpty()) << m_prompter.lastText().toStdString();
    EXPECT_EQ(help->windowTitle(), "操作手册");

    const QString text = help->browser()->toPlainText();
    for (const char* heading : {"第一次使用", "录入单据", "收款与付款", "报表", "操作员与权限"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
    int pictures = 0;
    // Walks every fragment of every block. Each image fragment must resolve to a loaded picture
    // wider than 300 pixels, and there must be at least five.
    for (QTextBlock b = help->browser()->document()->begin(); b.isValid(); b = b.next())
        for (auto f = b.begin(); !f.atEnd(); ++f) {
            const QTextImageFormat image = f.fragment().charFormat().toImageFormat();
            if (!image.isValid()) continue;
            const QVariant picture = help->browser()->document()->resource(QTextDocument::ImageResource, QUrl(image.name()));
            EXPECT_GT(picture.value<QImage>().width(), 300) << image.name().toStdString();
            ++pictures;
        }
    EXPECT_GE(pictures, 5);

    // A link of the contents jumps within the manual; 目录 goes back to its start.
    help->browser()->setSource(QUrl("#money"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return help->browser()->verticalScrollBar()->value() > 0; }));
    QTest::mouseClick(help->findChild<QPushButton*>("btnContents"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return help->browser()->verticalScrollBar()->value() == 0; }));

    m->execute("N40");
    // Executing the item a second time reuses the existing help window, so exactly one remains.
    EXPECT_EQ(m->findChildren<TfrmHelp*>().size(), 1);
}

TEST_P(MainWindowTest, TheStartTipShowsOnceAfterTheFirstPaintUntilSwitchedOff)
{
    // FirstRun 0 must bring the tip up once across two shows; FirstRun 1 must never bring it up.
    for (int firstRun : {0, 1}) {
        m_tdm->settings.write("FirstRun", firstRun);
        int tips = 0;
        TfrmMain m(*m_tdm);
        // The tip command is swapped for a counter, so no modal window opens.
        m.registry().addCommand("TfrmStartTip", [&](const WindowContext&) { ++tips; });
        m.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
        QCoreApplication::processEvents();
        // Hiding and showing again checks that a second paint does not bring the tip back.
        m.hide();
        m.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(tips, firstRun == 0 ? 1 : 0);
    }
}

// The suite runs only on SQLite; engineName names each instance.
INSTANTIATE_TEST_SUITE_P(SQLite, MainWindowTest, ::testing::Values(db::Engine::SQLite), test::engineName);

} // namespace
