// Backup, restore and compaction of the open account set: a restore takes only this
// program's own account sets, asks first, keeps what it replaces and the operators.

#include "DbFixture.h"

#include "admin/Maintenance.h"
#include "session/RestoreLeftovers.h"
#include "app/AppContext.h"
#include "db/ExclusiveFile.h"
#include "db/SqliteBackup.h"
#include "db/schema/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <csignal>
#include <functional>
#include <sqlite3.h>
#include <sys/resource.h>

using namespace kv;

namespace {

// Statements run on a file the way a hostile one is made: with SQLite's own interface,
// the schema table writable, none of the program's guards.
void rawExec(const QString& path, const char* sql)
{
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
    char* error = nullptr;
    // The SQLite error text is printed; the handle is freed and closed even when the statement
    // fails.
    EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(h);
}

// Every test runs as the administrator in the set "分店", with one warehouse row, so warehouse
// counts start at 1.
class MaintenanceTest : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped()) return;
        m_tdm->currentAccountSet = QStringLiteral("分店");
        m_tdm->currentOperator = {QStringLiteral("admin"), QStringLiteral("超级管理员")};
        db().exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓')");
    }
    int count(const char* sql) { return db().scalar(QString::fromUtf8(sql)).toInt(); }
    // The backup goes into the temporary directory and must succeed; the path is returned for the
    // restore.
    QString backupOf(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(admin::backupAccountSet(*m_tdm, path).isOk());
        return path;
    }
    QString passwordOf(const char* code)
    {
        return db().scalar("SELECT UserPassWord FROM ZlUserInfo WHERE UserCode=:c", {{"c", QString::fromLatin1(code)}}).toString();
    }
    // The fixed clock sets the timestamp in safety-copy names, for example 10:00:00 on 2026-12-13
    // gives "-20261213-100000".
    const app::ScopedClock m_clock{QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0))};
};

TEST_P(MaintenanceTest, ServerSetsAreLookedAfterOnTheServer)
{
    if (engine() == db::Engine::SQLite) GTEST_SKIP() << "server hints";
    // On a server engine each of the three operations only returns its hint message.
    EXPECT_EQ(admin::backupAccountSet(*m_tdm, m_dir.filePath("x.db")).message, admin::serverHint(admin::Maintenance::Backup));
    EXPECT_EQ(admin::restoreAccountSet(*m_tdm, m_dir.filePath("x.db"), {QStringLiteral("restore")}).message,
              admin::serverHint(admin::Maintenance::Restore));
    EXPECT_EQ(admin::compactAccountSet(*m_tdm).message, admin::serverHint(admin::Maintenance::Compact));
}

