// The phone site's rules over a request: the login form only from the site's own pages,
// the session cookie's attributes, pages only with a live session, every page read-only
// and logged, and what a missing right or an ended session gets.

#include "DbFixture.h"
#include "PhoneSite.h"
#include "app/MenuCatalog.h"
#include "admin/LoginThrottle.h"
#include "admin/Operators.h"
#include "web/ReadOnlyConnection.h"

#include <QRegularExpression>
#include <QTest>

using namespace kv;
using namespace kv::web;

namespace {

// Builds a PhoneSite over the test database and a separate reading connection, with a clock the
// tests move by changing m_now.
class PhoneSiteTest : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Adds operator 0001 with password Secret1 and no phone right yet. The assertion expects
        // saveOperator to return an empty result.
        admin::OperatorInput clerk{"0001", "店员", "Secret1", "Secret1", 1, "我的生日是多少", "0101", ""};
        ASSERT_FALSE(admin::saveOperator(db(), "admin", admin::OperatorMode::Add, clerk));
        // The pages' own connection: on a server the test's login stands in for the reading
        // role, which the server rights suite checks.
        m_reader = engine() == db::Engine::SQLite ? openReadOnly(db()) : test::openSameDatabase(db());
        PhoneSite::Options o;
        // With secure transport on, the cookie carries Secure, pages send
        // Strict-Transport-Security, and only an https origin counts as the site's own.
        o.secureTransport = true;
        // The cookie's Max-Age=3600 checked below matches the second value.
        o.limits = {60, 3600, 100};
        m_site = std::make_unique<PhoneSite>(db(), *m_reader, o);
        // Session expiry and the shared sales figures read time from m_now, so the tests step time
        // forward without waiting.
        m_site->setClock([this] { return m_now; });
    }
    // Splits the query at '?'. When there is none, indexOf gives −1 and left(−1) keeps the whole
    // path. The host header names the site, and a non-empty session id is sent as the kvsid
    // cookie.
    WebRequest get(const QString& path, const QString& cookie = {})
    {
        WebRequest r;
        r.method = "GET";
        const int q = path.indexOf(QLatin1Char('?'));
        r.path = path.left(q);
        if (q >= 0) r.query = QUrlQuery(path.mid(q + 1));
        r.headers.insert("host", "shop.lan:8443");
        if (!cookie.isEmpty()) r.headers.insert("cookie", ("kvsid=" + cookie).toLatin1());
        return r;
    }
    // Builds a login POST on top of get() with a percent-encoded form body. The default origin is
    // the site itself over https, and an empty origin leaves the header out.
    WebRequest post(const QString& code, const QString& password, const QByteArray& origin = "https://shop.lan:8443")
    {
        WebRequest r = get("/login");
        r.method = "POST";
        if (!origin.isEmpty()) r.headers.insert("origin", origin);
        r.body = "code=" + QUrl::toPercentEncoding(code) + "&password=" + QUrl::toPercentEncoding(password);
        return r;
    }
    // Compares header names case-insensitively and returns the first match, or an empty array when
    // the header is absent.
    static QByteArray header(const WebResponse& r, const char* name)
    {
        for (const auto& [n, v] : r.headers)
            if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
        return {};
    }
    // The session id a successful login set.
    QString logIn(const QString& code, const QString& password)
    {
        const WebResponse r = m_site->handle(post(code, password));
        EXPECT_EQ(r.status, 303) << r.body.toStdString();
        const QRegularExpression id("kvsid=([0-9a-f]{64});");
        const auto m = id.match(QString::fromLatin1(header(r, "Set-Cookie")));
        return m.hasMatch() ? m.captured(1) : QString();
    }
    QDateTime m_now{QDate(2026, 12, 13), QTime(9, 0)};
    std::unique_ptr<db::Database> m_reader;
    std::unique_ptr<PhoneSite> m_site;
};

TEST_P(PhoneSiteTest, TheLoginFormCountsOnlyFromTheSitesOwnPages)
{
    // Covers no origin at all, a foreign host, and the right host over plain http. Each gets 403
    // with no cookie.
    for (const QByteArray& origin : {QByteArray(), QByteArray("https://evil.example"), QByteArray("http://shop.lan:8443")}) {
        const WebResponse r = m_site->handle(post("admin", "", origin));
        EXPECT_EQ(r.status, 403) << origin.toStdString();
        EXPECT_TRUE(header(r, "Set-Cookie").isEmpty());
    }
    // A refused form never reaches the login, so nothing is logged.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SysLog WHERE sNote LIKE '手机登陆%'").toInt(), 0);
}

