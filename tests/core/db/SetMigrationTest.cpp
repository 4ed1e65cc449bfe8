// Moving an account set between a file and a server: every value arrives as it was, the
// copy is checked before anyone can reach it, and a refusal or a failure leaves the
// server and the file exactly as they were.

#include "DbFixture.h"
#include "ServerScratch.h"
#include "common/Currency.h"
#include "common/PasswordHash.h"
#include "db/schema/SetMigration.h"
#include "db/schema/AccountSetFiles.h"
#include "db/schema/ServerSets.h"
#include "db/schema/TableDef.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <functional>

using namespace kv;
using db::Database;
using db::DbError;

namespace {

// Wraps a decimal amount as a Currency QVariant; the text must be one Currency::parse accepts,
// because its result is dereferenced as it stands.
QVariant money(const char* text) { return QVariant::fromValue(*Currency::parse(QString::fromLatin1(text))); }

// A small set with the awkward values: tabs, line breaks and backslashes in text,
// negative four-decimal amounts, booleans, dates and counters with gaps.
QString makeSmallSet(const QString& dir, const QString& name, const QString& logNote = QStringLiteral("建立账套"))
{
    // The set is written to dir/name.db, so each call in one directory needs its own name.
    const QString path = QDir(dir).filePath(name + QStringLiteral(".db"));
    db::schema::createSqliteAccountSet(path);
    auto d = Database::openSqlite(path);
    // Keys are given outright, 7 here and 41 for SysLog, leaving gaps below them. Later checks can
    // then see a counter continue from the highest copied key rather than from the row count.
    d->exec("INSERT INTO ZlCKInfo(ID, CKName, IfDefault, InputDate) VALUES(7, :sName, :bDefault, :dDate)",
            {{"sName", "主仓\t一号"}, {"bDefault", true}, {"dDate", QDateTime(QDate(2026, 3, 1), QTime(9, 30))}});
    d->exec("INSERT INTO ZlBank(iID, BankName, BankMoney, BankInitMoney) VALUES(3, :sName, :mMoney, :mInit)",
            {{"sName", "工行\\营业部\n二楼'"}, {"mMoney", money("-1234.5678")}, {"mInit", money("0.0001")}});
    d->exec("INSERT INTO StockInfo(StockID, SpCode, SpName, SpCount, SpMoney, SpCosQty) VALUES(7, 'S00001', '螺丝', :q, :m, :q)",
            {{"q", money("2.5")}, {"m", money("10.0001")}});
    // logNote defaults to a short note; a caller passes an over-long one to make the server refuse
    // this row when SysLog is copied.
    d->exec("INSERT INTO SysLog(iID, dDate, sUserName, sNote) VALUES(41, :dDate, 'admin', :sNote)",
            {{"dDate", QDateTime(QDate(2026, 3, 2), QTime(8, 0))}, {"sNote", logNote}});
    return path;
}

// SHA-256 of the whole file, taken before and after a migration to show that the source file was
// only read.
QByteArray digestOf(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Lists the names of databases on the server that match a LIKE pattern, asked through the postgres
// database so no account set has to be opened.
QStringList databasesLike(const test::ServerScratch& s, const QString& pattern)
{
    QStringList names;
    for (const auto& r : s.open(QStringLiteral("postgres"))->rows("SELECT datname FROM pg_database WHERE datname LIKE :sLike",
                                                                   {{"sLike", pattern}}))
        names << r.rawText("datname");
    return names;
}

bool listed(const test::ServerScratch& s, const QString& catalog, const QString& name)
{
    return s.open(catalog)->exists("SELECT DBName FROM MultiDBTable WHERE DBName=:sName", {{"sName", name}});
}

// Returns the message of a DbError thrown by f, or a fixed marker when f finishes; exceptions of
// other types are not caught.
QString failureOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const DbError& e) {
        return e.message();
    }
    return QStringLiteral("(no failure)");
}