TEST_P(MaintenanceTest, ARestoreAsksKeepsTheReplacedSetAndBringsTheFileBack)
{
    if (engine() != db::Engine::SQLite) GTEST_SKIP() << "embedded files only";
    // A path without an extension gets ".db"; an existing extension in any case is kept as it is.
    EXPECT_EQ(admin::backupTargetPath(m_dir.filePath("before")), m_dir.filePath("before.db"));
    EXPECT_EQ(admin::backupTargetPath(m_dir.filePath("before.DB")), m_dir.filePath("before.DB"));
    const QString before = backupOf("before.db");
    // A second backup to the same path must be refused, not overwrite the file.
    EXPECT_TRUE(admin::backupAccountSet(*m_tdm, before).refused()) << "never over an existing file";
    db().exec("INSERT INTO ZlCKInfo (CKName) VALUES ('分仓')");

    // An empty confirmation list only asks: the message names the set and the file, and the data
    // still has both warehouses.
    const RuleResult asked = admin::restoreAccountSet(*m_tdm, before, {});
    ASSERT_TRUE(asked.asks());
    EXPECT_TRUE(asked.message.contains("分店") && asked.message.contains("before.db")) << asked.message.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZlCKInfo"), 2);

    QString kept;
    // With the "restore" confirmation the backup's single warehouse comes back. The replaced set,
    // still holding 2 rows, is kept in Backup/ under the set name and the clock's timestamp,
    // unreadable to group and others.
    ASSERT_TRUE(admin::restoreAccountSet(*m_tdm, before, {QStringLiteral("restore")}, &kept).isOk());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZlCKInfo"), 1);
    EXPECT_EQ(kept, m_dir.filePath("Backup/分店-恢复前-20261213-100000.db"));
    EXPECT_EQ(db::Database::openSqlite(kept)->scalar("SELECT COUNT(*) FROM ZlCKInfo").toInt(), 2);
    EXPECT_EQ(QFileInfo(kept).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_EQ(count("SELECT COUNT(*) FROM SysLog WHERE sNote = '从 before.db 恢复账套'"), 1);
    // No scratch copy is left beside the backups.
    EXPECT_EQ(QDir(m_dir.filePath("Backup")).entryList({".restore*"}, QDir::Files | QDir::Hidden).size(), 0);
}

TEST_P(MaintenanceTest, OnlyTheAdministratorBringsBackOperatorsAndRights)
{
    if (engine() != db::Engine::SQLite) GTEST_SKIP() << "embedded files only";
    const QString before = backupOf("before.db");
    const QString old = passwordOf("admin");
    db().exec("UPDATE ZlUserInfo SET UserPassWord = 'changed' WHERE UserCode = 'admin'");
    db().exec("DELETE FROM ZlUserModule WHERE ModuleEnName = 'mmSQL'");

    // A non-administrator's restore keeps the current operators and rights: the changed password
    // and the deleted right stay as they are.
    m_tdm->currentOperator = {QStringLiteral("002"), QStringLiteral("库管")};
    ASSERT_TRUE(admin::restoreAccountSet(*m_tdm, before, {QStringLiteral("restore")}).isOk());
    EXPECT_EQ(passwordOf("admin"), "changed");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZlUserModule WHERE ModuleEnName = 'mmSQL'"), 0);

    // One second later, this restore's safety copy gets a timestamp that differs from the first
    // one's.
    const app::ScopedClock later(QDateTime(QDate(2026, 12, 13), QTime(10, 0, 1)));
    m_tdm->currentOperator = {QStringLiteral("admin"), QStringLiteral("超级管理员")};
    // The administrator's restore brings back the backup's password and the deleted right.
    ASSERT_TRUE(admin::restoreAccountSet(*m_tdm, before, {QStringLiteral("restore")}).isOk());
    EXPECT_EQ(passwordOf("admin"), old);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZlUserModule WHERE ModuleEnName = 'mmSQL'"), 1);
}

TEST_P(MaintenanceTest, FilesThatAreNotExactlyAnAccountSetAreRefusedAndChangeNothing)
{
    if (engine() != db::Engine::SQLite) GTEST_SKIP() << "embedded files only";
    struct Case {
        const char* name;
        // spoil changes a fresh backup in place; says is text the refusal must contain to show
        // which fault was found.
        std::function<void(db::Database&)> spoil;
        const char* says;
    };
    const QList<Case> cases{
        {"trigger", [](db::Database& f) { f.exec("CREATE TRIGGER t AFTER INSERT ON SysLog BEGIN DELETE FROM ZlCKInfo; END"); }, "trigger"},
        {"view", [](db::Database& f) { f.exec("CREATE VIEW v AS SELECT 1"); }, "view"},
        {"table", [](db::Database& f) { f.exec("CREATE TABLE Extra(a INTEGER)"); }, "Extra"},
        {"column", [](db::Database& f) { f.exec("ALTER TABLE ZlCKInfo ADD COLUMN Extra TEXT"); }, "ZlCKInfo"},
        {"index", [](db::Database& f) { f.exec("DROP INDEX " + f.scalar("SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL LIMIT 1").toString()); }, "缺少"},
        {"orphan line", [](db::Database& f) {
             // Foreign keys are off so a line can be inserted for a bill that does not exist.
             f.exec("PRAGMA foreign_keys=OFF");
             f.exec("INSERT INTO CKJH_2 (BillCode, SH, SpCode) VALUES ('JH.无此单', 1, 'S1')");
         }, "CKJH_2"},
        {"newer", [](db::Database& f) { f.exec("UPDATE SysVersion SET SchemaVersion = 99"); }, "更新版本"},
        {"search index", [](db::Database& f) { f.exec("CREATE TRIGGER ZlSpInfo_Trgm_x AFTER INSERT ON SysLog BEGIN DELETE FROM ZlCKInfo; END"); },
         "ZlSpInfo_Trgm_x"},
        // Names that merely look like SQLite's statistics tables are no exception.
        {"statistics-like trigger", [](db::Database& f) {
             // These names only resemble SQLite's statistics tables, so they must be refused like
             // any other extra object.
             f.exec("CREATE TRIGGER sqliteXstat_p AFTER INSERT ON SysLog BEGIN UPDATE ZlUserInfo SET UserPassWord=''; "
                    "DELETE FROM SysLog WHERE sNote LIKE '%恢复%'; END");
         }, "trigger sqliteXstat_p"},
        {"statistics-like table", [](db::Database& f) { f.exec("CREATE TABLE sqlite1stat9(a)"); }, "table sqlite1stat9"},
        {"statistics-like view", [](db::Database& f) { f.exec("CREATE VIEW sqliteXstatV AS SELECT UserPassWord FROM ZlUserInfo"); },
         "view sqliteXstatV"},
        {"schema-table trigger", [](db::Database& f) {
             // CREATE refuses names beginning with "sqlite_", so this trigger is written straight
             // into sqlite_master.
             rawExec(f.location(), "PRAGMA writable_schema=ON; INSERT INTO sqlite_master VALUES('trigger', 'sqlite_stat_pwn', "
                                   "'SysLog', 0, 'CREATE TRIGGER sqlite_stat_pwn AFTER INSERT ON SysLog BEGIN "
                                   "UPDATE ZlUserInfo SET UserPassWord=''''; END')");
         }, "trigger sqlite_stat_pwn"},
        {"statistics table reshaped", [](db::Database& f) {
             // ANALYZE makes a genuine sqlite_stat1; its stored definition is then rewritten with
             // an extra column.
             f.exec("ANALYZE");
             rawExec(f.location(), "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql = "
                                   "'CREATE TABLE sqlite_stat1(tbl,idx,stat,x)' WHERE name = 'sqlite_stat1'");
         }, "table sqlite_stat1"},
        // Values the program never keeps, which would read as 0 or as no number.
        {"text for money", [](db::Database& f) { f.exec("INSERT INTO ZlSpInfo (SpCode, SpName, SpPrice) VALUES ('S1', '苹果', 'abc')"); },
         "表 ZlSpInfo 的列 SpPrice"},
        {"money out of range", [](db::Database& f) {
             f.exec("INSERT INTO ZlSpInfo (SpCode, SpName, SpOutPrice) VALUES ('S1', '苹果', 100000000000)");
         }, "表 ZlSpInfo 的列 SpOutPrice"},
        {"negative money out of range", [](db::Database& f) { f.exec("INSERT INTO ZlBank (BankName, BankMoney) VALUES ('x', -100000000000.5)"); },
         "表 ZlBank 的列 BankMoney"},
        {"infinite quantity", [](db::Database& f) { f.exec("INSERT INTO ZlSpInfo (SpCode, SpName, SpCount) VALUES ('S1', '苹果', 9e999)"); },
         "表 ZlSpInfo 的列 SpCount"},
        {"text for a count", [](db::Database& f) {
             // The bill header comes first so the line is not an orphan and only its text SH is at
             // fault.
             f.exec("INSERT INTO CKJH (BillCode) VALUES ('JH.1')");
             f.exec("INSERT INTO CKJH_2 (BillCode, SH, SpCode) VALUES ('JH.1', 'x', 'S1')");
         }, "表 CKJH_2 的列 SH"},
    };
    // The password is saved so the test can show that no refused restore touched the operators.
    const QString password = passwordOf("admin");
    for (const Case& c : cases) {
        const QString path = backupOf(QStringLiteral("%1.db").arg(QString::fromUtf8(c.name)));
        {
            // The handle is closed at the end of this scope, before the restore reads the file.
            auto file = db::Database::openSqlite(path);
            c.spoil(*file);
        }
        const RuleResult r = admin::restoreAccountSet(*m_tdm, path, {QStringLiteral("restore")});
        EXPECT_TRUE(r.refused()) << c.name;
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.says))) << c.name << ": " << r.message.toStdString();
    }
    QFile junk(m_dir.filePath("junk.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database");
    junk.close();
    // A file that is not a database is refused and named; a missing source is refused before any
    // confirmation.
    EXPECT_EQ(admin::restoreAccountSet(*m_tdm, junk.fileName(), {QStringLiteral("restore")}).message, "“junk.db”不是账套文件。");
    EXPECT_EQ(admin::restoreAccountSet(*m_tdm, m_dir.filePath("missing.db"), {}).message, "源文件不存在。");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZlCKInfo"), 1);
    EXPECT_EQ(passwordOf("admin"), password);
    // No refused restore left a safety copy: Backup/ is either absent or empty.
    EXPECT_FALSE(QDir(m_dir.filePath("Backup")).exists() && !QDir(m_dir.filePath("Backup")).isEmpty());
}

