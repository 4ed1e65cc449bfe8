/*
 * Runs lookupServerAddress against a local TinyHttpServer. The request must POST the trimmed user
 * name, GBK percent-encoded, in the query, and the Base64-decoded password, GBK percent-encoded,
 * in the body. A reply that is a valid IP address is returned. Known refusal texts become DbError
 * messages, and failed exchanges throw runtime_error. A scripted prompter checks that no message
 * is ever shown to the user.
 */
#include "ScriptedPrompter.h"
#include "TinyHttpServer.h"
#include "common/Base64.h"
#include "common/Gbk.h"
#include "db/AddressLookup.h"
#include "db/DbError.h"

#include <gtest/gtest.h>

using namespace kv;
using kv::test::TinyHttpServer;

namespace {

db::AddressLookupRequest requestTo(const TinyHttpServer& s, int timeout = 10)
{
    // Host and user carry outer spaces that must be trimmed. The user's inner space and &, and the
    // password's & and =, check the encoding. The password goes in Base64-encoded.
    return {" " + s.hostAndPort() + " ", QStringLiteral(" 张 三&x "), EncodeBase64(QStringLiteral("p&w=中")), timeout};
}

TEST(AddressLookup, PostsEncodedUserAndPasswordAndReturnsTheAddress)
{
    TinyHttpServer server;
    server.setReply({200, "10.1.2.3", false});
    kv::test::ScopedScriptedPrompter prompter;
    EXPECT_EQ(db::lookupServerAddress(requestTo(server)), "10.1.2.3");
    ASSERT_EQ(server.requests().size(), 1);
    const auto r = server.requests().first();
    // 张三 in GBK is D5C5 C8FD; 中 is D6D0.
    EXPECT_EQ(r.requestLine, "POST /IpMan/getip.asp?strUserName=%D5%C5%20%C8%FD%26x HTTP/1.1");
    EXPECT_EQ(r.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(r.body, "strUserPsw=p%26w%3D%D6%D0");
    EXPECT_TRUE(prompter.m_messages.isEmpty());
}

TEST(AddressLookup, AnythingButAnAddressThrowsTheServicesReason)
{
    struct Case { QByteArray reply; const char* message; };
    // Refusal texts are matched after trimming and may arrive GBK-encoded. An address followed by
    // CRLF is refused, so the address itself is not trimmed.
    const Case cases[] = {
        {"用户名不存在", "您的Lumora用户名或密码不正确"},
        {"用户已停用", "您的Lumora帐户已停用"},
        {" 用户已停用\r\n", "您的Lumora帐户已停用"},
        {toGbk(QStringLiteral("帐户失效")), "您的Lumora帐户已失效或余额不足"},
        {"10.1.2.3\r\n", "返回服务器信息错误"},
        {"0.1.2.3", "返回服务器信息错误"},
        {"1.2.3", "返回服务器信息错误"},
        {"1.2.3.256", "返回服务器信息错误"},
        {"", "返回服务器信息错误"},
    };
    TinyHttpServer server;
    for (const Case& c : cases) {
        server.setReply({200, c.reply, false});
        kv::test::ScopedScriptedPrompter prompter;
        try {
            db::lookupServerAddress(requestTo(server));
            ADD_FAILURE() << "no refusal for " << c.reply.toStdString();
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.reply.toStdString();
        }
        EXPECT_TRUE(prompter.m_messages.isEmpty());
    }
}

TEST(AddressLookup, FailedExchangeThrowsWithoutAMessage)
{
    kv::test::ScopedScriptedPrompter prompter;
    {
        TinyHttpServer server;
        // Status 500 throws even though the body is a known refusal text.
        server.setReply({500, "用户已停用", false});
        EXPECT_THROW(db::lookupServerAddress(requestTo(server)), std::runtime_error);
        // A reply flagged true, with a timeout of 1, must also end in an error.
        server.setReply({200, {}, true});
        EXPECT_THROW(db::lookupServerAddress(requestTo(server, 1)), std::runtime_error);
    }
    int closedPort = 0;
    {
        TinyHttpServer gone;
        closedPort = gone.hostAndPort().section(':', 1).toInt();
    }
    try {
        db::lookupServerAddress({QStringLiteral("127.0.0.1:%1").arg(closedPort), "u", "", 10});
        FAIL() << "no error for a refused connection";
    } catch (const std::runtime_error& e) {
        EXPECT_FALSE(QString::fromUtf8(e.what()).isEmpty());
    }
    EXPECT_TRUE(prompter.m_messages.isEmpty());
}

} // namespace

namespace {

// The address may name its scheme: http:// is the plain exchange, https:// is only ever
// asked over TLS (a plain server does not get the password in clear).
TEST(AddressLookup, AnAddressMayNameItsScheme)
{
    TinyHttpServer server;
    server.setReply({200, "10.1.2.3", false});
    kv::test::ScopedScriptedPrompter prompter;
    EXPECT_EQ(db::lookupServerAddress({"http://" + server.hostAndPort() + "/", "u", "", 10}), "10.1.2.3");
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_THROW(db::lookupServerAddress({"https://" + server.hostAndPort(), "u", EncodeBase64("pw"), 5}), std::runtime_error);
    for (const auto& r : server.requests()) EXPECT_FALSE(r.body.contains("pw"));
}

} // namespace
