/*
 * Tests the settings store and its INI reader and writer against files in a fresh temporary
 * directory. A first load writes the whole default file, while an existing file is read with
 * missing or unparsable values taken as defaults and is left as it was. Writes take the file's
 * lock file first, change only their own key in the file as it then stands, keep passwords in a
 * separate credentials file, and refuse keys the store does not declare. The IniFile tests cover
 * lookup in any case that keeps the file's spelling, and names or values that cannot break onto a
 * new line.
 */
#include "FileOpens.h"
#include "app/Settings.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

using kv::app::IniFile;
using kv::app::Settings;

namespace {

// Returns the file's raw bytes, so the tests can compare exact contents, encoding included.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Writes the bytes as given, replacing any earlier content, so a test can plant a file from an
// older installation before a Settings loads it.
void writeAll(const QString& path, const QByteArray& b)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(b);
}

// Each test gets its own empty temporary directory as the application directory. The credentials
// path sits in a cfg subfolder that does not exist beforehand, and make() builds a Settings over
// these paths without loading it.
struct SettingsTest : ::testing::Test {
    QTemporaryDir m_dir;
    // The trailing slash lets the other paths, and the expected AutoDir default (app() +
    // "Backup"), be plain concatenations.
    QString app() const { return m_dir.path() + "/"; }
    QString ini() const { return app() + "SysSet.ini"; }
    QString cred() const { return app() + "cfg/credentials.ini"; }
    Settings make() const { return Settings(app(), ini(), cred()); }
};

// With no file present, load writes every default in declared order, with a blank line after each
// section. CountSet's default "0." is written as it stands, and AutoDir is the application
// directory followed by Backup.
TEST_F(SettingsTest, FirstRunWritesExactlyTheListedValuesInOrder)
{
    Settings s = make();
    s.load();
    const QString expected = QString(
        "[FloatSet]\nPriceSet=0.00\nCountSet=0.\nMoneySet=0.00\n\n"
        "[SysSet]\nSavedPopPrint=0\nSaveAndSh=0\nDefaultCK=\nDefaultEmp=\nShowBlue=0\nShowGreen=0\nFontSize=8\n"
        "IfCosPrice=0\nMultiDB=326\nOutIfTip=0\nIfZeroStock=0\nNoOutStock=0\nStartWarning=0\nIfLogin=0\nSysTip=0\n"
        "AutoBackup=0\nAutoDir=%1Backup\nFirstRun=0\nDBType=326\nAutoSpCode=1\nAutoEmpCode=1\nAutoCusCode=1\n"
        "LastLoginUser=admin\nShowZero=0\n\n"
        "[Servercfg]\nLinkFlag=1\nServerIP=127.0.0.1\nLoginNetName=sa\nPWD=\n\n").arg(app());
    EXPECT_EQ(QString::fromUtf8(readAll(ini())), expected);
    EXPECT_EQ(s.countFormat(), "0.");
    EXPECT_EQ(s.fontSize(), 8);
}

// Sections and keys match in any case ("sysset", "ServerIp"). FontSize "abc" is not a number, so
// it reads as 8, and keys absent from the file take their defaults. The final check proves load
// added nothing to the file.
TEST_F(SettingsTest, MissingAndBadValuesReadAsDefaultsAndFileIsNotCompleted)
{
    writeAll(ini(), "[sysset]\nfontsize=abc\nSaveAndSh=1\n[servercfg]\nServerIp=10.0.0.2\n");
    Settings s = make();
    s.load();
    EXPECT_EQ(s.countFormat(), "0.00");
    EXPECT_EQ(s.fontSize(), 8);
    EXPECT_TRUE(s.saveAndAudit());
    EXPECT_EQ(s.serverIP(), "10.0.0.2");
    EXPECT_EQ(s.serverPort(), "5432");
    EXPECT_EQ(s.autoBackupDir(), app() + "Backup");
    EXPECT_EQ(readAll(ini()), QByteArray("[sysset]\nfontsize=abc\nSaveAndSh=1\n[servercfg]\nServerIp=10.0.0.2\n"));
}