// A restore killed halfway leaves its unfinished copies in Backup/: they go the next time
// a set is opened, counted in its log; the safety copies, other files and the copies of a
// restore still running stay, and a second restore waits for the first.
TEST_P(MaintenanceTest, LeftoversOfAKilledRestoreGoNextTime)
{
    if (engine() != db::Engine::SQLite) GTEST_SKIP() << "embedded files only";
    QDir backup(m_dir.filePath("Backup"));
    ASSERT_TRUE(backup.mkpath("."));
    // Each leftover is an unfinished ".part<digits>" copy of a timestamped safety copy, its
    // journal, or a ".restore-<UUID>.db" with its journal or WAL.
    const QStringList leftovers{"分店-恢复前-20261213-090000.db.part3141592653",
                                "分店-恢复前-20261213-090000.db.part3141592653-journal",
                                "总店-恢复前-20261212-180000-2.db.part7",
                                ".restore-0f8fad5b-d9cb-469f-a165-70867728950e.db",
                                ".restore-0f8fad5b-d9cb-469f-a165-70867728950e.db-journal",
                                ".restore-0f8fad5b-d9cb-469f-a165-70867728950e.db-wal"};
    // Each kept name differs from those patterns: a finished copy, a ".part" after a name without
    // the timestamp form, a ".restore" name without a UUID or ending in ".bak", a date in another
    // form.
    const QStringList kept{"分店-恢复前-20261213-090000.db", "mine.db.part12", "分店-恢复前-昨天.db.part1",
                           ".restore-notauuid.db", ".restore-0f8fad5b-d9cb-469f-a165-70867728950e.db.bak",
                           "分店 2026-12-13 10_00_00.db.part5"};
    const auto lay = [&] {
        for (const QString& name : leftovers + kept) {
            QFile f(backup.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
    };
    lay();
    {
        // Another program's restore is running: its files are in use.
        QLockFile running(backup.filePath(".restore.lock"));
        // While .restore.lock is held, no leftover is removed, and a new restore is refused. The
        // file count is one higher because of the lock file itself.
        ASSERT_TRUE(running.tryLock(0));
        EXPECT_EQ(admin::removeRestoreLeftovers(*m_tdm), QStringList());
        EXPECT_EQ(backup.entryList(QDir::Files | QDir::Hidden).size(), leftovers.size() + kept.size() + 1);
        EXPECT_EQ(admin::restoreAccountSet(*m_tdm, backupOf("now.db"), {QStringLiteral("restore")}).message,
                  "数据恢复失败：另一个恢复正在进行，请稍后再试。");
    }
    // Once the lock is released exactly the six leftovers go. Both lists are sorted because the
    // order of removal is not fixed.
    QStringList removed = admin::removeRestoreLeftovers(*m_tdm);
    removed.sort();
    QStringList expected = leftovers;
    expected.sort();
    EXPECT_EQ(removed, expected);
    QStringList left = backup.entryList(QDir::Files | QDir::Hidden);
    QStringList keptSorted = kept;
    left.sort();
    keptSorted.sort();
    EXPECT_EQ(left, keptSorted);
    // The log records the count, 6 here, in its note.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SysLog WHERE sNote = '删除中断的恢复留下的临时文件 6 个'"), 1);
    EXPECT_EQ(admin::removeRestoreLeftovers(*m_tdm), QStringList()) << "nothing more the second time";
}

// The statistics ANALYZE keeps are SQLite's own: a backup holding them is taken.
TEST_P(MaintenanceTest, ABackupWithStatisticsIsRestored)
{
    if (engine() != db::Engine::SQLite) GTEST_SKIP() << "embedded files only";
    // The product row gives ANALYZE something to measure.
    db().exec("INSERT INTO ZlSpInfo (SpCode, SpName, SpState) VALUES ('S1', '苹果', '启用')");
    const QString path = backupOf(QStringLiteral("analysed.db"));
    // ANALYZE on the backup creates sqlite_stat1, which the restore must accept and carry over.
    db::Database::openSqlite(path)->exec("ANALYZE");
    db().exec("DELETE FROM ZlSpInfo");
    const RuleResult r = admin::restoreAccountSet(*m_tdm, path, {QStringLiteral("restore")});
    ASSERT_TRUE(r.isOk()) << r.message.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZlSpInfo"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_stat1'"), 1);
}

