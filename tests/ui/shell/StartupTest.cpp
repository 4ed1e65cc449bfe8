/*
 * Drives `startUp` against a fresh temporary application directory and checks each way a start can
 * end: it can fail before the login, succeed through the login, or stop in the account-set or
 * server windows. `StartupDialogs` hooks stand in for the clerk. They record in `m_selectShown`
 * and `m_loginShown` whether each window was reached. `m_prompts` captures every message instead
 * of showing it. Each test lays out the directory and writes `SysSet.ini` first, then builds a
 * `Tdm` on it and calls `startUp`.
 */
#include "ModalHelper.h"
#include "ScriptedPrompter.h"

#include "admin/TfrmLogin.h"
#include "admin/TfrmNetConfig.h"
#include "admin/TfrmSelectDB.h"
#include "app/IniFile.h"
#include "session/Tdm.h"
#include "db/schema/AccountSetFiles.h"
#include "shell/Startup.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::ui;

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The trailing slash matters because every path below is built by plain concatenation, as
        // in `m_appDir + "SysSet.ini"`.
        m_appDir = m_dir.path() + "/";
    }
    // Each call makes a new `Tdm` on the same directory, so a second start sees whatever files the
    // first one left behind.
    std::unique_ptr<Tdm> makeTdm() { return std::make_unique<Tdm>(m_appDir, m_appDir + "cred/credentials.ini"); }
    void writeIni(const QString& text)
    {
        QFile f(m_appDir + "SysSet.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    // Dialog hooks that log in as the administrator and note what was shown.
    StartupDialogs loginAsAdmin()
    {
        StartupDialogs d;
        // Takes the first account set and confirms it, after noting that startUp reached this
        // window.
        d.selectDB = [this](TfrmSelectDB& w) {
            m_selectShown = true;
            w.dbgDB()->selectRow(0);
            w.chooseSet();
        };
        // Clicks the login button with the form's fields as they stand; the tests expect that to
        // sign in as admin.
        d.login = [this](TfrmLogin& login) {
            m_loginShown = true;
            login.show();
            QTest::mouseClick(login.btnLogin(), Qt::LeftButton);
        };
        return d;
    }

    QTemporaryDir m_dir;
    QString m_appDir;
    bool m_selectShown = false;
    bool m_loginShown = false;
    test::ScopedScriptedPrompter m_prompts;
};

TEST_F(StartupTest, MissingAccountSetEndsBeforeTheLogin)
{
    auto dm = makeTdm();
    // `layoutAppDir` is not called here, so the account-set files are absent.
    EXPECT_FALSE(startUp(*dm, loginAsAdmin()));
    EXPECT_FALSE(m_loginShown);
    ASSERT_EQ(m_prompts.m_messages.size(), 1);
    EXPECT_EQ(m_prompts.m_messages[0].title, QString("错误提示"));
    EXPECT_EQ(m_prompts.m_messages[0].text, QString("账套文件不存在，不能启动应用程序！请您与软件开发商联系 "));
    // The start fails before the first-run `SysSet.ini` is written.
    EXPECT_FALSE(QFile::exists(m_appDir + "SysSet.ini"));
}

TEST_F(StartupTest, FirstStartOpensTheDefaultSetAndLogsIn)
{
    db::schema::layoutAppDir(m_appDir);
    auto dm = makeTdm();
    EXPECT_TRUE(startUp(*dm, loginAsAdmin()));
    EXPECT_FALSE(m_selectShown);
    EXPECT_TRUE(m_loginShown);
    EXPECT_TRUE(m_prompts.m_messages.isEmpty()) << m_prompts.lastText().toStdString();
    EXPECT_EQ(dm->currentAccountSet, QString("默认账套"));
    EXPECT_EQ(dm->currentOperator.code, QString("admin"));
    // The first-run file was written, with the login's LastLoginUser.
    const auto ini = app::IniFile::load(m_appDir + "SysSet.ini");
    // No ini was written by the test, so this file comes from startUp itself.
    EXPECT_EQ(ini.value("FloatSet", "CountSet"), QString("0."));
    EXPECT_EQ(ini.value("SysSet", "LastLoginUser"), QString("admin"));
}

TEST_F(StartupTest, LeavingTheLoginEndsTheStart)
{
    db::schema::layoutAppDir(m_appDir);
    auto dm = makeTdm();
    StartupDialogs d;
    // Only the login hook is set, since no ini asks for the account-set window.
    d.login = [](TfrmLogin& login) {
        login.show();
        QTest::mouseClick(login.btnExit(), Qt::LeftButton);
    };
    EXPECT_FALSE(startUp(*dm, d));
}

TEST_F(StartupTest, AccountSetsComeFirstWhenAsked)
{
    db::schema::layoutAppDir(m_appDir);
    writeIni("[sysset]\nMultiDB=929\n");
    auto dm = makeTdm();
    EXPECT_TRUE(startUp(*dm, loginAsAdmin()));
    EXPECT_TRUE(m_selectShown);
    EXPECT_TRUE(m_loginShown);
    EXPECT_EQ(dm->currentAccountSet, QString("默认账套"));

    // Leaving the account-set window ends the start without a login.
    m_selectShown = m_loginShown = false;
    auto again = makeTdm();
    StartupDialogs leave = loginAsAdmin();
    // Only `selectDB` is replaced; the login hook still records, so a false `m_loginShown` proves
    // the login was never reached.
    leave.selectDB = [this](TfrmSelectDB& w) {
        m_selectShown = true;
        QTest::mouseClick(w.btnExit(), Qt::LeftButton);
    };
    EXPECT_FALSE(startUp(*again, leave));
    EXPECT_TRUE(m_selectShown);
    EXPECT_FALSE(m_loginShown);
}

TEST_F(StartupTest, MissingCatalogueEndsBeforeTheLogin)
{
    writeIni("[SysSet]\nMultiDB=929\nDBType=326\n");
    auto dm = makeTdm();
    EXPECT_FALSE(startUp(*dm, loginAsAdmin()));
    EXPECT_FALSE(m_selectShown);
    EXPECT_FALSE(m_loginShown);
    EXPECT_EQ(m_prompts.texts(), QStringList{"账套管理文件不存在，不能启动应用程序！请您与软件开发商联系。"});
}

TEST_F(StartupTest, ServerThatRefusesOffersTheServerWindowAndEnds)
{
    // DBType 929 opens the account-set window even with MultiDB 326.
    writeIni("[SysSet]\nMultiDB=326\nDBType=929\n[Servercfg]\nLinkFlag=1\nServerIP=127.0.0.1\nServerPort=1\n");
    auto dm = makeTdm();
    int serverWindows = 0;
    // Cancels the modal server window when it appears; the counter shows it opened exactly once.
    test::whenModal<TfrmNetConfig>([&](TfrmNetConfig* w) {
        ++serverWindows;
        QTest::mouseClick(w->btnCancel(), Qt::LeftButton);
    });
    EXPECT_FALSE(startUp(*dm, loginAsAdmin()));
    EXPECT_EQ(serverWindows, 1);
    EXPECT_FALSE(m_loginShown);
    ASSERT_EQ(m_prompts.m_messages.size(), 1);
    EXPECT_TRUE(m_prompts.m_messages[0].text.startsWith("连接到远程服务器失败")) << m_prompts.lastText().toStdString();
}

} // namespace