// Each case rewrites the file from nothing. A DBType outside SysSet is ignored, and a section name
// in lower case is still found. Per the fourth case, DBType 929 yields multiDB 929 even though the
// file says 326, and a non-numeric MultiDB reads as 326.
TEST_F(SettingsTest, StartupModes)
{
    struct Case { const char* file; int multi; int type; };
    const Case cases[] = {
        {nullptr, 326, 326},
        {"[Other]\nDBType=929\n", 326, 326},
        {"[sysset]\nMultiDB=929\n", 929, 326},
        {"[SysSet]\nMultiDB=326\nDBType=929\n", 929, 929},
        {"[SysSet]\nMultiDB=x\n", 326, 326},
    };
    for (const Case& c : cases) {
        QFile::remove(ini());
        if (c.file) writeAll(ini(), c.file);
        auto m = Settings::readStartupModes(ini());
        EXPECT_EQ(m.multiDB, c.multi) << (c.file ? c.file : "none");
        EXPECT_EQ(m.dbType, c.type) << (c.file ? c.file : "none");
    }
    // Reading never creates or rewrites the file.
    EXPECT_EQ(readAll(ini()), QByteArray("[SysSet]\nMultiDB=x\n"));
}

// The legacy PWD in the settings file is still read. After PWD is written, neither the old nor the
// new password is left in the settings file; the new one sits only in the credentials file.
// WanPsw's stored text reads back unchanged after a reload.
TEST_F(SettingsTest, WritersUpdateFileAndMemoryAndKeepPasswordsOutOfTheFile)
{
    writeAll(ini(), "[SysSet]\nDefaultCK=\n[Servercfg]\nPWD=legacy\nWanPsw=bGVnYWN5\n");
    Settings s = make();
    s.load();
    EXPECT_EQ(s.serverPassword(), "legacy"); // an older file is still read
    s.write("DefaultCK", QString::fromUtf8("总仓"));
    s.write("PWD", QString("secret"));
    EXPECT_EQ(s.defaultWarehouse(), QString::fromUtf8("总仓"));
    const QString text = QString::fromUtf8(readAll(ini()));
    EXPECT_TRUE(text.contains(QString::fromUtf8("DefaultCK=总仓")));
    EXPECT_FALSE(text.contains("secret"));
    EXPECT_FALSE(text.contains("legacy"));
    EXPECT_TRUE(QString::fromUtf8(readAll(cred())).contains("PWD=secret"));
    // The created credentials file must carry neither the group nor the other read bit.
    EXPECT_EQ(QFile::permissions(cred()) & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
    Settings again = make();
    again.load();
    EXPECT_EQ(again.serverPassword(), "secret");
    EXPECT_EQ(again.wanPassword(), "bGVnYWN5");
}

// The file's bytes are GB18030, not UTF-8, and the test expects load to return the original text
// anyway.
TEST_F(SettingsTest, ReadsGbkFileFromOlderInstallation)
{
    QStringEncoder gbk("GB18030");
    // Stops the test if this Qt build lacks the codec, since the file could not be built
    // otherwise.
    ASSERT_TRUE(gbk.isValid());
    writeAll(ini(), QByteArray("[SysSet]\nDefaultCK=") + QByteArray(gbk.encode(QString::fromUtf8("总仓"))) + "\n");
    Settings s = make();
    s.load();
    EXPECT_EQ(s.defaultWarehouse(), QString::fromUtf8("总仓"));
}

// Lookup ignores case in both section and key. An existing key keeps the spelling from the file
// ("AutoDir"), while a new key keeps the spelling of its first set and goes at the end of its
// section.
TEST(IniFile, CaseInsensitiveSectionsAndKeysKeepSpelling)
{
    IniFile ini = IniFile::parse("[SysSet]\nAutoDir=a\n");
    ini.setValue("sysset", "autodir", "b");
    ini.setValue("sysset", "NewKey", "c");
    EXPECT_EQ(*ini.value("SYSSET", "AUTODIR"), "b");
    EXPECT_EQ(ini.serialize(), QByteArray("[SysSet]\nAutoDir=b\nNewKey=c\n\n"));
}

// A value typed somewhere (a default warehouse's name) cannot add lines of its own to the
// file, whether the key is new or already there.
TEST_F(SettingsTest, ValuesWithLineBreaksStayOneLine)
{
    // Each value carries a CR, LF, CRLF or NUL followed by a forged key, and each is tried both as
    // a new key (removed from the file first) and as one already present. The last string is given
    // length 12 so its embedded NUL is kept.
    for (const QString& name : {QString("a\nDBType=929"), QString("a\r\nServerIP=10.9.9.9"), QString("a\rDBType=929"),
                                QString::fromUtf8("a\0DBType=929", 12)}) {
        for (bool existing : {false, true}) {
            SCOPED_TRACE(name.toStdString() + (existing ? " existing" : " new"));
            QFile::remove(ini());
            Settings s = make();
            s.load();
            if (!existing) {
                IniFile f = IniFile::load(ini());
                f.remove("SysSet", "DefaultCK");
                f.save(ini());
            }
            s.write("DefaultCK", name);
            Settings again = make();
            again.load();
            // A reload must still show the default DBType and ServerIP, proving no forged line was
            // parsed, and must agree with the value held in memory.
            EXPECT_EQ(again.dbType(), 326);
            EXPECT_EQ(again.serverIP(), "127.0.0.1");
            EXPECT_EQ(again.defaultWarehouse(), s.defaultWarehouse());
            EXPECT_FALSE(again.defaultWarehouse().contains('\n'));
        }
    }
    // Section and key names are held to one line too: a section named with a line break and
    // brackets serializes to a single section spelled "S X".
    IniFile f;
    f.setValue("S\n[X]", "K\nDBType", "v");
    EXPECT_EQ(IniFile::parse(f.serialize()).sections(), QStringList{"S X"});
}

// Another process writing the file at the same moment keeps its key: a write waits for the
// file's lock and changes only its own key of the file as it is then.
TEST_F(SettingsTest, AWriteWaitsForTheLockAndKeepsWhatAnotherProcessWrote)
{
    Settings s = make();
    s.load();
    // This lock object stands for another process holding the lock. FileOpens records which files
    // under the directory get opened, and in what order.
    QLockFile other(ini() + ".lock");
    ASSERT_TRUE(other.tryLock(0));
    kv::test::FileOpens opens(m_dir.path());
    std::atomic<bool> written{false};
    std::thread writer([&] {
        s.write("DefaultCK", "A");
        written = true;
    });
    // The writer looks at the lock's holder only while it waits for the lock.
    EXPECT_TRUE(opens.waitFor("SysSet.ini.lock")) << "the write never asked for the lock";
    EXPECT_FALSE(opens.openedBefore("SysSet.ini.lock").contains("SysSet.ini")) << "the file was read before its lock was taken";
    EXPECT_FALSE(written.load()) << "the write did not wait for the lock";
    // While the lock is still held elsewhere, this code changes another key. After unlocking, the
    // waiting writer must reread the file, so both ShowZero and DefaultCK survive.
    IniFile f = IniFile::load(ini());
    f.setValue("SysSet", "ShowZero", "1");
    f.save(ini());
    other.unlock();
    writer.join();
    Settings again = make();
    again.load();
    EXPECT_TRUE(again.hideZeroStock());
    EXPECT_EQ(again.defaultWarehouse(), "A");
}

// Writing the value already stored leaves the file untouched, so the leading comment line
// survives; a different value does rewrite it.
TEST_F(SettingsTest, AnUnchangedValueLeavesTheFileAlone)
{
    writeAll(ini(), "; kept\n[SysSet]\nDefaultCK=A\n");
    Settings s = make();
    s.load();
    s.write("DefaultCK", "A");
    EXPECT_TRUE(readAll(ini()).startsWith("; kept"));
    s.write("DefaultCK", "B");
    EXPECT_EQ(IniFile::load(ini()).value("SysSet", "DefaultCK"), "B");
}

} // namespace