TEST(SetMigration, EveryValueArrivesAndCountersContinuePastIt)
{
    KV_TEST_SERVER_OR_SKIP(s);
    QTemporaryDir dir;
    const QString catalog = s.name("kvcat_");
    db::schema::createServerCatalog(s.m_server, catalog);
    const QString name = s.name("迁移_");
    const QString file = makeSmallSet(dir.path(), QStringLiteral("分店"));
    const QByteArray before = digestOf(file);

    // The {} is the per-table callback, left empty here; a later test passes one that takes a name
    // and a number.
    const db::MigrationResult r = db::migrateToServer(file, s.m_server, name, std::nullopt, {}, catalog);
    // One result per table of the account-set schema, including the many tables the small set left
    // empty.
    EXPECT_EQ(r.tables.size(), db::schema::accountSetTables().size());
    EXPECT_EQ(digestOf(file), before); // the file is only read

    auto pg = s.open(name);
    EXPECT_EQ(pg->scalar("SELECT CKName FROM ZlCKInfo WHERE ID=7").toString(), QString("主仓\t一号"));
    EXPECT_TRUE(pg->scalar("SELECT IfDefault FROM ZlCKInfo WHERE ID=7").toBool());
    EXPECT_EQ(db::toDateTime(pg->scalar("SELECT InputDate FROM ZlCKInfo WHERE ID=7")), QDateTime(QDate(2026, 3, 1), QTime(9, 30)));
    EXPECT_EQ(pg->scalar("SELECT BankName FROM ZlBank WHERE iID=3").toString(), QString("工行\\营业部\n二楼'"));
    EXPECT_EQ(Currency::fromVariant(pg->scalar("SELECT BankMoney FROM ZlBank WHERE iID=3")), *Currency::parse("-1234.5678"));
    EXPECT_EQ(Currency::fromVariant(pg->scalar("SELECT SpMoney FROM StockInfo WHERE StockID=7")), *Currency::parse("10.0001"));
    // The next row a client adds takes the key after the highest one copied.
    pg->exec("INSERT INTO ZlCKInfo(CKName) VALUES('二号仓')");
    // ZlCKInfo was copied with ID 7 only, so the new row must get 8; SysLog's highest copied key
    // is 41, so its next is 42.
    EXPECT_EQ(pg->scalar("SELECT MAX(ID) FROM ZlCKInfo").toInt(), 8);
    pg->exec("INSERT INTO SysLog(sUserName, sNote) VALUES('admin', '迁移后')");
    EXPECT_EQ(pg->scalar("SELECT MAX(iID) FROM SysLog").toInt(), 42);
    // Both added rows are removed, so the SysLog count checked at the end is again the one copied
    // row.
    pg->exec("DELETE FROM ZlCKInfo WHERE ID=8");
    pg->exec("DELETE FROM SysLog WHERE iID=42");

    auto row = s.open(catalog)->firstRow("SELECT DBPwd FROM MultiDBTable WHERE DBName=:sName", {{"sName", name}});
    ASSERT_TRUE(row);
    // The catalogue keeps a hash rather than the password, and that hash must verify against the
    // default account-set password.
    EXPECT_TRUE(verifyPassword(row->rawText("DBPwd"), db::schema::defaultAccountSetPassword()));

    // And back into a file: the same tallies, the same text.
    const QString back = dir.filePath("回来.db");
    const db::MigrationResult r2 = db::migrateToFile(s.m_server, name, back, {}, catalog);
    ASSERT_TRUE(r2.entry);
    EXPECT_EQ(r2.entry->passwordHash, row->rawText("DBPwd"));
    auto original = Database::openSqlite(file, Database::OpenMode::ReadOnly);
    auto copy = Database::openSqlite(back);
    // Each table's tally on the original file, opened read-only, must equal the tally on the file
    // made back from the server copy.
    for (const auto& t : db::schema::accountSetTables()) EXPECT_EQ(db::tallyTable(*original, t), db::tallyTable(*copy, t)) << t.name.toStdString();
    EXPECT_EQ(copy->scalar("SELECT BankName FROM ZlBank WHERE iID=3").toString(), QString("工行\\营业部\n二楼'"));
    // In the SQLite file the timestamp reads back as text in this fixed form, seconds included.
    EXPECT_EQ(copy->scalar("SELECT InputDate FROM ZlCKInfo WHERE ID=7").toString(), QString("2026-03-01 09:30:00"));
    // No file matching *.part* may remain in the directory, hidden ones included, once the copy is
    // done.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.part*"}, QDir::Files | QDir::Hidden), QStringList());

    // Doing it again is refused, both ways, and changes nothing.
    EXPECT_TRUE(failureOf([&] { db::migrateToServer(file, s.m_server, name, std::nullopt, {}, catalog); }).contains("账套已存在"));
    EXPECT_TRUE(failureOf([&] { db::migrateToFile(s.m_server, name, back, {}, catalog); }).contains("文件已存在"));
    EXPECT_EQ(pg->scalar("SELECT COUNT(*) FROM SysLog").toInt(), 1);
}