TEST_P(PhoneSiteTest, ALoginSetsAStrictCookieAndThePagesFollowIt)
{
    // admin logs in with an empty password.
    const WebResponse r = m_site->handle(post("admin", ""));
    ASSERT_EQ(r.status, 303);
    EXPECT_EQ(header(r, "Location"), "/sales");
    const QByteArray cookie = header(r, "Set-Cookie");
    for (const char* part : {"; Path=/", "; Secure", "; HttpOnly", "; SameSite=Strict", "; Max-Age=3600"})
        EXPECT_TRUE(cookie.contains(part)) << cookie.toStdString() << " lacks " << part;
    const QString id = logIn("admin", "");
    // Seven pages. Each must stay within 200 KiB, link nowhere outside, carry no script, and send
    // a CSP starting with default-src 'none'.
    for (const char* path : {"/sales", "/sales?p=week", "/sales?p=month", "/stock?q=S0", "/partners", "/partner?code=K1", "/warnings"}) {
        const WebResponse page = m_site->handle(get(QString::fromLatin1(path), id));
        EXPECT_EQ(page.status, 200) << path;
        EXPECT_LE(page.body.size(), 200 * 1024) << path;
        EXPECT_FALSE(page.body.contains("http://") || page.body.contains("https://") || page.body.contains("<script")) << path;
        EXPECT_EQ(header(page, "Content-Security-Policy").left(18), "default-src 'none'") << path;
        EXPECT_FALSE(header(page, "Strict-Transport-Security").isEmpty());
    }
    // An unknown bill code gets 404.
    EXPECT_EQ(m_site->handle(get("/bill?code=SX.20261213-00001", id)).status, 404);
    // 8 = the seven pages plus the bill request, all logged under the admin's name.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SysLog WHERE sNote LIKE '手机查看：%' AND sUserName='超级管理员'").toInt(), 8);
    // Typed text comes back escaped, never as markup.
    const WebResponse search = m_site->handle(get("/stock?q=%3Cb%3Ex", id));
    EXPECT_TRUE(search.body.contains("&lt;b&gt;x"));
    EXPECT_FALSE(search.body.contains("<b>x"));
    // Nothing but GET reaches a page.
    WebRequest del = get("/sales", id);
    // A POST to a page gets 405.
    del.method = "POST";
    EXPECT_EQ(m_site->handle(del).status, 405);
}

TEST_P(PhoneSiteTest, WrongPasswordMissingRightAndEndedSessionEachGetTheirPage)
{
    // The wrong password gets 401.
    WebResponse r = m_site->handle(post("0001", "wrong"));
    EXPECT_EQ(r.status, 401);
    EXPECT_TRUE(QString::fromUtf8(r.body).contains("登陆失败，用户名或密码错误"));
    // The right password without the phone right gets 403, and no session is set.
    r = m_site->handle(post("0001", "Secret1"));
    EXPECT_EQ(r.status, 403);
    EXPECT_TRUE(QString::fromUtf8(r.body).contains("对不起，您没有查看该应用的权限，请与管理员联系。"));
    EXPECT_TRUE(header(r, "Set-Cookie").isEmpty());

    // Granting CanPop on the phone-view module is what lets 0001 in.
    db().exec("UPDATE ZlUserModule SET CanPop=1 WHERE UserCode='0001' AND ModuleEnName=:m", {{"m", admin::kPhoneViewRight}});
    const QString id = logIn("0001", "Secret1");
    ASSERT_FALSE(id.isEmpty());
    // At 59 seconds the session still serves.
    m_now = m_now.addSecs(59);
    EXPECT_EQ(m_site->handle(get("/sales", id)).status, 200);
    // 60 seconds later it has ended. The answer is 401, and the cookie is cleared with Max-Age=0.
    m_now = m_now.addSecs(60);
    r = m_site->handle(get("/sales", id));
    EXPECT_EQ(r.status, 401);
    EXPECT_TRUE(QString::fromUtf8(r.body).contains("登陆已过期"));
    EXPECT_TRUE(header(r, "Set-Cookie").contains("Max-Age=0"));
    // No session at all: to the login.
    r = m_site->handle(get("/partners"));
    EXPECT_EQ(r.status, 303);
    EXPECT_EQ(header(r, "Location"), "/login");
    // A logout ends the session on the server, whatever the browser keeps.
    const QString again = logIn("0001", "Secret1");
    // After the logout, the same id is refused even though the request still sends it.
    m_site->handle(get("/logout", again));
    EXPECT_EQ(m_site->handle(get("/sales", again)).status, 401);
}

