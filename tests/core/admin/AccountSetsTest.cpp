/*
 * Tests the administration of account sets: the naming rules, making a set in data/ by copying a
 * template and adding its catalogue row, deleting a set with its password into Backup/, the
 * refusals shown before a set opens, a missing or broken catalogue, and password changes on both
 * engines. The EmbeddedSets fixture builds a temporary data/ directory holding a template with one
 * Marker row and an empty catalogue, then opens the catalogue through openEmbeddedCatalog. Its
 * create() helper always passes the note " 说明 ", the default password 88888888 and kNow, so the
 * tests can predict the catalogue row and the stamped file names.
 */
#include "admin/AccountSets.h"
#include "db/schema/Schema.h"

#include "DbFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace kv;
using namespace kv::admin;

namespace {

// Fixed time used for every set made here: listAccountSets reports it as "2024-03-05 09:08:07",
// and deletedSetPath derives the Backup/ name from it.
const QDateTime kNow(QDate(2024, 3, 5), QTime(9, 8, 7));

// The embedded layout: data/ with the catalogue and a template holding one marked row.
class EmbeddedSets : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_data = dataDirOf(m_dir.path());
        ASSERT_TRUE(QDir().mkpath(m_data));
        {
            auto tpl = db::Database::openSqlite(templatePath(m_data), db::Database::OpenMode::Create);
            db::schema::createAccountSet(*tpl);
            // A table the template alone carries, so reading 模板 from a new set shows that the set
            // was copied from this template.
            tpl->exec("CREATE TABLE Marker(Text VARCHAR(20))");
            tpl->exec("INSERT INTO Marker VALUES('模板')");
        }
        auto cat = db::Database::openSqlite(catalogPath(m_data), db::Database::OpenMode::Create);
        db::schema::createCatalog(*cat);
        // Drops the handle that built the catalogue, so the catalogue the tests use is the one
        // openEmbeddedCatalog returns.
        cat.reset();
        m_catalog = openEmbeddedCatalog(m_data);
    }
    void create(const QString& name, const QString& password = {})
    {
        // The note carries spaces on purpose; the row later reads "说明", which shows the note is
        // trimmed.
        createAccountSet(*m_catalog, m_data, name, password, " 说明 ", "88888888", kNow);
    }
    // Files in data/ other than the catalogue and the template (and their journals).
    QStringList sets() const
    {
        QStringList out;
        // The prefix test also skips the -wal and -shm journals of the catalogue and the template,
        // so only account set files are listed.
        for (const QString& f : QDir(m_data).entryList(QDir::Files | QDir::Hidden))
            if (!f.startsWith("MultiDB.db") && !f.startsWith("zqSale.db")) out << f;
        return out;
    }

    QTemporaryDir m_dir;
    QString m_data;
    std::unique_ptr<db::Database> m_catalog;
};

TEST(AccountSetNames, RefusesWhatCannotBeAFileInData)
{
    // Accepted names include CJK text, inner spaces, a single inner dot, and 64 characters at the
    // limit.
    for (const QString& good : QStringList{"abc", "默认账套", "2024年 账套", "a.b", QString(64, QChar(0x8D26))})
        EXPECT_FALSE(accountSetNameRefusal(good)) << good.toStdString();
    // Refused names: empty, either path separator, "..", a double dot inside a name, a leading
    // dot, control characters, NUL, a bidi override, and 65 characters (one over the limit).
    for (const QString& bad : QStringList{"", "a/b", "a\\b", "..", "x..y", ".hidden", "tab\there", QString("nul") + QChar(0),
                               QString("bidi") + QChar(0x202E), QString(65, 'a')})
        EXPECT_TRUE(accountSetNameRefusal(bad)) << bad.toStdString();
    // A name that would leave data/ gives an empty path; a valid name is trimmed before ".db" is
    // added.
    EXPECT_TRUE(accountSetPath("/d/data/", "../x").isEmpty());
    EXPECT_EQ(accountSetPath("/d/data/", " abc "), QString("/d/data/abc.db"));
}

TEST_F(EmbeddedSets, NewSetChecksInOrder)
{
    create("abc");
    struct Case { QString name, message; bool select; };
    // Each case expects the refusal message and the selectName flag, which is false only for the
    // blank name.
    const QList<Case> cases = {
        {"  ", "请输入账套名称！", false},
        {"zqsale.MDB", "系统演示账套，不能建立，请重新输入。", true},
        {"ZQSALE.db", "系统演示账套，不能建立，请重新输入。", true},
        {"zqSale", "该账套文件已存在，请重新输入。", true},
        {"MultiDB", "该账套文件已存在，请重新输入。", true},
        {" abc ", "该账套文件已存在，请重新输入。", true},
        {"../abc", *accountSetNameRefusal("/"), true},
    };
    for (const Case& c : cases) {
        const auto r = newAccountSetRefusal(m_data, c.name);
        ASSERT_TRUE(r) << c.name.toStdString();
        EXPECT_EQ(r->message, c.message);
        EXPECT_EQ(r->selectName, c.select);
    }
    EXPECT_FALSE(newAccountSetRefusal(m_data, "abd"));
}

