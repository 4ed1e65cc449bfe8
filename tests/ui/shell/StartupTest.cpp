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
        ASSERT_TRUE(dir.isValid());
        appDir = dir.path() + "/";
    }
    std::unique_ptr<Tdm> makeTdm() { return std::make_unique<Tdm>(appDir, appDir + "cred/credentials.ini"); }
    void writeIni(const QString& text)
    {
        QFile f(appDir + "SysSet.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    // Dialog hooks that log in as the administrator and note what was shown.
    StartupDialogs loginAsAdmin()
    {
        StartupDialogs d;
        d.selectDB = [this](TfrmSelectDB& w) {
            selectShown = true;
            w.dbgDB()->selectRow(0);
            w.chooseSet();
        };
        d.login = [this](TfrmLogin& login) {
            loginShown = true;
            login.show();
            QTest::mouseClick(login.btnLogin(), Qt::LeftButton);
        };
        return d;
    }

    QTemporaryDir dir;
    QString appDir;
    bool selectShown = false;
    bool loginShown = false;
    test::ScopedScriptedPrompter prompts;
};

TEST_F(StartupTest, MissingAccountSetEndsBeforeTheLogin)
{
    auto dm = makeTdm();
    EXPECT_FALSE(startUp(*dm, loginAsAdmin()));
    EXPECT_FALSE(loginShown);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].title, QString("错误提示"));
    EXPECT_EQ(prompts.messages[0].text, QString("账套文件不存在，不能启动应用程序！请您与软件开发商联系 "));
    EXPECT_FALSE(QFile::exists(appDir + "SysSet.ini"));
}

TEST_F(StartupTest, FirstStartOpensTheDefaultSetAndLogsIn)
{
    db::schema::layoutAppDir(appDir);
    auto dm = makeTdm();
    EXPECT_TRUE(startUp(*dm, loginAsAdmin()));
    EXPECT_FALSE(selectShown);
    EXPECT_TRUE(loginShown);
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.lastText().toStdString();
    EXPECT_EQ(dm->currentAccountSet, QString("默认账套"));
    EXPECT_EQ(dm->currentOperator.code, QString("admin"));
    // The first-run file was written, with the login's LastLoginUser.
    const auto ini = app::IniFile::load(appDir + "SysSet.ini");
    EXPECT_EQ(ini.value("FloatSet", "CountSet"), QString("0."));
    EXPECT_EQ(ini.value("SysSet", "LastLoginUser"), QString("admin"));
}

TEST_F(StartupTest, LeavingTheLoginEndsTheStart)
{
    db::schema::layoutAppDir(appDir);
    auto dm = makeTdm();
    StartupDialogs d;
    d.login = [](TfrmLogin& login) {
        login.show();
        QTest::mouseClick(login.btnExit(), Qt::LeftButton);
    };
    EXPECT_FALSE(startUp(*dm, d));
}

TEST_F(StartupTest, AccountSetsComeFirstWhenAsked)
{
    db::schema::layoutAppDir(appDir);
    writeIni("[sysset]\nMultiDB=929\n");
    auto dm = makeTdm();
    EXPECT_TRUE(startUp(*dm, loginAsAdmin()));
    EXPECT_TRUE(selectShown);
    EXPECT_TRUE(loginShown);
    EXPECT_EQ(dm->currentAccountSet, QString("默认账套"));

    // Leaving the account-set window ends the start without a login.
    selectShown = loginShown = false;
    auto again = makeTdm();
    StartupDialogs leave = loginAsAdmin();
    leave.selectDB = [this](TfrmSelectDB& w) {
        selectShown = true;
        QTest::mouseClick(w.btnExit(), Qt::LeftButton);
    };
    EXPECT_FALSE(startUp(*again, leave));
    EXPECT_TRUE(selectShown);
    EXPECT_FALSE(loginShown);
}

TEST_F(StartupTest, MissingCatalogueEndsBeforeTheLogin)
{
    writeIni("[SysSet]\nMultiDB=929\nDBType=326\n");
    auto dm = makeTdm();
    EXPECT_FALSE(startUp(*dm, loginAsAdmin()));
    EXPECT_FALSE(selectShown);
    EXPECT_FALSE(loginShown);
    EXPECT_EQ(prompts.texts(), QStringList{"账套管理文件不存在，不能启动应用程序！请您与软件开发商联系。"});
}

TEST_F(StartupTest, ServerThatRefusesOffersTheServerWindowAndEnds)
{
    // DBType 929 opens the account-set window even with MultiDB 326.
    writeIni("[SysSet]\nMultiDB=326\nDBType=929\n[Servercfg]\nLinkFlag=1\nServerIP=127.0.0.1\nServerPort=1\n");
    auto dm = makeTdm();
    int serverWindows = 0;
    test::whenModal<TfrmNetConfig>([&](TfrmNetConfig* w) {
        ++serverWindows;
        QTest::mouseClick(w->btnCancel(), Qt::LeftButton);
    });
    EXPECT_FALSE(startUp(*dm, loginAsAdmin()));
    EXPECT_EQ(serverWindows, 1);
    EXPECT_FALSE(loginShown);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].text.startsWith("连接到远程服务器失败")) << prompts.lastText().toStdString();
}

} // namespace