TEST(SetMigration, RefusalsAndFailuresLeaveNoSetBehind)
{
    KV_TEST_SERVER_OR_SKIP(s);
    QTemporaryDir dir;
    const QString catalog = s.name("kvcat_");
    db::schema::createServerCatalog(s.m_server, catalog);

    // Each case builds its own source file and states the expected message and what it left on the
    // server by itself, so the loop can tell the migration's leftovers from the case's own.
    struct Case {
        const char* what;
        // Makes the source file; may prepare the server.
        std::function<QString(const QString& name)> prepare;
        const char* message;
        bool nameListed = false;   // the case itself listed the name
        bool nameIsDatabase = false; // the case itself made a database of that name
        // Empty means the test's own catalogue; a name here points the migration at a catalogue
        // that does not exist.
        QString catalogName;       // another catalogue (missing)
    };
    // One counter feeds both the set names and the file names, so no two cases share a file or a
    // server name.
    int n = 0;
    const QList<Case> cases = {
        {"a file that is not a database",
         [&](const QString&) {
             const QString f = dir.filePath("notes.db");
             QFile t(f);
             t.open(QIODevice::WriteOnly);
             t.write("进货清单\n");
             return f;
         },
         "不能迁移"},
        {"a database that is not an account set",
         [&](const QString&) {
             const QString f = dir.filePath("other.db");
             Database::openSqlite(f, Database::OpenMode::Create)->exec("CREATE TABLE Notes(x INTEGER)");
             return f;
         },
         "不是本程序的账套"},
        {"a name the catalogue lists",
         [&](const QString& name) {
             db::schema::registerAccountSet(*s.open(catalog), name, QString(), QString());
             return makeSmallSet(dir.path(), QStringLiteral("甲%1").arg(++n));
         },
         "账套已存在", true},
        {"a name an existing database has",
         [&](const QString& name) {
             s.open("postgres")->exec("CREATE DATABASE " + db::schema::quoteIdentifier(name));
             return makeSmallSet(dir.path(), QStringLiteral("乙%1").arg(++n));
         },
         "账套已存在", false, true},
        {"no catalogue on the server",
         [&](const QString&) { return makeSmallSet(dir.path(), QStringLiteral("丙%1").arg(++n)); },
         "不能打开账套目录数据库", false, false, QStringLiteral("kv_no_such_catalog")},
        {"a value the server refuses, late in the copy",
         [&](const QString&) { return makeSmallSet(dir.path(), QStringLiteral("丁%1").arg(++n), QString(80, QChar(u'长'))); },
         "复制表 SysLog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = s.name(QStringLiteral("拒绝%1_").arg(++n));
        const QString file = c.prepare(name);
        const QByteArray before = digestOf(file);
        // Staging databases already present before this case are noted, so only ones this
        // migration leaves behind count against it.
        const QStringList building = databasesLike(s, "kv_migrating_%");
        const QString message = failureOf([&] {
            db::migrateToServer(file, s.m_server, name, std::nullopt, {}, c.catalogName.isEmpty() ? catalog : c.catalogName);
        });
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
        // The name stays listed only where the case listed it itself, and a database of that name
        // exists only where the case made it.
        EXPECT_EQ(listed(s, catalog, name), c.nameListed);
        EXPECT_EQ(databasesLike(s, name).size(), c.nameIsDatabase ? 1 : 0);
        // No new kv_migrating_ database may remain, and the source file must be unchanged byte for
        // byte.
        EXPECT_EQ(databasesLike(s, "kv_migrating_%"), building);
        EXPECT_EQ(digestOf(file), before);
    }
}

// A copy killed halfway leaves its unfinished database on the server; the next copy drops
// it and says so. A database someone is connected to, one another copy is still
// building and one merely named alike stay.
TEST(SetMigration, TheNextCopyDropsWhatAKilledCopyLeft)
{
    KV_TEST_SERVER_OR_SKIP(s);
    QTemporaryDir dir;
    const QString catalog = s.name("kvcat_");
    db::schema::createServerCatalog(s.m_server, catalog);
    auto postgres = s.open("postgres");
    // The mask keeps 44 bits, so the suffix is at most 11 hex digits; the other staging names are
    // built from this one.
    const QString killed = "kv_migrating_" + QString::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFull, 16);
    // inUse and building begin with killed's whole name and alike only with kv_migrating_, so each
    // has to be spared on its own grounds rather than by name.
    const QString inUse = killed + "1", building = killed + "2", alike = "kv_migrating_" + s.name("x");
    for (const QString& d : {killed, inUse, building, alike}) {
        s.m_made << d;
        postgres->exec("CREATE DATABASE " + db::schema::quoteIdentifier(d));
    }
    // Kept open to the end of the test, this connection leaves a session on inUse while the
    // migration runs.
    auto connected = s.open(inUse);
    // The session of a copy still building holds its lock.
    postgres->rows("SELECT pg_advisory_lock(1802923367, hashtext(:sName))", {{"sName", building}});

    const db::MigrationResult r =
        db::migrateToServer(makeSmallSet(dir.path(), "续迁"), s.m_server, s.name("续迁_"), std::nullopt, {}, catalog);
    // Of the four staging-named databases, only the one with no session and no lock is dropped,
    // and the result names it.
    EXPECT_EQ(r.removedLeftovers, QStringList{killed});
    EXPECT_TRUE(databasesLike(s, killed).isEmpty());
    for (const QString& d : {inUse, building, alike}) EXPECT_EQ(databasesLike(s, d), QStringList{d});
}