// A backup made by the first version (no unique warehouse names, no failed-login table)
// is restored and arrives with the current schema; the same file with a trigger added is
// still refused.
TEST_P(MaintenanceTest, ABackupOfAnEarlierVersionIsRestoredUpgraded)
{
    if (engine() != db::Engine::SQLite) GTEST_SKIP() << "embedded files only";
    // Type and name of every object not named "sqlite_", sorted, so two schemas can be compared as
    // lists.
    const auto schemaOf = [](db::Database& d) {
        QStringList out;
        for (const db::Row& r : d.rows("SELECT type || ' ' || name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY 1"))
            out << r.value(0).toString();
        return out;
    };
    const QStringList current = schemaOf(db());
    const QString old = backupOf("old.db");
    {
        // These edits make the backup look like schema version 1: the unique warehouse index
        // becomes a plain one, the failed-login table is dropped and the version is set to 1.
        auto f = db::Database::openSqlite(old);
        f->exec("DROP INDEX ux_zlckinfo_ckname");
        f->exec("CREATE INDEX ix_zlckinfo_ckname ON ZlCKInfo (CKName)");
        f->exec("DROP TABLE ZlLoginFail");
        f->exec("DELETE FROM SysVersion");
        f->exec("INSERT INTO SysVersion(SchemaVersion) VALUES(1)");
    }
    const QString spoiled = m_dir.filePath("old-trigger.db");
    ASSERT_TRUE(QFile::copy(old, spoiled));
    // The same old file with a trigger added must still be refused, so age does not excuse extra
    // objects.
    db::Database::openSqlite(spoiled)->exec("CREATE TRIGGER t AFTER INSERT ON SysVersion BEGIN DELETE FROM ZlCKInfo; END");
    EXPECT_TRUE(admin::restoreAccountSet(*m_tdm, spoiled, {QStringLiteral("restore")}).refused());

    // The extra warehouse shows the restore replaced the data: the count falls back to 1.
    db().exec("INSERT INTO ZlCKInfo (CKName) VALUES ('分仓')");
    ASSERT_TRUE(admin::restoreAccountSet(*m_tdm, old, {QStringLiteral("restore")}).isOk());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZlCKInfo"), 1);
    EXPECT_EQ(schemaOf(db()), current);
    EXPECT_EQ(count("SELECT MAX(SchemaVersion) FROM SysVersion"), db::schema::schemaVersion());
}