// A key the table does not declare is a mistake in the caller (a typo such as
// "DefaultWarehous"): the store refuses it instead of writing a line nothing reads, and
// leaves the file and memory as they were. Known keys are found in any case.
TEST_F(SettingsTest, OnlyDeclaredKeysAreReadOrWritten)
{
    // Keys with a trailing space, the empty key and a section name are all unknown. MailPort and
    // PWD are known although neither appears in the first-run file.
    struct Case { const char* key; bool known; };
    const Case cases[] = {
        {"DefaultCK", true},   {"defaultck", true}, {"MailPort", true},       {"PWD", true},
        {"DefaultWarehous", false}, {"DefaultCK ", false}, {"", false}, {"SysSet", false},
    };
    Settings s = make();
    s.load();
    const QByteArray before = readAll(ini());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(s.isKnownKey(key), c.known);
        if (c.known) {
            EXPECT_NO_THROW(s.str(key));
            continue;
        }
        EXPECT_THROW(s.write(key, QString("1")), std::invalid_argument);
        EXPECT_THROW(s.write(key, 1), std::invalid_argument);
        // The batch is refused as a whole: its valid DefaultEmp entry is not written either.
        EXPECT_THROW(s.writeAll({{QString("DefaultEmp"), QString("张三")}, {key, QString("1")}}), std::invalid_argument);
        EXPECT_THROW(s.str(key), std::invalid_argument);
        EXPECT_THROW(s.integer(key), std::invalid_argument);
    }
    EXPECT_EQ(readAll(ini()), before);
    EXPECT_TRUE(s.defaultEmployee().isEmpty()); // the refused batch wrote none of its keys
    // No password was written, so the credentials file was never created.
    EXPECT_FALSE(QFile::exists(cred()));
}