TEST_F(EmbeddedSets, CreatesACompleteCopyAndItsRow)
{
    create(" 二号店 ");
    EXPECT_EQ(sets(), QStringList{"二号店.db"});
    // The new file must be readable by neither its group nor others.
    EXPECT_EQ(QFileInfo(accountSetPath(m_data, "二号店")).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions()) << "readable by its owner only";
    auto copy = db::Database::openSqlite(accountSetPath(m_data, "二号店"));
    EXPECT_EQ(copy->scalar("SELECT Text FROM Marker").toString(), QString("模板"));
    // The company row the start-up reads, named after the set.
    EXPECT_EQ(copy->scalar("SELECT COUNT(*) FROM ZlCompany").toInt(), 1);
    // Exactly one company row, named after the trimmed set name.
    EXPECT_EQ(copy->scalar("SELECT CompanyName FROM ZlCompany").toString(), QString("二号店"));

    const QList<AccountSetRow> rows = listAccountSets(*m_catalog);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].name, QString("二号店"));
    EXPECT_EQ(rows[0].created, QString("2024-03-05 09:08:07"));
    EXPECT_EQ(rows[0].note, QString("说明"));
    // The empty password became the default one, stored hashed.
    EXPECT_NE(m_catalog->scalar("SELECT DBPwd FROM MultiDBTable").toString(), QString("88888888"));
    EXPECT_TRUE(accountSetPasswordMatches(*m_catalog, "二号店", "88888888"));
    EXPECT_FALSE(accountSetPasswordMatches(*m_catalog, "二号店", ""));
}

TEST_F(EmbeddedSets, FailedCreationLeavesNothing)
{
    // A row without its file: the row refuses a second one, and the copy goes again.
    m_catalog->exec("INSERT INTO MultiDBTable(DBName, DBData, DBPwd, DBNote) VALUES('orphan', '', '', '')");
    EXPECT_THROW(create("orphan"), db::DbError);
    EXPECT_TRUE(sets().isEmpty()) << sets().join(',').toStdString();

    // Without a template the copy fails first with a runtime_error; no file appears and the
    // catalogue still holds only the orphan row.
    QFile::remove(templatePath(m_data));
    EXPECT_THROW(create("abc"), std::runtime_error);
    EXPECT_TRUE(sets().isEmpty());
    EXPECT_EQ(listAccountSets(*m_catalog).size(), 1);
}