TEST(SetMigration, AConnectionLostHalfwayLeavesNoSetBehind)
{
    KV_TEST_SERVER_OR_SKIP(s);
    QTemporaryDir dir;
    const QString catalog = s.name("kvcat_");
    db::schema::createServerCatalog(s.m_server, catalog);
    const QString name = s.name("断线_");
    const QString file = makeSmallSet(dir.path(), QStringLiteral("断线"));
    const QStringList building = databasesLike(s, "kv_migrating_%");
    auto watcher = s.open("postgres");
    int tables = 0;
    // After the third table the server ends the copying session, as a restart would.
    auto dropLine = [&](const QString&, qint64) {
        if (++tables != 3) return;
        for (const QString& db : databasesLike(s, "kv_migrating_%")) {
            if (building.contains(db)) continue;
            watcher->rows("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname=:sName", {{"sName", db}});
        }
    };
    const QString message = failureOf([&] { db::migrateToServer(file, s.m_server, name, std::nullopt, dropLine, catalog); });
    EXPECT_NE(message, QString("(no failure)"));
    // After the lost connection the name is neither listed nor a database, and no new staging
    // database remains.
    EXPECT_FALSE(listed(s, catalog, name));
    EXPECT_TRUE(databasesLike(s, name).isEmpty());
    EXPECT_EQ(databasesLike(s, "kv_migrating_%"), building);
}

TEST(SetMigration, CopyToFileRefusesAnExistingFileAndADatabaseThatIsNoSet)
{
    KV_TEST_SERVER_OR_SKIP(s);
    QTemporaryDir dir;
    const QString catalog = s.name("kvcat_");
    db::schema::createServerCatalog(s.m_server, catalog);
    const QString plain = s.name("plain_");
    // A database made with nothing added to it, so it has none of the account-set tables.
    s.open("postgres")->exec("CREATE DATABASE " + plain);
    const QString target = dir.filePath("副本.db");
    EXPECT_TRUE(failureOf([&] { db::migrateToFile(s.m_server, plain, target, {}, catalog); }).contains("不是本程序的账套"));
    EXPECT_TRUE(failureOf([&] { db::migrateToFile(s.m_server, s.name("nosuch_"), target, {}, catalog); }).contains("不能打开服务器上的账套"));
    // Neither refusal leaves any file in the directory, hidden ones included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QFile existing(target);
    existing.open(QIODevice::WriteOnly);
    existing.write("x");
    existing.close();
    // The copy must refuse the one-byte file at the target, and the file keeps its single byte,
    // showing it was not overwritten.
    EXPECT_TRUE(failureOf([&] { db::migrateToFile(s.m_server, plain, target, {}, catalog); }).contains("文件已存在"));
    EXPECT_EQ(QFileInfo(target).size(), 1);
}

} // namespace
