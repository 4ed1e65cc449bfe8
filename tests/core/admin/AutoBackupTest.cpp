/*
 * Tests automatic backups. planAutoBackup turns the AutoBackup, AutoDir and DBType settings, the
 * set name and a time into a plan of kind None, Copy or MissingDirectory, with a stamped target;
 * runAutoBackup carries out a plan on the open database and keeps only the newest backups of that
 * set. backupSqliteTo and copyToNewFile make private copies that never write over an existing file
 * and leave nothing behind when they fail. The file tests are skipped on the server engine.
 */
#include "DbFixture.h"

#include "admin/AutoBackup.h"
#include "db/ExclusiveFile.h"
#include "db/SqliteBackup.h"

#include <QDir>
#include <QFile>

using namespace kv;

namespace {

class AutoBackupTest : public test::DbTest {
protected:
    // Gives the stamp "2015-03-12 18_05_09" that appears in the expected file names.
    const QDateTime m_now{QDate(2015, 3, 12), QTime(18, 5, 9)};
    static bool privateFile(const QString& path)
    {
        // True when neither the group nor others may read the file.
        return (QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)) == QFileDevice::Permissions();
    }
};

TEST_P(AutoBackupTest, PlansTheSetsStampedFileInTheChosenDirectory)
{
    // Off until AutoBackup is written, so the plan starts as None.
    EXPECT_EQ(admin::planAutoBackup(m_tdm->settings, m_tdm->appDir, "分店", m_now).kind, admin::AutoBackupPlan::Kind::None);
    m_tdm->settings.write("AutoBackup", 1);
    // An empty AutoDir means Backup/ under the application directory, and the file is named "<set>
    // yyyy-MM-dd hh_mm_ss.db".
    m_tdm->settings.write("AutoDir", "");
    admin::AutoBackupPlan plan = admin::planAutoBackup(m_tdm->settings, m_tdm->appDir, "分店", m_now);
    EXPECT_EQ(plan.kind, admin::AutoBackupPlan::Kind::Copy);
    EXPECT_EQ(plan.target, QDir(m_tdm->appDir).filePath("Backup/分店 2015-03-12 18_05_09.db"));
    m_tdm->settings.write("AutoDir", m_dir.path() + "/elsewhere");
    // A chosen directory that does not exist is reported, not created.
    EXPECT_EQ(admin::planAutoBackup(m_tdm->settings, m_tdm->appDir, "分店", m_now).kind, admin::AutoBackupPlan::Kind::MissingDirectory);
    QDir(m_dir.path()).mkdir("elsewhere");
    EXPECT_EQ(admin::planAutoBackup(m_tdm->settings, m_tdm->appDir, "分店", m_now).target,
              m_dir.path() + "/elsewhere/分店 2015-03-12 18_05_09.db");
    // A server account set is backed up on the server, not here.
    m_tdm->settings.write("DBType", 929);
    EXPECT_EQ(admin::planAutoBackup(m_tdm->settings, m_tdm->appDir, "分店", m_now).kind, admin::AutoBackupPlan::Kind::None);
}

TEST_P(AutoBackupTest, CopiesTheOpenDatabaseWholePrivatelyAndNeverOverAFile)
{
    // Only an SQLite database can be copied as a file; on the server engine backupSqliteTo throws.
    if (engine() != db::Engine::SQLite) {
        EXPECT_THROW(db::backupSqliteTo(db(), m_dir.path() + "/x.db"), db::DbError);
        return;
    }
    db().exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓')");
    // Rows still in the write-ahead log are part of the copy.
    const QString target = m_dir.path() + "/copy.db";
    db::backupSqliteTo(db(), target);
    EXPECT_TRUE(privateFile(target));
    {
        auto copy = db::Database::openSqlite(target);
        EXPECT_EQ(copy->scalar("SELECT CKName FROM ZlCKInfo").toString(), "总仓");
    }
    db().exec("INSERT INTO ZlCKInfo (CKName) VALUES ('分仓')");
    // A second backup to an existing target throws, the old copy keeps its single row, and no
    // "*.part" leftover remains.
    EXPECT_THROW(db::backupSqliteTo(db(), target), db::DbError);
    auto copy = db::Database::openSqlite(target);
    EXPECT_EQ(copy->scalar("SELECT COUNT(*) FROM ZlCKInfo").toInt(), 1);
    EXPECT_EQ(QDir(m_dir.path()).entryList({"*.part*"}, QDir::Files).size(), 0);
}

// The way backups reach file systems without hard links (FAT sticks, network shares).
TEST_P(AutoBackupTest, TheCopyFallbackIsExclusiveWholeAndPrivate)
{
    if (engine() != db::Engine::SQLite) GTEST_SKIP() << "files only";
    const QString source = m_dir.path() + "/source.bin";
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray bytes(300000, 'k');
    f.write(bytes);
    f.close();
    const QString target = m_dir.path() + "/target.bin";
    EXPECT_EQ(db::copyToNewFile(source, target), QString());
    EXPECT_TRUE(privateFile(target));
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), bytes);
    // Copying over an existing file returns "EEXIST"; a target in a missing directory returns some
    // error and creates nothing.
    EXPECT_EQ(db::copyToNewFile(source, target), "EEXIST");
    EXPECT_NE(db::copyToNewFile(source, m_dir.path() + "/no/such/dir/x.bin"), QString());
    EXPECT_FALSE(QFile::exists(m_dir.path() + "/no/such/dir/x.bin"));
}

TEST_P(AutoBackupTest, KeepsTheNewestBackupsOfTheSetOnly)
{
    if (engine() != db::Engine::SQLite) GTEST_SKIP() << "files only";
    m_tdm->settings.write("AutoBackup", 1);
    m_tdm->settings.write("AutoDir", "");
    const QDir backup(QDir(m_tdm->appDir).filePath("Backup"));
    QDir().mkpath(backup.path());
    // Another set's backup and a file of the user's own stay whatever happens.
    for (const char* other : {"总店 2015-01-01 00_00_00.db", "分店 笔记.db"}) QFile(backup.filePath(other)).open(QIODevice::WriteOnly);
    // Two more runs than kAutoBackupsKept, one day apart, so the two oldest stamps (03-12 and
    // 03-13) must go and the oldest left is 03-14.
    for (int i = 0; i < admin::kAutoBackupsKept + 2; ++i)
        admin::runAutoBackup(db(), admin::planAutoBackup(m_tdm->settings, m_tdm->appDir, "分店", m_now.addDays(i)), "分店");
    // The pattern matches only stamped backups of 分店, so the unstamped note file is not counted.
    const QStringList left = backup.entryList({"分店 2*.db"}, QDir::Files, QDir::Name);
    ASSERT_EQ(left.size(), admin::kAutoBackupsKept);
    EXPECT_EQ(left.first(), "分店 2015-03-14 18_05_09.db");
    EXPECT_TRUE(backup.exists("总店 2015-01-01 00_00_00.db"));
    EXPECT_TRUE(backup.exists("分店 笔记.db"));
}

INSTANTIATE_ON_BOTH_ENGINES(AutoBackupTest);

} // namespace