TEST_F(EmbeddedSets, DeleteNeedsThePasswordAndRemovesFileAndRow)
{
    create("abc", " secret ");
    // The set was made with " secret ", so neither the empty password nor the default one deletes
    // it, and its file stays.
    EXPECT_EQ(deleteAccountSet(*m_catalog, m_data, "abc", "", kNow), DeleteOutcome::WrongPassword);
    EXPECT_EQ(deleteAccountSet(*m_catalog, m_data, "abc", "88888888", kNow), DeleteOutcome::WrongPassword);
    EXPECT_EQ(sets(), QStringList{"abc.db"});

    // A catalogue that cannot remove the row puts the file back.
    m_catalog->exec("CREATE TRIGGER t_keep BEFORE DELETE ON MultiDBTable BEGIN SELECT RAISE(ABORT, 'locked'); END");

    EXPECT_THROW(deleteAccountSet(*m_catalog, m_data, "abc", "secret", kNow), db::DbError);
    EXPECT_EQ(sets(), QStringList{"abc.db"});
    EXPECT_FALSE(QFileInfo::exists(deletedSetPath(m_data, "abc", kNow)));
    m_catalog->exec("DROP TRIGGER t_keep");

    // Deleting moves the set, with what its write-ahead log still holds, into Backup/.
    {
        auto set = db::Database::openSqlite(accountSetPath(m_data, "abc"));
        // With checkpoints off, the row inserted next stays in the write-ahead log; the count of 2
        // (template row plus this one) shows the deletion carried the log's contents along.
        set->exec("PRAGMA wal_autocheckpoint=0");
        set->exec("INSERT INTO Marker VALUES('删除前')");
        QString kept;
        EXPECT_EQ(deleteAccountSet(*m_catalog, m_data, "abc", "secret", kNow, &kept), DeleteOutcome::Deleted);
        EXPECT_EQ(kept, deletedSetPath(m_data, "abc", kNow));
    }
    EXPECT_TRUE(sets().isEmpty());
    EXPECT_TRUE(listAccountSets(*m_catalog).isEmpty());
    const QString kept = deletedSetPath(m_data, "abc", kNow);
    EXPECT_EQ(QFileInfo(kept).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    auto copy = db::Database::openSqlite(kept);
    EXPECT_EQ(copy->scalar("SELECT COUNT(*) FROM Marker").toInt(), 2);
}

TEST_F(EmbeddedSets, DeleteWithTheDefaultPasswordAndAMissingFile)
{
    create("abc");
    // The default password is accepted with surrounding spaces.
    EXPECT_EQ(deleteAccountSet(*m_catalog, m_data, "abc", " 88888888 ", kNow.addSecs(1)), DeleteOutcome::Deleted);
    create("gone");
    QFile::remove(accountSetPath(m_data, "gone"));
    // With its file gone the deletion reports FileNotDeleted and keeps the row: after abc was
    // deleted, the one row listed is gone's.
    EXPECT_EQ(deleteAccountSet(*m_catalog, m_data, "gone", "88888888", kNow), DeleteOutcome::FileNotDeleted);
    EXPECT_EQ(listAccountSets(*m_catalog).size(), 1);
}

TEST_F(EmbeddedSets, OpenRefusals)
{
    create("abc");
    // With the first argument true, the refusal is the no-sets message and it is flagged as an
    // error; a blank choice is only a prompt, not an error.
    EXPECT_EQ(openRefusal(true, "", m_data, true)->message, QString("当前没有账套信息，不能进入系统。"));
    EXPECT_TRUE(openRefusal(true, "", m_data, true)->error);
    EXPECT_EQ(openRefusal(false, " ", m_data, true)->message, QString("请选择一个账套。"));
    EXPECT_FALSE(openRefusal(false, " ", m_data, true)->error);
    EXPECT_EQ(openRefusal(false, "gone", m_data, true)->message, QString("当前选中的账套文件不存在。"));
    // A name that escapes data/ is refused even though abc.db exists.
    EXPECT_TRUE(openRefusal(false, "../abc", m_data, true));
    EXPECT_FALSE(openRefusal(false, "abc", m_data, true));
    // On the server the catalogue alone decides.
    EXPECT_FALSE(openRefusal(false, "gone", m_data, false));
}

// A missing data/ directory and a file of 4096 junk bytes give two different runtime_error
// messages.
TEST(EmbeddedCatalog, MissingOrBrokenCatalogueIsReported)
{
    QTemporaryDir dir;
    const QString data = dir.path() + "/data/";
    try {
        openEmbeddedCatalog(data);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QString("账套管理文件不存在，不能启动应用程序！请您与软件开发商联系。"));
    }
    QDir().mkpath(data);
    QFile f(catalogPath(data));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    try {
        openEmbeddedCatalog(data);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("连接失败：")) << e.what();
    }
}

// The catalogue statements run on either engine (the server's catalogue is listed and,
// through the administration tool, changed the same way).
class CatalogTest : public test::EmptyDbTest {};

// The same catalogue statements are checked on the engine under test, starting from an empty
// database.
TEST_P(CatalogTest, ListsAndChangesPasswords)
{
    db::schema::createCatalog(db());
    // A row registered without a password (stored empty) opens to the empty one.
    db().exec("INSERT INTO MultiDBTable(DBName, DBData, DBPwd, DBNote) VALUES(:n, :d, :p, :t)",
              {{"n", "总店"}, {"d", "2024-01-02 03:04:05"}, {"p", ""}, {"t", "x"}});
    ASSERT_EQ(listAccountSets(db()).size(), 1);
    EXPECT_EQ(listAccountSets(db())[0].created, QString("2024-01-02 03:04:05"));

    // Differing new passwords are reported even though the old password "" is right.
    EXPECT_EQ(changeAccountSetPassword(db(), "总店", "", "n1", "n2"), PasswordChangeOutcome::NewPasswordsDiffer);
    EXPECT_EQ(changeAccountSetPassword(db(), "总店", "x", "n1", "n1"), PasswordChangeOutcome::WrongOldPassword);
    // The new password is trimmed, so " n1 " later matches "n1".
    EXPECT_EQ(changeAccountSetPassword(db(), "总店", "", " n1 ", "n1"), PasswordChangeOutcome::Changed);
    EXPECT_TRUE(accountSetPasswordMatches(db(), "总店", "n1"));
    EXPECT_FALSE(accountSetPasswordMatches(db(), "总店", ""));
    EXPECT_EQ(changeAccountSetPassword(db(), "总店", "n1", "n2", "n2"), PasswordChangeOutcome::Changed);
    EXPECT_FALSE(accountSetPasswordMatches(db(), "总店", "n1"));
    // An unknown set name never matches, whatever password is given.
    EXPECT_FALSE(accountSetPasswordMatches(db(), "其它", "n2"));
}

INSTANTIATE_ON_BOTH_ENGINES(CatalogTest);

} // namespace
