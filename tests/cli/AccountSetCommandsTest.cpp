// Account sets from the command line on a laid-out directory: create and list, back up,
// and restore only from a file that is an account set, keeping the set it replaces.

#include "CliRun.h"
#include "db/schema/SqliteRestore.h"
#include "db/schema/AccountSetFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

class AccountSetCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("KORVELTA_CONFIG_DIR", m_home.filePath(QStringLiteral("config")).toUtf8());
        db::schema::layoutAppDir(m_home.path());
    }
    void TearDown() override { qunsetenv("KORVELTA_CONFIG_DIR"); }
    CliResult run(const QStringList& args) { return runCliWith(nullptr, QStringList{"--home", m_home.path()} + args); }
    QString path(const QString& name) const { return m_home.filePath(name); }

    QTemporaryDir m_home;
};

TEST_F(AccountSetCommandsTest, CreateListBackUpAndRestore)
{
    EXPECT_EQ(run({"sets", "create", "分店"}).out, QStringLiteral("建立账套成功。分店\n"));
    EXPECT_EQ(run({"sets", "create", "分店"}).err, QStringLiteral("该账套文件已存在，请重新输入。\n"));
    EXPECT_EQ(run({"sets", "create", "../x"}).code, 3);
    const QString list = run({"sets", "list", "--format", "json"}).out;
    EXPECT_TRUE(list.contains(QStringLiteral("\"DBName\":\"默认账套\""))) << list.toStdString();
    EXPECT_TRUE(list.contains(QStringLiteral("\"DBName\":\"分店\"")));

    // A backup of the set as it was, then a class added, then the backup restored.
    EXPECT_EQ(run({"--set", "分店", "sets", "backup", path("before")}).code, 0);
    EXPECT_TRUE(QFile::exists(path("before.db")));
    EXPECT_EQ(run({"--set", "分店", "sets", "backup", path("before.db")}).code, 1) << "never over an existing file";
    EXPECT_EQ(run({"--set", "分店", "classes", "add", "goods", "饮料"}).out, QStringLiteral("1\n"));

    QFile junk(path("junk.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database at all");
    junk.close();
    for (const QString& bad : {path("junk.db"), path("missing.db"), path("data/MultiDB.db")}) {
        const CliResult r = run({"--set", "分店", "sets", "restore", bad});
        EXPECT_EQ(r.code, 3) << bad.toStdString();
        EXPECT_EQ(r.err, *db::accountSetFileRefusal(bad) + QLatin1Char('\n'));
    }
    EXPECT_EQ(run({"--set", "分店", "classes", "list", "goods"}).out, QStringLiteral("MainID,ParentID,ClassName\n1,0,饮料\n"));

    // Replacing a set is asked first, naming the set and the file.
    const CliResult asked = run({"--set", "分店", "sets", "restore", path("before.db")});
    EXPECT_EQ(asked.code, 3);
    EXPECT_TRUE(asked.err.contains("分店") && asked.err.contains("before.db")) << asked.err.toStdString();
    EXPECT_EQ(run({"--set", "分店", "classes", "list", "goods"}).out, QStringLiteral("MainID,ParentID,ClassName\n1,0,饮料\n"));
    const CliResult restored = run({"--set", "分店", "--yes", "sets", "restore", path("before.db")});
    ASSERT_EQ(restored.code, 0) << restored.err.toStdString();
    EXPECT_EQ(run({"--set", "分店", "classes", "list", "goods"}).out, QStringLiteral("MainID,ParentID,ClassName\n"));
    // The set as it was before the restore is kept in Backup/.
    const QStringList kept = QDir(path("Backup")).entryList({QStringLiteral("分店-恢复前-*.db")});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_FALSE(db::accountSetFileRefusal(path("Backup/") + kept.first()));
    EXPECT_TRUE(run({"--set", "分店", "log"}).out.contains(QStringLiteral("从 before.db 恢复账套")));
}

} // namespace

// A set named on the command line must be one the catalogue lists: a file copied into
// data/, the template, the catalogue itself or a path is refused before anything opens.
TEST_F(AccountSetCommandsTest, OpensOnlyRegisteredSets)
{
    ASSERT_TRUE(QFile::copy(path("data/默认账套.db"), path("data/私藏.db")));
    for (const char* name : {"私藏", "zqSale", "MultiDB", "../默认账套", "data/默认账套", "不存在"}) {
        const CliResult r = run({"--set", QString::fromUtf8(name), "classes", "list", "goods"});
        EXPECT_EQ(r.code, 3) << name;
        EXPECT_TRUE(r.err.contains(QStringLiteral("不在账套列表中"))) << name << ": " << r.err.toStdString();
    }
    EXPECT_EQ(run({"--set", "默认账套", "classes", "list", "goods"}).code, 0);
    EXPECT_EQ(run({"--set", " 默认账套 ", "classes", "list", "goods"}).code, 0) << "spaces around a name are not part of it";
}
