/*
 * Drives the account-set selection window and its new-set dialog, each against a freshly laid-out
 * application directory. SetUp builds a Tdm on that directory, and openWindow loads the catalogue
 * and shows the window before a test clicks or types. Each box the windows raise goes to the
 * fixture's scripted prompter, which records it and answers from queues the test fills beforehand.
 * Modal dialogs are handled by whenModal callbacks, registered before the action that opens the
 * dialog. The two server tests use a PostgreSQL test server; one creates and drops its own
 * catalogue database there.
 */
#include "DbFixture.h"
#include "ModalHelper.h"
#include "ScriptedPrompter.h"

#include "admin/AccountSets.h"
#include "admin/TfrmAddDB.h"
#include "admin/TfrmNetConfig.h"
#include "admin/TfrmSelectDB.h"
#include "session/Tdm.h"
#include "db/schema/AccountSetFiles.h"
#include "db/schema/Schema.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace kv;
using namespace kv::ui;

namespace {

// An application directory laid out as the build does: the default set registered in the
// catalogue, the template beside it.
class AccountSetWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here stops the test before its body runs.
        ASSERT_TRUE(m_dir.isValid());
        // Ends with a slash because every path is then built by plain string addition, as in
        // data().
        m_appDir = m_dir.path() + "/";
        db::schema::layoutAppDir(m_appDir);
        // The credentials file also lies inside the temporary directory.
        m_tdm = std::make_unique<Tdm>(m_appDir, m_appDir + "cred/credentials.ini");
        m_tdm->settings.read();
    }
    // Uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions
    // returning void.
    std::unique_ptr<TfrmSelectDB> openWindow(int dbType = 326)
    {
        auto w = std::make_unique<TfrmSelectDB>(*m_tdm, dbType);
        EXPECT_TRUE(w->openCatalog());
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    static QStringList names(TfrmSelectDB& w)
    {
        QStringList out;
        // Column 0 of the list holds the set names.
        for (int r = 0; r < w.dbgDB()->model()->rowCount(); ++r) out << w.dbgDB()->model()->index(r, 0).data().toString();
        return out;
    }
    static void select(TfrmSelectDB& w, const QString& name)
    {
        const int row = names(w).indexOf(name);
        // A failure here returns only from this helper; the calling test goes on.
        ASSERT_GE(row, 0) << name.toStdString();
        w.dbgDB()->selectRow(row);
    }
    QString data() const { return m_appDir + "data/"; }

    QTemporaryDir m_dir;
    QString m_appDir;
    std::unique_ptr<Tdm> m_tdm;
    // Installed for the whole fixture, so every box a window raises during a test reaches these
    // queues.
    test::ScopedScriptedPrompter m_prompts;
};

TEST_F(AccountSetWindowsTest, ListsTheSetsAndOpensTheChosenOne)
{
    auto w = openWindow();
    EXPECT_EQ(w->windowTitle(), QString("账套文件管理"));
    EXPECT_EQ(w->m_dbPath, data());
    EXPECT_EQ(names(*w), QStringList{"默认账套"});
    const auto* model = w->dbgDB()->model();
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QString("建日时间"));
    EXPECT_EQ(w->dbgDB()->columnWidth(2), 235);
    for (QPushButton* b : {w->btnAdd(), w->btnDel(), w->btnModPwd(), w->btnExit()}) EXPECT_TRUE(b->isVisible());
    // Nothing has been opened yet, so the window reports no login.
    EXPECT_FALSE(w->CanLogin());

    QTest::mouseClick(w->btnLogin(), Qt::LeftButton);
    // An empty record means the login raised no box at all.
    EXPECT_TRUE(m_prompts.m_messages.isEmpty());
    EXPECT_TRUE(w->CanLogin());
    EXPECT_EQ(m_tdm->currentAccountSet, QString("默认账套"));
}