// The disk fills up while a backup is written (the file size limit stands in for a full
// stick): the backup fails with the program's message, nothing is left that looks like a
// backup, and the set goes on as it was. The copy used where links are refused is held to
// the same.
TEST_P(MaintenanceTest, AFullDiskDuringABackupLeavesNoBackupAndTheSetAsItWas)
{
    if (engine() != db::Engine::SQLite) GTEST_SKIP() << "embedded files only";
    // 400 rows of 200 three-byte UTF-8 characters give about 240 KB of text. The backup must then
    // exceed 256 KB, far past the 64 KiB limit below.
    for (int i = 0; i < 400; ++i) db().exec("INSERT INTO SysLog (sUserName, sNote) VALUES ('a', :n)", {{"n", QString(200, QChar(u'账'))}});
    const QString whole = backupOf("whole.db");
    const int rows = count("SELECT COUNT(*) FROM SysLog");
    ASSERT_GT(QFileInfo(whole).size(), 256 * 1024);
    QDir out(m_dir.filePath("stick"));
    ASSERT_TRUE(out.mkpath("."));

    // FullDisk caps file size at 64 KiB and ignores SIGXFSZ, so a write past the cap fails with an
    // error instead of ending the process. The destructor restores the old limit.
    struct FullDisk {
        rlimit m_before{};
        FullDisk()
        {
            ::signal(SIGXFSZ, SIG_IGN);
            ::getrlimit(RLIMIT_FSIZE, &m_before);
            rlimit small = m_before;
            small.rlim_cur = 64 * 1024;
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        ~FullDisk() { ::setrlimit(RLIMIT_FSIZE, &m_before); }
    };
    RuleResult r;
    QString copied;
    {
        FullDisk full;
        r = admin::backupAccountSet(*m_tdm, out.filePath("满.db"));
        // The plain copy is run under the same cap; its result must be non-empty, and no file of
        // it may remain.
        copied = db::copyToNewFile(whole, out.filePath("复制.db"));
    }
    EXPECT_TRUE(r.refused());
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("数据备份失败，可能指定目录下已存在相同文件名的数据文件。"))) << r.message.toStdString();
    EXPECT_FALSE(copied.isEmpty());
    EXPECT_EQ(out.entryList(QDir::Files | QDir::Hidden), QStringList()) << "no partial file of either";

    // The set is unchanged and intact, and still writable after the cap is lifted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SysLog"), rows);
    EXPECT_EQ(db().scalar("PRAGMA quick_check").toString(), "ok");
    db().exec("INSERT INTO ZlCKInfo (CKName) VALUES ('分仓')");
    // With room again the same name is free, since the failed backup left nothing behind.
    EXPECT_TRUE(admin::backupAccountSet(*m_tdm, out.filePath("满.db")).isOk()) << "room again: the same name is free";
}

