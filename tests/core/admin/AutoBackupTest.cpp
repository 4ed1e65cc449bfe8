#include "DbFixture.h"

#include "admin/AutoBackup.h"
#include "db/SqliteBackup.h"

#include <QDir>
#include <QFile>

using namespace kv;

namespace {

class AutoBackupTest : public test::DbTest {
protected:
    const QDateTime now{QDate(2015, 3, 12), QTime(18, 5, 9)};
};

TEST_P(AutoBackupTest, PlansTheStampedFileInTheChosenDirectory)
{
    EXPECT_EQ(admin::planAutoBackup(tdm->settings, tdm->appDir, now).kind, admin::AutoBackupPlan::Kind::None);
    tdm->settings.write("AutoBackup", 1);
    tdm->settings.write("AutoDir", "");
    admin::AutoBackupPlan plan = admin::planAutoBackup(tdm->settings, tdm->appDir, now);
    EXPECT_EQ(plan.kind, admin::AutoBackupPlan::Kind::Copy);
    EXPECT_EQ(plan.target, QDir(tdm->appDir).filePath("Backup/2015-03-12 18_05_09.db"));
    tdm->settings.write("AutoDir", dir.path() + "/elsewhere");
    EXPECT_EQ(admin::planAutoBackup(tdm->settings, tdm->appDir, now).kind, admin::AutoBackupPlan::Kind::MissingDirectory);
    QDir(dir.path()).mkdir("elsewhere");
    EXPECT_EQ(admin::planAutoBackup(tdm->settings, tdm->appDir, now).target, dir.path() + "/elsewhere/2015-03-12 18_05_09.db");
    // A server account set is backed up on the server, not here.
    tdm->settings.write("DBType", 929);
    EXPECT_EQ(admin::planAutoBackup(tdm->settings, tdm->appDir, now).kind, admin::AutoBackupPlan::Kind::None);
}

TEST_P(AutoBackupTest, CopiesTheOpenDatabaseWholeAndNeverOverAFile)
{
    if (engine() != db::Engine::SQLite) {
        EXPECT_THROW(db::backupSqliteTo(db(), dir.path() + "/x.db"), db::DbError);
        return;
    }
    db().exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓')");
    // Rows still in the write-ahead log are part of the copy.
    const QString target = dir.path() + "/copy.db";
    db::backupSqliteTo(db(), target);
    {
        auto copy = db::Database::openSqlite(target);
        EXPECT_EQ(copy->scalar("SELECT CKName FROM ZlCKInfo").toString(), "总仓");
    }
    db().exec("INSERT INTO ZlCKInfo (CKName) VALUES ('分仓')");
    EXPECT_THROW(db::backupSqliteTo(db(), target), db::DbError);
    auto copy = db::Database::openSqlite(target);
    EXPECT_EQ(copy->scalar("SELECT COUNT(*) FROM ZlCKInfo").toInt(), 1);
    EXPECT_EQ(QDir(dir.path()).entryList({"*.part*"}, QDir::Files).size(), 0);
}

INSTANTIATE_ON_BOTH_ENGINES(AutoBackupTest);

} // namespace
