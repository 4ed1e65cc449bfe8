// A shop's demonstration set moved to a server and back again: every row of every table
// is the same on the server and in the file that comes back, and the program reads the
// same figures from either.

#include "bills/Reminders.h"
#include "DbFixture.h"
#include "ServerScratch.h"
#include "admin/ServerMove.h"
#include "cli/DemoData.h"
#include "common/Currency.h"
#include "db/schema/AccountSetFiles.h"
#include "db/schema/ServerSets.h"
#include "db/schema/TableDef.h"

#include <QDir>
#include <algorithm>

using namespace kv;
using db::Database;
using db::schema::ColumnType;

namespace {

QString normalized(const QVariant& v, ColumnType type)
{
    if (v.isNull()) return QStringLiteral("∅");
    switch (type) {
    case ColumnType::Money:
    case ColumnType::Float: return QString::number(std::llround(v.toDouble() * 10000));
    case ColumnType::Boolean: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case ColumnType::DateTime: return db::toDateTime(v).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case ColumnType::Integer:
    case ColumnType::Counter: return QString::number(v.toLongLong());
    default: return v.toString();
    }
}

// Every row of a table as text, in one order whatever the engine's collation.
QStringList rowsOf(Database& d, const db::schema::TableDef& t)
{
    QStringList columns;
    for (const auto& c : t.columns) columns << c.name;
    QStringList out;
    QSqlQuery q = d.cursor(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(", "), t.name));
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < t.columns.size(); ++i) fields << normalized(q.value(i), t.columns[i].type);
        out << fields.join(QChar(0x1F));
    }
    std::sort(out.begin(), out.end());
    return out;
}

QList<int> remindersOf(const QString& appDir, std::unique_ptr<Database> con)
{
    Tdm tdm(appDir, appDir + QStringLiteral("cred/credentials.ini"));
    tdm.setConnection(std::move(con));
    tdm.settings.load();
    bills::GetSysTip(tdm);
    return tdm.sysTips;
}

TEST(SetMigrationRoundTrip, TheDemoSetMovesToTheServerAndBackUnchanged)
{
    KV_TEST_SERVER_OR_SKIP(s);
    QTemporaryDir dir;
    const QString appDir = dir.path() + QLatin1Char('/');
    QDir().mkpath(appDir + QStringLiteral("data"));
    const QString file = appDir + QStringLiteral("data/演示.db");
    db::schema::createSqliteAccountSet(file);
    db::schema::createSqliteCatalog(appDir + QStringLiteral("data/MultiDB.db"), {QStringLiteral("演示")});
    {
        Tdm tdm(appDir, appDir + QStringLiteral("cred/credentials.ini"));
        tdm.setConnection(Database::openSqlite(file));
        tdm.settings.load();
        tdm.currentOperator = {QStringLiteral("admin"), QStringLiteral("超级管理员")};
        cli::DemoOptions options;
        options.lastDay = QDate(2026, 3, 31);
        options.months = 1;
        cli::fillDemoAccountSet(tdm, options);
        // The demo's drinks sell by the case; a purchase line entered in a case travels too.
        tdm.con().exec("INSERT INTO BillUnit (BillCode, SH, SpCode, UnitName, UnitRate, UnitQty, UnitPrice, UnitJKPrice) "
                       "SELECT BillCode, SH, SpCode, '箱', 24, 1.5, 48.25, 48.25 FROM CKJH_2 ORDER BY BillCode, SH LIMIT 1");
    }
    const QString catalog = s.name(QStringLiteral("kvcat_"));
    db::schema::createServerCatalog(s.m_server, catalog);
    const QString name = s.name(QStringLiteral("演示_"));

    const db::MigrationResult there = admin::moveSetToServer(file, s.m_server, name, {}, catalog);
    EXPECT_GT(there.rows, 1000);
    const QString back = appDir + QStringLiteral("data/演示回来.db");
    const db::MigrationResult again = admin::copySetToFile(s.m_server, name, back, {}, catalog);
    EXPECT_EQ(again.rows, there.rows);

    auto original = Database::openSqlite(file, Database::OpenMode::ReadOnly);
    auto server = s.open(name);
    auto copy = Database::openSqlite(back);
    EXPECT_EQ(server->scalar("SELECT COUNT(*) FROM BillUnit").toInt(), 1);
    EXPECT_GT(server->scalar("SELECT COUNT(*) FROM ZlSpUnit").toInt(), 0);
    for (const auto& t : db::schema::accountSetTables()) {
        const QStringList expected = rowsOf(*original, t);
        EXPECT_EQ(rowsOf(*server, t), expected) << t.name.toStdString();
        EXPECT_EQ(rowsOf(*copy, t), expected) << t.name.toStdString();
    }

    // The set keeps its password both ways: the rows of the two catalogues carry one hash.
    auto local = Database::openSqlite(appDir + QStringLiteral("data/MultiDB.db"));
    const QString hash = local->scalar("SELECT DBPwd FROM MultiDBTable WHERE DBName='演示'").toString();
    EXPECT_EQ(s.open(catalog)->scalar("SELECT DBPwd FROM MultiDBTable WHERE DBName=:sName", {{"sName", name}}).toString(), hash);
    EXPECT_EQ(local->scalar("SELECT DBPwd FROM MultiDBTable WHERE DBName='演示回来'").toString(), hash);

    // The program counts the same reminders from the file and from the server.
    const auto fromFile = remindersOf(appDir, Database::openSqlite(file, Database::OpenMode::ReadOnly));
    EXPECT_EQ(remindersOf(appDir, s.open(name)), fromFile);
    EXPECT_GT(*std::max_element(fromFile.begin(), fromFile.end()), 0);
}

} // namespace