TEST_P(MaintenanceTest, ACopyWithoutSearchIndexesIsTakenAndGetsThemBack)
{
    if (engine() != db::Engine::SQLite) GTEST_SKIP() << "embedded files only";
    // The product row gives the search index something to find.
    db().exec("INSERT INTO ZlSpInfo (SpCode, SpName, SpState) VALUES ('S1', '红富士苹果', '启用')");
    const QString path = backupOf(QStringLiteral("old.db"));
    {
        auto file = db::Database::openSqlite(path);
        // The search index's three triggers and its table are dropped; the restore must rebuild
        // and fill them, so a substring match finds the row.
        for (const char* t : {"_ai", "_ad", "_au"}) file->exec(QStringLiteral("DROP TRIGGER ZlSpInfo_Trgm%1").arg(QLatin1String(t)));
        file->exec("DROP TABLE ZlSpInfo_Trgm");
    }
    ASSERT_TRUE(admin::restoreAccountSet(*m_tdm, path, {QStringLiteral("restore")}).isOk());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZlSpInfo_Trgm WHERE ZlSpInfo_Trgm MATCH '\"富士苹\"'"), 1);
}

TEST_P(MaintenanceTest, CompactionRewritesTheSetOrLeavesItWhenAnotherProgramHoldsIt)
{
    if (engine() != db::Engine::SQLite) GTEST_SKIP() << "embedded files only";
    // 200 rows are written and then deleted, leaving free pages for compaction to reclaim.
    for (int i = 0; i < 200; ++i) db().exec("INSERT INTO SysLog (sUserName, sNote) VALUES ('a', :n)", {{"n", QString(40, QChar(u'字'))}});
    db().exec("DELETE FROM SysLog");
    {
        // A second connection holds the write lock with an uncommitted insert, so compaction must
        // fail with its message.
        auto other = test::openSameDatabase(db());
        other->exec("BEGIN IMMEDIATE");
        other->exec("INSERT INTO ZlCKInfo (CKName) VALUES ('未提交')");
        const RuleResult locked = admin::compactAccountSet(*m_tdm);
        EXPECT_TRUE(locked.refused());
        EXPECT_TRUE(locked.message.startsWith("系统维护失败。")) << locked.message.toStdString();
        other->exec("ROLLBACK");
    }
    // The WAL file is counted too, because written pages can sit there rather than in the main
    // file.
    const qint64 before = QFileInfo(db().location()).size() + QFileInfo(db().location() + "-wal").size();
    ASSERT_TRUE(admin::compactAccountSet(*m_tdm).isOk());
    EXPECT_LT(QFileInfo(db().location()).size() + QFileInfo(db().location() + "-wal").size(), before);
    // One warehouse remains, since the other connection's insert was rolled back.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZlCKInfo"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SysLog WHERE sNote = '压缩整理账套'"), 1);
    EXPECT_EQ(db().scalar("PRAGMA integrity_check").toString(), "ok");
}

INSTANTIATE_ON_BOTH_ENGINES(MaintenanceTest);

} // namespace
