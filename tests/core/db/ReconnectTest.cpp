// A client keeps working when its database server restarts under it: the next action
// opens the connection again, reads run again, nothing half-done is taken for done, and
// a bill being typed is saved with all its lines. The test owns the cluster it restarts.

#include "DbFixture.h"
#include "app/AppContext.h"
#include "bills/BillKind.h"
#include "bills/BillStore.h"
#include "db/schema/Schema.h"

#include "OwnCluster.h"

using namespace kv;
using db::Database;
using db::DbError;

namespace {

QString failureOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const DbError& e) {
        return e.message();
    }
    return QStringLiteral("(no failure)");
}

TEST(Reconnect, TheNextActionAfterAServerRestartOpensTheConnectionAgain)
{
    START_OWN_CLUSTER(cluster);
    auto db = Database::openPostgres(cluster.options(QStringLiteral("postgres")));
    db->exec("CREATE TABLE t (x INTEGER)");
    db->exec("INSERT INTO t VALUES (1)");

    // A read runs again on the new connection.
    ASSERT_TRUE(cluster.restart());
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM t").toInt(), 1);
    EXPECT_EQ(db->reconnectCount(), 1);

    // A transaction begins on the new connection and commits.
    ASSERT_TRUE(cluster.restart());
    {
        db::Transaction tx(*db);
        db->exec("INSERT INTO t VALUES (:x)", {{"x", 2}});
        tx.commit();
    }
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM t").toInt(), 2);

    // A lone write is not repeated behind the person's back: it is reported, and the
    // connection is ready for them to look and do it again.
    ASSERT_TRUE(cluster.restart());
    const QString lone = failureOf([&] { db->exec("INSERT INTO t VALUES (:x)", {{"x", 3}}); });
    EXPECT_TRUE(lone.contains("已重新连接")) << lone.toStdString();
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM t").toInt(), 2);

    // A transaction the restart cut off is rolled back whole; the next one works.
    {
        db::Transaction tx(*db);
        db->exec("INSERT INTO t VALUES (:x)", {{"x", 4}});
        ASSERT_TRUE(cluster.restart());
        EXPECT_NE(failureOf([&] { db->exec("INSERT INTO t VALUES (:x)", {{"x", 5}}); }), QString("(no failure)"));
    }
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM t").toInt(), 2);

    // A server that stays away is reported after the retries, and found again later.
    ASSERT_TRUE(cluster.stop());
    EXPECT_TRUE(failureOf([&] { db->scalar("SELECT COUNT(*) FROM t"); }).contains("重新连接失败"));
    ASSERT_TRUE(cluster.startAgain());
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM t").toInt(), 2);
}

TEST(Reconnect, ABillTypedBeforeARestartIsSavedWithAllItsLines)
{
    START_OWN_CLUSTER(cluster);
    Database::openPostgres(cluster.options(QStringLiteral("postgres")))->exec("CREATE DATABASE shop");
    QTemporaryDir dir;
    const QString appDir = dir.path() + QLatin1Char('/');
    Tdm tdm(appDir, appDir + QStringLiteral("cred/credentials.ini"));
    tdm.setConnection(Database::openPostgres(cluster.options(QStringLiteral("shop"))));
    db::schema::createAccountSet(tdm.con());
    tdm.settings.load();
    tdm.currentOperator = {QStringLiteral("admin"), QStringLiteral("张三")};
    tdm.con().exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓')");
    tdm.con().exec("INSERT INTO ZlCustom (CusCode, CusName) VALUES ('K00001', '甲供应商')");
    for (int sh = 1; sh <= 3; ++sh)
        tdm.con().exec("INSERT INTO ZlSpInfo (SpCode, SpName, SpPrice, SpOutPrice) VALUES (:c, :n, 10, 15)",
                       {{"c", QStringLiteral("S0000%1").arg(sh)}, {"n", QStringLiteral("商品%1").arg(sh)}});
    app::ScopedClock clock{QDateTime(QDate(2026, 3, 12), QTime(9, 30, 0))};

    const bills::BillKind& kind = bills::billKind(QStringLiteral("CKJH"));
    bills::Bill bill;
    bill.header = {{kind.personColumn, QStringLiteral("王五")},
                   {"UnitCode", "K00001"},
                   {"TheUnit", QStringLiteral("甲供应商")},
                   {"CKid", 1},
                   {"dDate", QDate(2026, 3, 12)}};
    for (int sh = 1; sh <= 3; ++sh) {
        bills::BillLine l;
        l.SH = sh;
        l.values = {{"SpCode", QStringLiteral("S0000%1").arg(sh)},
                    {"SpName", QStringLiteral("商品%1").arg(sh)},
                    {"SpQty", QVariant::fromValue(Currency::fromInt(sh))},
                    {"SpPrice", QVariant::fromValue(Currency::fromInt(10))},
                    {"JK", QVariant::fromValue(Currency::fromInt(1))},
                    {"JKPrice", QVariant::fromValue(Currency::fromInt(10))},
                    {"SpMoney", QVariant::fromValue(Currency::fromInt(10 * sh))}};
        bill.lines.append(l);
    }

    ASSERT_TRUE(cluster.restart());
    const bills::SaveResult saved = bills::saveNewBill(tdm, kind, bill);
    ASSERT_FALSE(saved.billCode.isEmpty());
    EXPECT_EQ(tdm.con().scalar("SELECT COUNT(*) FROM CKJH_2 WHERE BillCode=:c", {{"c", saved.billCode}}).toInt(), 3);
    EXPECT_EQ(Currency::fromVariant(tdm.con().scalar("SELECT BillMoney FROM CKJH WHERE BillCode=:c", {{"c", saved.billCode}})),
              Currency::fromInt(60));
}

} // namespace
