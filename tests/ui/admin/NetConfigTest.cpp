/*
 * These tests drive the server configuration window without any database. Each test uses a fresh
 * temporary directory holding its own SysSet.ini and a separate credentials file. Settings is
 * built over those paths and loaded, the window is opened on it, and after a save both files are
 * read back through IniFile, looking in the Servercfg section. Prompts are scripted, so each save
 * check is asserted by its message text and by which field receives focus.
 */
#include "ScriptedPrompter.h"

#include "admin/TfrmNetConfig.h"
#include "app/IniFile.h"
#include "app/Settings.h"
#include "common/Base64.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::ui;

namespace {

class NetConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This is checked before any path below is built from the directory.
        ASSERT_TRUE(m_dir.isValid());
        // The credentials file sits in its own subfolder, apart from SysSet.ini. The tests expect
        // passwords only there.
        m_settings = std::make_unique<app::Settings>(m_dir.path() + "/", ini(), m_dir.path() + "/cred/credentials.ini");
        m_settings->load();
    }
    QString ini() const { return m_dir.path() + "/SysSet.ini"; }
    // Returns no value when the key is missing from the file, which lets a test tell an absent key
    // apart from an empty one.
    std::optional<QString> stored(const QString& file, const QString& key) const
    {
        return app::IniFile::load(file).value("Servercfg", key);
    }
    std::unique_ptr<TfrmNetConfig> open()
    {
        auto w = std::make_unique<TfrmNetConfig>(*m_settings);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }

    // m_dir is declared before m_settings, so the settings are destroyed first and the directory
    // is removed only after them.
    QTemporaryDir m_dir;
    std::unique_ptr<app::Settings> m_settings;
    test::ScopedScriptedPrompter m_prompts;
};

TEST_F(NetConfigTest, OpensOnTheLocalNetworkWithItsDefaults)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QString("服务器配置程序"));
    EXPECT_TRUE(w->rbLan()->isChecked());
    EXPECT_TRUE(w->edtServerIP()->isVisible());
    EXPECT_FALSE(w->edtWanUser()->isVisible());
    EXPECT_EQ(w->edtServerIP()->text(), QString("127.0.0.1"));
    EXPECT_EQ(w->edtPort()->text(), m_settings->defaultOf("ServerPort"));
    EXPECT_EQ(w->edtLoginName()->text(), QString("sa"));
    EXPECT_TRUE(w->edtPwd()->text().isEmpty());
    // The port and login fields sit on the extra panel, which stays hidden until More is clicked.
    EXPECT_FALSE(w->pnlMore()->isVisible());
    QTest::mouseClick(w->btnMore(), Qt::LeftButton);
    EXPECT_TRUE(w->pnlMore()->isVisible());
    QTest::mouseClick(w->rbWan(), Qt::LeftButton);
    EXPECT_TRUE(w->edtWanPsw()->isVisible());
    EXPECT_FALSE(w->edtServerIP()->isVisible());
    EXPECT_EQ(w->edtWanPsw()->echoMode(), QLineEdit::Password);

    // The port field keeps digits only, so typing 54x32 leaves 5432.
    w->edtPort()->clear();
    QTest::keyClicks(w->edtPort(), "54x32");
    EXPECT_EQ(w->edtPort()->text(), QString("5432"));
}