// Phones asking for the same period at once share one reading for a few seconds; then a
// new bill shows.
TEST_P(PhoneSiteTest, SalesFiguresAreSharedForSecondsThenReadAgain)
{
    const QString id = logIn("admin", "");
    // Reads the count from the element with id="bills". It gives −1 when the page lacks that
    // element.
    const auto bills = [&] {
        const QString page = QString::fromUtf8(m_site->handle(get("/sales", id)).body);
        const auto m = QRegularExpression("id=\"bills\">(\\d+)<").match(page);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    EXPECT_EQ(bills(), 0);
    // An audited bill dated now, which the sales page should count once it reads again.
    db().exec("INSERT INTO SXCH(BillCode, dDate, IsSH) VALUES('SX.20261213-00001', :d, :b)", {{"d", m_now}, {"b", true}});
    // 9 seconds on, the earlier reading is still shared and shows 0.
    m_now = m_now.addSecs(9);
    EXPECT_EQ(bills(), 0);
    // At 10 seconds the figures are read again and the new bill shows.
    m_now = m_now.addSecs(1);
    EXPECT_EQ(bills(), 1);
}

TEST_P(PhoneSiteTest, ALongListStaysWithinAPhonesPage)
{
    db().exec("INSERT INTO ZlCKInfo(CKName) VALUES('总仓')");
    const int ck = db().scalar("SELECT MAX(ID) FROM ZlCKInfo").toInt();
    {
        db::Transaction tx(db());
        // 1000 goods, each with stock 1 below its SpLow of 100, so every one is a warning. They
        // are committed in one transaction.
        for (int i = 0; i < 1000; ++i) {
            const QString code = QStringLiteral("S%1").arg(10000 + i);
            const QString name = QStringLiteral("一个名字相当长的商品用来看看页面会有多大") + code;
            db().exec("INSERT INTO ZlSpInfo(SpCode, SpName, SpKg, SpLow, SpState) VALUES(:c, :n, '500ml×24', 100, '启用')", {{"c", code}, {"n", name}});
            db().exec("INSERT INTO StockInfo(StockID, SpCode, SpName, SpCount, SpMoney, SpCosQty) VALUES(:k, :c, :n, 1, 1, 1)",
                      {{"k", ck}, {"c", code}, {"n", name}});
        }
        tx.commit();
    }
    const QString id = logIn("admin", "");
    const WebResponse r = m_site->handle(get("/warnings", id));
    EXPECT_EQ(r.status, 200);
    EXPECT_LE(r.body.size(), 200 * 1024);
    // The page lists only 200 of the 1000 warnings and says so, which keeps it within the 200 KiB
    // limit.
    EXPECT_TRUE(QString::fromUtf8(r.body).contains("共 1000 条，只显示前 200 条。"));
}

// Runs each TEST_P once per database engine.
INSTANTIATE_ON_BOTH_ENGINES(PhoneSiteTest);

} // namespace

// Logins answered by the worker threads: wrong passwords sent all at once count exactly as
// sent one after another (each failure logged, the lock set after the allowed failures,
// then not even the right password tried), and a page is answered while they wait.
TEST_P(PhoneSiteTest, LoginsCheckedBesideThePagesKeepTheLockOut)
{
    const QString id = logIn("admin", "");
    ASSERT_FALSE(id.isEmpty());
    db().exec("UPDATE ZlUserModule SET CanPop=1 WHERE UserCode='0001' AND ModuleEnName=:m", {{"m", admin::kPhoneViewRight}});
    // Sends five more wrong passwords than the allowed failures.
    constexpr int kSent = admin::kFreeAttempts + 5;
    QList<WebResponse> answers;
    // The callback form of handle() answers later. The answers are collected as they arrive.
    for (int i = 0; i < kSent; ++i) m_site->handle(post("0001", "wrong"), [&](const WebResponse& r) { answers << r; });
    std::optional<WebResponse> page;
    // The page is answered at once, while the logins are still waiting, as the size check after it
    // shows.
    m_site->handle(get("/sales", id), [&](const WebResponse& r) { page = r; });
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_LT(answers.size(), kSent);
    // Waits up to 60 seconds for every login to answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == kSent; }, 60000));
    int locked = 0;
    for (const WebResponse& r : answers) {
        EXPECT_EQ(r.status, 401);
        EXPECT_FALSE(header(r, "Content-Security-Policy").isEmpty());
        locked += QString::fromUtf8(r.body).contains("登陆失败次数过多");
    }
    // Exactly the five sent past the allowance are told the account is locked.
    EXPECT_EQ(locked, kSent - admin::kFreeAttempts);
    // Only the allowed failures are logged. The locked answers add no failure lines.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SysLog WHERE sNote='手机登陆失败：0001'").toInt(), admin::kFreeAttempts);

    std::optional<WebResponse> right;
    // Even the right password is refused once the account is locked, and no successful login is
    // logged.
    m_site->handle(post("0001", "Secret1"), [&](const WebResponse& r) { right = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return right.has_value(); }, 60000));
    EXPECT_EQ(right->status, 401);
    EXPECT_TRUE(QString::fromUtf8(right->body).contains("登陆失败次数过多"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SysLog WHERE sNote='手机登陆：0001'").toInt(), 0);
}
