// Who may read the phone pages: the desktop's password check and lock-out, the phone
// right, sessions that end, and a connection that cannot write.

#include "DbFixture.h"
#include "admin/LoginThrottle.h"
#include "app/MenuCatalog.h"
#include "admin/Operators.h"
#include "db/schema/SchemaUpgrade.h"
#include "web/PhoneAccess.h"
#include "web/PhoneSessions.h"
#include "web/ReadOnlyConnection.h"

using namespace kv;
using namespace kv::web;

namespace {

class PhoneAccessTest : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        admin::OperatorInput clerk{"0001", "店员", "Secret1", "Secret1", 1, "我的生日是多少", "0101", ""};
        ASSERT_FALSE(admin::saveOperator(db(), "admin", admin::OperatorMode::Add, clerk));
    }
    void grantPhone(const QString& code)
    {
        db().exec("UPDATE ZlUserModule SET CanPop=1 WHERE UserCode=:c AND ModuleEnName=:m", {{"c", code}, {"m", admin::kPhoneViewRight}});
    }
    int logRows(const QString& note)
    {
        return db().scalar("SELECT COUNT(*) FROM SysLog WHERE sNote=:n", {{"n", note}}).toInt();
    }
};

TEST_P(PhoneAccessTest, OnlyTheRightPasswordAndTheRightLetAnOperatorIn)
{
    app::OperatorInfo op;
    // A new operator starts without the right; the administrator holds it.
    EXPECT_FALSE(mayViewOnPhone(db(), "0001"));
    EXPECT_TRUE(mayViewOnPhone(db(), "admin"));
    auto refused = phoneLogin(db(), "0001", "Secret1", &op);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->field, PhoneLoginField::Right);
    EXPECT_EQ(refused->message, QString("对不起，您没有查看该应用的权限，请与管理员联系。"));
    EXPECT_EQ(logRows("手机查看被拒绝（无权限）：0001"), 1);

    grantPhone("0001");
    refused = phoneLogin(db(), "0001", "wrong", &op);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->field, PhoneLoginField::Password);
    EXPECT_EQ(logRows("手机登陆失败：0001"), 1);
    // An unknown code reads like a wrong password: the page does not tell which codes exist.
    refused = phoneLogin(db(), "nobody", "x", &op);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, QString("登陆失败，用户名或密码错误，请重新输入您的密码。"));

    EXPECT_FALSE(phoneLogin(db(), "0001", "Secret1", &op));
    EXPECT_EQ(op.code, QString("0001"));
    EXPECT_EQ(op.name, QString("店员"));
    // The refused try above had the right password too.
    EXPECT_EQ(logRows("手机登陆：0001"), 2);
    logPhoneRead(db(), op, "/sales");
    EXPECT_EQ(db().scalar("SELECT sUserName FROM SysLog WHERE sNote='手机查看：/sales'").toString(), QString("店员"));
}

TEST_P(PhoneAccessTest, FailuresLockTheOperatorOutOfThePhoneAsOfTheDesktop)
{
    grantPhone("0001");
    app::OperatorInfo op;
    for (int i = 0; i < admin::kFreeAttempts; ++i) ASSERT_TRUE(phoneLogin(db(), "0001", "guess", &op));
    // Locked now: the right password is refused too, with the desktop's lock message.
    const auto locked = phoneLogin(db(), "0001", "Secret1", &op);
    ASSERT_TRUE(locked);
    EXPECT_GT(admin::lockedSeconds(db(), "0001"), 0);
    EXPECT_TRUE(locked->message == admin::lockedOutText(30) || locked->message == admin::lockedOutText(29)) << locked->message.toStdString();
}