TEST_F(AccountSetWindowsTest, TheKeyboardChoosesAndOpensASet)
{
    {
        // A second set is registered before the window loads the list; the block closes this
        // catalogue handle first.
        auto catalog = admin::openEmbeddedCatalog(data());
        admin::createAccountSet(*catalog, data(), "分店", "", "", m_tdm->settings.defaultDbPassword(), QDateTime::currentDateTime());
    }
    struct Case {
        const char* how;
        std::function<void(TfrmSelectDB&)> open;
    };
    // Two keyboard routes to the same login, each run on a fresh window.
    const Case cases[] = {
        {"Enter on the list", [](TfrmSelectDB& w) { QTest::keyClick(w.dbgDB(), Qt::Key_Return); }},
        {"the button's shortcut", [](TfrmSelectDB& w) { QTest::keyClick(&w, Qt::Key_L, Qt::AltModifier); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        m_tdm->currentAccountSet.clear();
        auto w = openWindow();
        // Key presses reach the focused list only once the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        ASSERT_TRUE(w->dbgDB()->hasFocus());
        // The arrows walk the list from its first row to the other set.
        if (names(*w).indexOf("分店") == 0) QTest::keyClick(w->dbgDB(), Qt::Key_Down);
        // When 分店 is row 0, Down then Up lands on it. Otherwise it is row 1 and a single Down from
        // row 0 reaches it.
        QTest::keyClick(w->dbgDB(), names(*w).indexOf("分店") == 0 ? Qt::Key_Up : Qt::Key_Down);
        c.open(*w);
        QTRY_VERIFY(w->CanLogin()); // a shortcut presses its button after the press animation
        EXPECT_EQ(m_tdm->currentAccountSet, QString("分店"));
        // A successful login hides the window.
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(m_prompts.m_messages.isEmpty());
    }
}

TEST_F(AccountSetWindowsTest, RefusesAMissingFileAndAnEmptyList)
{
    auto w = openWindow();
    // The catalogue still lists the set after its file is removed.
    QFile::remove(admin::accountSetPath(data(), "默认账套"));
    QTest::mouseClick(w->btnLogin(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("当前选中的账套文件不存在。"));
    EXPECT_EQ(m_prompts.m_messages.last().kind, Prompter::Kind::Error);
    EXPECT_FALSE(w->CanLogin());

    auto catalog = admin::openEmbeddedCatalog(data());
    // LoadMultiDB re-reads the now empty catalogue table, so the window's list is empty too.
    catalog->exec("DELETE FROM MultiDBTable");
    w->LoadMultiDB();
    QTest::mouseClick(w->btnLogin(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("当前没有账套信息，不能进入系统。"));
    QTest::mouseClick(w->btnExit(), Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->CanLogin());
}

TEST_F(AccountSetWindowsTest, MissingCatalogueEndsWithItsMessage)
{
    // The catalogue file is removed before the window is built, so openCatalog fails at once.
    QFile::remove(admin::catalogPath(data()));
    TfrmSelectDB w(*m_tdm, 326);
    EXPECT_FALSE(w.openCatalog());
    EXPECT_EQ(m_prompts.texts(), QStringList{"账套管理文件不存在，不能启动应用程序！请您与软件开发商联系。"});
    EXPECT_EQ(m_prompts.m_messages.last().title, QString("系统警告"));
}

TEST_F(AccountSetWindowsTest, CreatesANewSetAfterItsChecks)
{
    auto w = openWindow();
    // The callback is registered before the click that opens the dialog, since that click only
    // returns once the dialog closes.
    test::whenModal<TfrmAddDB>([this](TfrmAddDB* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QString("新建账套"));
        EXPECT_EQ(dlg->lblDefaultPwd()->text(), QString("(默认密码：88888888)"));
        QTest::keyClicks(dlg->edtDBName(), "ZQSALE.db");
        QTest::keyClick(dlg->edtDBName(), Qt::Key_Return); // Enter moves on, it does not press a button
        EXPECT_EQ(dlg->focusWidget(), dlg->edtPwd());
        QTest::mouseClick(dlg->btnOK(), Qt::LeftButton);
        // The demo set's file name is refused.
        EXPECT_EQ(m_prompts.lastText(), QString("系统演示账套，不能建立，请重新输入。"));
        // The refused name stays selected, so typing replaces it.
        EXPECT_EQ(dlg->edtDBName()->selectedText(), QString("ZQSALE.db"));
        EXPECT_TRUE(dlg->isVisible());
        dlg->edtDBName()->setText("a/b");
        QTest::mouseClick(dlg->btnOK(), Qt::LeftButton);
        // The expected refusal comes from the same function the dialog checks names with.
        EXPECT_EQ(m_prompts.lastText(), *admin::accountSetNameRefusal("a/b"));
        // The spaces around the name do not reach the list or the file name, as the checks after
        // the click show.
        dlg->edtDBName()->setText(" 二号店 ");
        dlg->memNote()->setPlainText("分店");
        QTest::mouseClick(dlg->btnOK(), Qt::LeftButton);
    });
    QTest::mouseClick(w->btnAdd(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("建立账套成功。"));
    EXPECT_TRUE(names(*w).contains("二号店"));
    // The default set plus the new one.
    EXPECT_EQ(names(*w).size(), 2);
    EXPECT_TRUE(QFile::exists(data() + "二号店.db"));

    // The same name again: refused while the dialog stays open; cancel leaves.
    test::whenModal<TfrmAddDB>([this](TfrmAddDB* dlg) {
        dlg->edtDBName()->setText("二号店");
        QTest::mouseClick(dlg->btnOK(), Qt::LeftButton);
        EXPECT_EQ(m_prompts.lastText(), QString("该账套文件已存在，请重新输入。"));
        EXPECT_TRUE(dlg->isVisible());
        QTest::mouseClick(dlg->btnCancel(), Qt::LeftButton);
    });
    QTest::mouseClick(w->btnAdd(), Qt::LeftButton);
    EXPECT_EQ(names(*w).size(), 2);
}

TEST_F(AccountSetWindowsTest, DeleteNeedsThePassword)
{
    auto w = openWindow();
    select(*w, "默认账套");
    m_prompts.m_yesNo = {true};
    m_prompts.m_inputs = {std::nullopt}; // cancelled: an empty password
    QTest::mouseClick(w->btnDel(), Qt::LeftButton);
    // Three boxes in order: the confirmation, the password input, then the refusal.
    EXPECT_EQ(m_prompts.texts(), (QStringList{"是否真的要删除当前选中的账套文件：[ 默认账套 ]", "输入账套密码:(默认为 88888888)",
                                            "您提供的账套密码不正确，不能删除。"}));
    EXPECT_TRUE(QFile::exists(data() + "默认账套.db"));

    m_prompts.m_yesNo = {true};
    // The default password, the one the new-set dialog shows.
    m_prompts.m_inputs = {QString("88888888")};
    QTest::mouseClick(w->btnDel(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("该账套已删除。"));
    EXPECT_FALSE(QFile::exists(data() + "默认账套.db"));
    EXPECT_TRUE(names(*w).isEmpty());
    // Deleting with the list already empty gives its own message.
    QTest::mouseClick(w->btnDel(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("当前没有账套信息。"));
}

TEST_F(AccountSetWindowsTest, ChangesTheSetPassword)
{
    auto w = openWindow();
    select(*w, "默认账套");
    // The inputs are the old password, the new password and its repeat; n1 against n2 is a
    // mismatch.
    m_prompts.m_inputs = {QString("88888888"), QString("n1"), QString("n2")};
    QTest::mouseClick(w->btnModPwd(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("两次输入的新密码不一致，请重新输入。"));
    // A wrong old password is refused even though the new password and its repeat match.
    m_prompts.m_inputs = {QString("bad"), QString("n1"), QString("n1")};
    QTest::mouseClick(w->btnModPwd(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("输入的账套旧密码不正确，请重试。"));
    // Clears only the recorded messages, so texts() below holds just this attempt.
    m_prompts.clear();
    m_prompts.m_inputs = {QString("88888888"), QString("n1"), QString("n1")};
    QTest::mouseClick(w->btnModPwd(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.texts(), (QStringList{"请输入旧密码：(默认为 88888888)", "请输入新密码：", "请再次输入新密码：",
                                            "该账套的新密码修改成功，请记住新密码。"}));
    auto catalog = admin::openEmbeddedCatalog(data());
    // The new password is checked against the catalogue itself, not the window.
    EXPECT_TRUE(admin::accountSetPasswordMatches(*catalog, "默认账套", "n1"));
}

TEST_F(AccountSetWindowsTest, ServerModeOnlyListsAndOpens)
{
    const auto server = test::testServer();
    if (!server) {
        if (qEnvironmentVariableIntValue("KORVELTA_REQUIRE_PG") == 1) FAIL() << "KORVELTA_TEST_PG is not set";
        GTEST_SKIP() << "no PostgreSQL test server";
    }
    // A catalogue database of this test on the test server.
    auto admin = db::Database::openPostgres(*server);
    // The process id in the name keeps concurrent test processes apart.
    const QString catalogName = QStringLiteral("kvcat_%1").arg(QCoreApplication::applicationPid());
    // Clears a database of the same name left by an earlier run; otherwise CREATE would fail.
    admin->exec("DROP DATABASE IF EXISTS " + catalogName);
    admin->exec("CREATE DATABASE " + catalogName);
    {
        db::PgOptions o = *server;
        o.database = catalogName;
        auto cat = db::Database::openPostgres(o);
        db::schema::createCatalog(*cat);
        db::schema::registerAccountSet(*cat, "总店", "", "服务器上的账套");
    }
    m_tdm->catalogName = catalogName;
    // These settings point the window at the test server.
    m_tdm->settings.write("ServerIP", server->host);
    m_tdm->settings.write("ServerPort", QString::number(server->port));
    m_tdm->settings.write("LoginNetName", server->user);
    m_tdm->settings.write("PWD", server->password);
    {
        auto w = openWindow(929);
        for (QPushButton* b : {w->btnAdd(), w->btnDel(), w->btnModPwd(), w->btnExit()}) EXPECT_FALSE(b->isVisible());
        EXPECT_EQ(names(*w), QStringList{"总店"});
        QTest::mouseClick(w->btnLogin(), Qt::LeftButton);
        EXPECT_TRUE(w->CanLogin());
        EXPECT_EQ(m_tdm->currentAccountSet, QString("总店"));
    }
    admin->exec("DROP DATABASE IF EXISTS " + catalogName);
}

TEST_F(AccountSetWindowsTest, RefusingServerShowsTheServerWindow)
{
    // Port 1 on the loopback address refuses the connection.
    m_tdm->settings.write("ServerIP", "127.0.0.1");
    m_tdm->settings.write("ServerPort", "1");
    bool shown = false;
    // Registered before openCatalog, which shows the server window after the failed connection.
    test::whenModal<TfrmNetConfig>([&shown](TfrmNetConfig* config) {
        shown = true;
        QTest::mouseClick(config->btnCancel(), Qt::LeftButton);
    });
    TfrmSelectDB w(*m_tdm, 929);
    EXPECT_FALSE(w.openCatalog());
    EXPECT_TRUE(shown);
    ASSERT_FALSE(m_prompts.m_messages.isEmpty());
    // The connection failure is the first box raised, ahead of anything the server window leads
    // to.
    EXPECT_TRUE(m_prompts.m_messages[0].text.startsWith("连接到远程服务器失败，请点击【确定】按钮，配置服务器信息。"))
        << m_prompts.m_messages[0].text.toStdString();
}

} // namespace