TEST_F(NetConfigTest, LocalNetworkChecksInOrderThenWrites)
{
    auto w = open();
    // A blank address is checked first, and the message's title is also checked.
    w->edtServerIP()->setText(" ");
    w->edtPort()->clear();
    w->edtLoginName()->clear();
    QTest::mouseClick(w->btnSave(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("服务器名或IP地址不能为空。"));
    EXPECT_EQ(m_prompts.m_messages.last().title, QString("系统警告"));
    EXPECT_EQ(w->focusWidget(), w->edtServerIP());
    // The empty port is refused next, and that also opens the extra panel so the focused port
    // field can be seen.
    w->edtServerIP()->setText(" db.local ");
    QTest::mouseClick(w->btnSave(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("请输入服务器端口号。"));
    EXPECT_TRUE(w->pnlMore()->isVisible());
    EXPECT_EQ(w->focusWidget(), w->edtPort());
    w->edtPort()->setText("6543");
    QTest::mouseClick(w->btnSave(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("数据库用户名不能为空。默认为：sa"));
    // The save is still refused on the login name, so the new address has not reached the file.
    EXPECT_FALSE(stored(ini(), "ServerIP") == QString("db.local"));

    w->edtLoginName()->setText("kv");
    w->edtPwd()->setText(" s3cret ");
    // Surrounding spaces are trimmed from the address and the password. LinkFlag 1 marks the
    // local-network mode.
    QTest::mouseClick(w->btnSave(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("服务器配置信息保存成功，请重新启动本软件。"));
    EXPECT_EQ(m_prompts.m_messages.last().title, QString("友情提示"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(stored(ini(), "LinkFlag"), QString("1"));
    EXPECT_EQ(stored(ini(), "ServerIP"), QString("db.local"));
    EXPECT_EQ(stored(ini(), "ServerPort"), QString("6543"));
    EXPECT_EQ(stored(ini(), "LoginNetName"), QString("kv"));
    // The password never reaches SysSet.ini.
    EXPECT_TRUE(stored(ini(), "PWD").value_or(QString()).isEmpty());
    // The password is stored trimmed, and only in the credentials file.
    EXPECT_EQ(stored(m_settings->credentialsPath(), "PWD"), QString("s3cret"));
}

TEST_F(NetConfigTest, InternetModeChecksItsOwnFieldsAndKeepsThePasswordEncoded)
{
    auto w = open();
    QTest::mouseClick(w->rbWan(), Qt::LeftButton);
    // In internet mode the port is not checked, so clearing it blocks nothing. The user name and
    // the password are checked in that order.
    w->edtPort()->clear(); // not checked in this mode
    QTest::mouseClick(w->btnSave(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("请输入Lumora的用户名。"));
    EXPECT_EQ(w->focusWidget(), w->edtWanUser());
    w->edtWanUser()->setText("shop");
    QTest::mouseClick(w->btnSave(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("请输入Lumora的验证密码。"));
    w->edtWanPsw()->setText(" 口令 ");
    QTest::mouseClick(w->btnSave(), Qt::LeftButton);
    EXPECT_EQ(m_prompts.lastText(), QString("服务器配置信息保存成功，请重新启动本软件。"));
    // LinkFlag 2 marks internet mode. The password is absent from SysSet.ini and is stored
    // Base64-encoded, after trimming, in the credentials file.
    EXPECT_EQ(stored(ini(), "LinkFlag"), QString("2"));
    EXPECT_EQ(stored(ini(), "WanUser"), QString("shop"));
    EXPECT_FALSE(stored(ini(), "WanPsw").has_value());
    EXPECT_EQ(stored(m_settings->credentialsPath(), "WanPsw"), EncodeBase64("口令"));

    // A second window reads the mode back and decodes the password into its field.
    auto again = open();
    EXPECT_TRUE(again->rbWan()->isChecked());
    EXPECT_EQ(again->edtWanUser()->text(), QString("shop"));
    EXPECT_EQ(again->edtWanPsw()->text(), QString("口令"));
}

// A saved password is bound to its server: moving the address asks before the saved
// password goes to the new one, and No saves none.
TEST_F(NetConfigTest, ANewServerAddressAsksBeforeTheSavedPasswordGoesThere)
{
    // The first save binds s3cret to db.shop.lan in the credentials file.
    auto first = open();
    first->edtServerIP()->setText("db.shop.lan");
    first->edtPwd()->setText("s3cret");
    QTest::mouseClick(first->btnSave(), Qt::LeftButton);
    EXPECT_EQ(stored(m_settings->credentialsPath(), "PWD"), QString("s3cret"));

    // The cases run in order on the same files, so each one starts from what the case before it
    // saved. For example, the last case moves back from other.example while leaving typed in the
    // field, so the question is asked again and Yes keeps typed.
    struct Case { const char* address; const char* password; bool answer; bool asked; const char* kept; };
    const Case cases[] = {
        {"db.shop.lan", "s3cret", false, false, "s3cret"},   // the same server: nothing to ask
        {"other.example", "s3cret", false, true, ""},       // moved, No: no password saved
        {"other.example", "typed", false, false, "typed"},  // a password typed for it
        {"db.shop.lan", "typed", true, true, "typed"},      // moved back, Yes: sent there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        m_prompts.clear();
        // One answer is queued per case, for the question that may or may not come.
        m_prompts.m_yesNo.push_back(c.answer);
        auto w = open();
        w->edtServerIP()->setText(QString::fromUtf8(c.address));
        w->edtPwd()->setText(QString::fromUtf8(c.password));
        QTest::mouseClick(w->btnSave(), Qt::LeftButton);
        EXPECT_EQ(m_prompts.texts().contains("服务器地址、端口或数据库用户名已更改。要把已保存的数据库密码发送给新的服务器吗？"), c.asked);
        // An answer that was not used is dropped so it cannot answer a later prompt.
        if (!c.asked) m_prompts.m_yesNo.clear();
        EXPECT_EQ(stored(m_settings->credentialsPath(), "PWD").value_or(QString()), QString::fromUtf8(c.kept));
    }
}

} // namespace