TEST_P(PhoneAccessTest, AnOlderSetGainsThePhoneRightForTheAdministratorOnly)
{
    // As a set of version 5 was: no phone right anywhere.
    db().exec("DELETE FROM ZlUserModule WHERE ModuleEnName=:m", {{"m", admin::kPhoneViewRight}});
    db().exec("DELETE FROM ZlFunModule WHERE ModuleEnName=:m", {{"m", admin::kPhoneViewRight}});
    db().exec("DELETE FROM SysVersion");
    db().exec("INSERT INTO SysVersion(SchemaVersion, CreateDate) VALUES(5, :d)", {{"d", QDateTime(QDate(2026, 1, 1), QTime(0, 0))}});
    const int lastKey = db().scalar("SELECT MAX(MainKey) FROM ZlFunModule").toInt();
    db::schema::upgradeAccountSet(db());
    const auto row = db().firstRow("SELECT MainKey, UpKey, ModuleChName, IfForm FROM ZlFunModule WHERE ModuleEnName=:m",
                                   {{"m", admin::kPhoneViewRight}});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->integer("MainKey"), lastKey + 1);
    EXPECT_EQ(row->integer("UpKey"), 0);
    EXPECT_EQ(row->text("ModuleChName"), QString("手机查看"));
    EXPECT_TRUE(mayViewOnPhone(db(), "admin"));
    EXPECT_FALSE(mayViewOnPhone(db(), "0001"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlUserModule WHERE ModuleEnName=:m", {{"m", admin::kPhoneViewRight}}).toInt(), 2);
    // A set that has the right already keeps its rows as they are.
    db().exec("DELETE FROM SysVersion");
    db().exec("INSERT INTO SysVersion(SchemaVersion, CreateDate) VALUES(5, :d)", {{"d", QDateTime(QDate(2026, 1, 1), QTime(0, 0))}});
    db::schema::upgradeAccountSet(db());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlFunModule WHERE ModuleEnName=:m", {{"m", admin::kPhoneViewRight}}).toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlUserModule WHERE ModuleEnName=:m", {{"m", admin::kPhoneViewRight}}).toInt(), 2);
}

TEST_P(PhoneAccessTest, ThePagesConnectionReadsAndCannotWrite)
{
    if (engine() == db::Engine::SQLite) {
        auto reader = openReadOnly(db());
        EXPECT_EQ(reader->scalar("SELECT COUNT(*) FROM ZlUserInfo").toInt(), 2);
        EXPECT_THROW(reader->exec("INSERT INTO ZlCKInfo(CKName) VALUES('门店')"), db::DbError);
        EXPECT_THROW(reader->exec("DELETE FROM SysLog"), db::DbError);
    } else {
        // A server set without the reading role of pg-provision is not read at all.
        try {
            openReadOnly(db());
            FAIL() << "opened without the reading role";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().contains("pg-provision")) << e.message().toStdString();
        }
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlCKInfo").toInt(), 0);
}

INSTANTIATE_ON_BOTH_ENGINES(PhoneAccessTest);

// ---- sessions ----

const QDateTime t0(QDate(2026, 12, 13), QTime(9, 0, 0));
const app::OperatorInfo owner{"admin", "超级管理员"};

TEST(PhoneSessions, IdsAreRandomWellFormedAndUnknownOnesFindNothing)
{
    PhoneSessions s;
    const QString a = s.open(owner, t0), b = s.open(owner, t0);
    EXPECT_TRUE(PhoneSessions::isWellFormed(a));
    EXPECT_NE(a, b);
    EXPECT_FALSE(s.touch(QString(a).replace(0, 1, a[0] == QLatin1Char('0') ? "1" : "0"), t0));
    EXPECT_FALSE(PhoneSessions::isWellFormed(a.toUpper()));
    EXPECT_FALSE(PhoneSessions::isWellFormed(a.left(63)));
    EXPECT_FALSE(PhoneSessions::isWellFormed(a.left(63) + "g"));
    s.close(a);
    EXPECT_FALSE(s.touch(a, t0));
    EXPECT_EQ(s.touch(b, t0)->name, owner.name);
}

TEST(PhoneSessions, ASessionEndsWhenIdleAndAtItsAbsoluteLimit)
{
    PhoneSessions s({60, 300, 10});
    const QString id = s.open(owner, t0);
    // Kept alive by requests less than a minute apart ...
    for (int t = 50; t < 300; t += 50) ASSERT_TRUE(s.touch(id, t0.addSecs(t))) << t;
    // ... until five minutes after the login, whatever the requests.
    EXPECT_FALSE(s.touch(id, t0.addSecs(300)));
    EXPECT_FALSE(s.touch(id, t0.addSecs(301)));

    const QString idle = s.open(owner, t0);
    EXPECT_TRUE(s.touch(idle, t0.addSecs(59)));
    EXPECT_FALSE(s.touch(idle, t0.addSecs(59 + 60)));
    // A clock set back does not make a session young again.
    const QString back = s.open(owner, t0);
    EXPECT_FALSE(s.touch(back, t0.addSecs(-3600)));
}

TEST(PhoneSessions, TheStoreHoldsNoMoreThanItsLimit)
{
    PhoneSessions s({60, 300, 3});
    QStringList ids;
    for (int i = 0; i < 5; ++i) ids << s.open(owner, t0.addSecs(i));
    EXPECT_EQ(s.size(), 3);
    // The oldest went first.
    EXPECT_FALSE(s.touch(ids[0], t0.addSecs(10)));
    EXPECT_TRUE(s.touch(ids[4], t0.addSecs(10)));
}

} // namespace
