#include "app/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <array>
#include <stdexcept>

namespace kv::app {

namespace {

enum class Type { Int, Str };

struct KeyDef {
    const char* section;
    const char* key;
    Type type;
    const char* def; // "@Backup" means application directory + "Backup"
};

// Every key of SysSet.ini with the default it reads as when absent.
constexpr std::array kKeys{
    KeyDef{"SysSet", "MultiDB", Type::Int, "326"},
    KeyDef{"SysSet", "DBType", Type::Int, "326"},
    KeyDef{"SysSet", "SysTip", Type::Int, "0"},
    KeyDef{"SysSet", "OutIfTip", Type::Int, "0"},
    KeyDef{"SysSet", "IfZeroStock", Type::Int, "0"},
    KeyDef{"SysSet", "NoOutStock", Type::Int, "0"},
    KeyDef{"SysSet", "StartWarning", Type::Int, "0"},
    KeyDef{"SysSet", "IfLogin", Type::Int, "0"},
    KeyDef{"SysSet", "LastLoginUser", Type::Str, "admin"},
    KeyDef{"SysSet", "AutoBackup", Type::Int, "0"},
    KeyDef{"SysSet", "AutoDir", Type::Str, "@Backup"},
    KeyDef{"SysSet", "ShowZero", Type::Int, "0"},
    KeyDef{"SysSet", "FontSize", Type::Int, "8"},
    KeyDef{"SysSet", "ShowBlue", Type::Int, "0"},
    KeyDef{"SysSet", "ShowGreen", Type::Int, "0"},
    KeyDef{"SysSet", "IfCosPrice", Type::Int, "0"},
    KeyDef{"SysSet", "AutoSpCode", Type::Int, "1"},
    KeyDef{"SysSet", "AutoEmpCode", Type::Int, "1"},
    KeyDef{"SysSet", "AutoCusCode", Type::Int, "1"},
    KeyDef{"SysSet", "SavedPopPrint", Type::Int, "0"},
    KeyDef{"SysSet", "SaveAndSh", Type::Int, "0"},
    KeyDef{"SysSet", "IME", Type::Str, ""},
    KeyDef{"SysSet", "DefaultCK", Type::Str, ""},
    KeyDef{"SysSet", "DefaultEmp", Type::Str, ""},
    KeyDef{"SysSet", "FirstRun", Type::Int, "0"},
    KeyDef{"SysSet", "Printer", Type::Str, "请选择打印机"},
    // 1: quantities of goods with further units are shown in the base unit only.
    KeyDef{"SysSet", "NoMixedUnits", Type::Int, "0"},
    // Prices of a new line: the last price charged to the partner comes before the level
    // price once switched on (off, a set prices its lines as it always did); a sale below
    // the cost price is refused instead of asked about.
    KeyDef{"SysSet", "UseLastPrice", Type::Int, "0"},
    KeyDef{"SysSet", "BelowCostRefuse", Type::Int, "0"},
    KeyDef{"SysSet", "PriceLevel1", Type::Str, "批发价"},
    KeyDef{"SysSet", "PriceLevel2", Type::Str, "零售价"},
    KeyDef{"SysSet", "PriceLevel3", Type::Str, "会员价"},
    // 1: the out-of-stock question of a sales-out counts what open sales orders promise.
    KeyDef{"SysSet", "CountPromised", Type::Int, "0"},
    // 1: purchase suggestions fill up to the low limit plus the sales of the last
    // SuggestDays days instead of up to the high limit.
    KeyDef{"SysSet", "SuggestBySales", Type::Int, "0"},
    KeyDef{"SysSet", "SuggestDays", Type::Int, "30"},
    KeyDef{"FloatSet", "PriceSet", Type::Str, "0.00"},
    KeyDef{"FloatSet", "CountSet", Type::Str, "0.00"},
    KeyDef{"FloatSet", "MoneySet", Type::Str, "0.00"},
    KeyDef{"Servercfg", "LinkFlag", Type::Int, "1"},
    KeyDef{"Servercfg", "ServerIP", Type::Str, ""},
    // The server engine is PostgreSQL: both connections default to its port.
    KeyDef{"Servercfg", "ServerPort", Type::Str, "5432"},
    KeyDef{"Servercfg", "LoginNetName", Type::Str, "sa"},
    KeyDef{"Servercfg", "PWD", Type::Str, ""},
    // The server, port and login PWD was saved for: it is sent to that server only.
    KeyDef{"Servercfg", "PWDServer", Type::Str, ""},
    KeyDef{"Servercfg", "WanUser", Type::Str, ""},
    KeyDef{"Servercfg", "WanPsw", Type::Str, ""},
    KeyDef{"Servercfg", "WEBURL", Type::Str, "lookup.lumora.cn"},
    // libpq's sslmode for server connections; shops with a server certificate set verify-full.
    KeyDef{"Servercfg", "SSLMode", Type::Str, "prefer"},
    // 1: reports and their exports read from a standby of the servers listed in ServerIP
    // when one answers (libpq's prefer-standby), so heavy reading spares the primary.
    KeyDef{"Servercfg", "ReadStandby", Type::Int, "0"},
    // Built-in secrets of the account-set window and the catalogue, kept as settings.
    KeyDef{"Servercfg", "DefaultDBPwd", Type::Str, "88888888"},
    KeyDef{"Servercfg", "CatalogPwd", Type::Str, "581047"},
    // The retail counter of this computer ([Counter]): the walk-in customer (a partner
    // code), the warehouse (ID), the bank account (iID) each way of paying goes into, the
    // shop name on the receipt (empty: the company name), the receipt printer ("host:port"
    // or a device file; empty: none), its paper width in mm (58 or 80), whether a cash
    // payment opens the drawer, and the layout of the ten digits of a scale barcode after
    // its 2x prefix (C goods code, W weight in grams, P price in fen, X ignored).
    KeyDef{"Counter", "CounterCustomer", Type::Str, ""},
    KeyDef{"Counter", "CounterCK", Type::Int, "0"},
    KeyDef{"Counter", "CounterCashBank", Type::Int, "0"},
    KeyDef{"Counter", "CounterWechatBank", Type::Int, "0"},
    KeyDef{"Counter", "CounterAlipayBank", Type::Int, "0"},
    KeyDef{"Counter", "CounterCardBank", Type::Int, "0"},
    KeyDef{"Counter", "CounterShop", Type::Str, ""},
    KeyDef{"Counter", "CounterPrinter", Type::Str, ""},
    KeyDef{"Counter", "CounterPaper", Type::Int, "58"},
    KeyDef{"Counter", "CounterDrawer", Type::Int, "1"},
    KeyDef{"Counter", "ScaleLayout", Type::Str, "CCCCCWWWWW"},
    // The feedback mail's server ([Mail]); no account is built into the program.
    KeyDef{"Mail", "MailServer", Type::Str, ""},
    KeyDef{"Mail", "MailPort", Type::Int, "465"},
    KeyDef{"Mail", "MailSecurity", Type::Str, "smtps"},
    KeyDef{"Mail", "MailUser", Type::Str, ""},
    KeyDef{"Mail", "MailPassword", Type::Str, ""},
    KeyDef{"Mail", "MailFrom", Type::Str, ""},
    KeyDef{"Mail", "MailTo", Type::Str, ""},
    KeyDef{"Mail", "MailCAFile", Type::Str, ""},
};

const KeyDef* findKey(const QString& key)
{
    for (const KeyDef& k : kKeys)
        if (key.compare(QLatin1String(k.key), Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

// Keys reach the store from the program's own code, so one the table lacks is a typo there;
// taking it would write a line nothing reads, or read a default that hides the mistake.
const KeyDef& declaredKey(const QString& key)
{
    if (const KeyDef* k = findKey(key)) return *k;
    throw std::invalid_argument("unknown setting: " + key.toStdString());
}

// The first-run file: these values in this order.
struct FirstRunValue { const char* section; const char* key; const char* value; };
constexpr std::array kFirstRun{
    FirstRunValue{"FloatSet", "PriceSet", "0.00"},
    FirstRunValue{"FloatSet", "CountSet", "0."},
    FirstRunValue{"FloatSet", "MoneySet", "0.00"},
    FirstRunValue{"SysSet", "SavedPopPrint", "0"},
    FirstRunValue{"SysSet", "SaveAndSh", "0"},
    FirstRunValue{"SysSet", "DefaultCK", ""},
    FirstRunValue{"SysSet", "DefaultEmp", ""},
    FirstRunValue{"SysSet", "ShowBlue", "0"},
    FirstRunValue{"SysSet", "ShowGreen", "0"},
    FirstRunValue{"SysSet", "FontSize", "8"},
    FirstRunValue{"SysSet", "IfCosPrice", "0"},
    FirstRunValue{"SysSet", "MultiDB", "326"},
    FirstRunValue{"SysSet", "OutIfTip", "0"},
    FirstRunValue{"SysSet", "IfZeroStock", "0"},
    FirstRunValue{"SysSet", "NoOutStock", "0"},
    FirstRunValue{"SysSet", "StartWarning", "0"},
    FirstRunValue{"SysSet", "IfLogin", "0"},
    FirstRunValue{"SysSet", "SysTip", "0"},
    FirstRunValue{"SysSet", "AutoBackup", "0"},
    FirstRunValue{"SysSet", "AutoDir", "@Backup"},
    FirstRunValue{"SysSet", "FirstRun", "0"},
    FirstRunValue{"SysSet", "DBType", "326"},
    FirstRunValue{"SysSet", "AutoSpCode", "1"},
    FirstRunValue{"SysSet", "AutoEmpCode", "1"},
    FirstRunValue{"SysSet", "AutoCusCode", "1"},
    FirstRunValue{"SysSet", "LastLoginUser", "admin"},
    FirstRunValue{"Servercfg", "LinkFlag", "1"},
    FirstRunValue{"Servercfg", "ServerIP", "127.0.0.1"},
    FirstRunValue{"Servercfg", "LoginNetName", "sa"},
    FirstRunValue{"Servercfg", "PWD", ""},
    FirstRunValue{"SysSet", "ShowZero", "0"},
};

bool parseInt(const QString& s, int* out)
{
    bool ok = false;
    const int v = s.trimmed().toInt(&ok, 10);
    if (ok) *out = v;
    return ok;
}

} // namespace

QString defaultCredentialsPath()
{
    QString dir = qEnvironmentVariable("KORVELTA_CONFIG_DIR");
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/korvelta");
    return QDir(dir).filePath(QStringLiteral("credentials.ini"));
}

Settings::Settings(QString appDir, QString iniPath, QString credentialsPath)
    : m_appDir(std::move(appDir)), m_iniPath(std::move(iniPath)), m_credentialsPath(std::move(credentialsPath))
{
    if (!m_appDir.endsWith(QLatin1Char('/'))) m_appDir += QLatin1Char('/');
}

Settings::StartupModes Settings::readStartupModes(const QString& iniPath)
{
    StartupModes m;
    const IniFile ini = IniFile::load(iniPath);
    if (!ini.hasSection(QStringLiteral("SysSet"))) return m;
    int v = 0;
    if (auto s = ini.value(QStringLiteral("SysSet"), QStringLiteral("MultiDB")); s && parseInt(*s, &v)) m.multiDB = v;
    if (auto s = ini.value(QStringLiteral("SysSet"), QStringLiteral("DBType")); s && parseInt(*s, &v)) m.dbType = v;
    if (m.dbType == 929) m.multiDB = 929;
    return m;
}

bool Settings::isSecretKey(const QString& key)
{
    return key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0
        || key.compare(QLatin1String("WanPsw"), Qt::CaseInsensitive) == 0
        || key.compare(QLatin1String("PWDServer"), Qt::CaseInsensitive) == 0
        || key.compare(QLatin1String("DefaultDBPwd"), Qt::CaseInsensitive) == 0
        || key.compare(QLatin1String("CatalogPwd"), Qt::CaseInsensitive) == 0
        || key.compare(QLatin1String("MailPassword"), Qt::CaseInsensitive) == 0;
}

bool Settings::isKnownKey(const QString& key) const { return findKey(key) != nullptr; }

QStringList Settings::keyNames()
{
    QStringList out;
    for (const KeyDef& k : kKeys) out << QString::fromLatin1(k.key);
    return out;
}

bool Settings::isIntegerKey(const QString& key)
{
    const KeyDef* k = findKey(key);
    return k && k->type == Type::Int;
}

QString Settings::defaultOf(const QString& key) const
{
    const QString d = QString::fromUtf8(declaredKey(key).def);
    return d == QLatin1String("@Backup") ? m_appDir + QStringLiteral("Backup") : d;
}

QString Settings::sectionOf(const QString& key) const
{
    return QString::fromLatin1(declaredKey(key).section);
}

QString Settings::readRaw(const IniFile& ini, const IniFile& cred, const QString& key) const
{
    const QString section = sectionOf(key);
    if (isSecretKey(key)) {
        if (auto v = cred.value(section, key)) return *v;
    }
    if (auto v = ini.value(section, key)) return *v;
    return defaultOf(key);
}

void Settings::writeFirstRunFile()
{
    IniFile ini;
    for (const FirstRunValue& v : kFirstRun) {
        QString value = QString::fromUtf8(v.value);
        if (value == QLatin1String("@Backup")) value = m_appDir + QStringLiteral("Backup");
        ini.setValue(QString::fromLatin1(v.section), QString::fromLatin1(v.key), value);
    }
    ini.save(m_iniPath);
}

void Settings::load()
{
    if (!QFile::exists(m_iniPath)) writeFirstRunFile();
    read();
}

void Settings::read()
{
    const IniFile ini = IniFile::load(m_iniPath);
    const IniFile cred = IniFile::load(m_credentialsPath);
    m_values.clear();
    for (const KeyDef& k : kKeys) {
        const QString key = QString::fromLatin1(k.key);
        m_values.insert(key.toLower(), readRaw(ini, cred, key));
    }
}

QString Settings::str(const QString& key) const
{
    auto it = m_values.constFind(key.toLower());
    if (it != m_values.constEnd()) return it.value();
    return defaultOf(key);
}

int Settings::integer(const QString& key) const
{
    int v = 0;
    if (parseInt(str(key), &v)) return v;
    int d = 0;
    parseInt(defaultOf(key), &d);
    return d;
}

namespace {

// Several programs (windows, command lines) share one SysSet.ini: each write takes the
// file's lock, reads the file as it is now and changes only its own key, so a key another
// process wrote a moment ago is kept. A lock left by a killed process goes stale.
class FileWriteLock {
public:
    explicit FileWriteLock(const QString& path) : m_lock(path + QStringLiteral(".lock"))
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        m_lock.setStaleLockTime(10000);
        if (!m_lock.tryLock(15000))
            throw std::runtime_error(QStringLiteral("无法写入文件 %1：文件正被其它程序占用。").arg(path).toStdString());
    }

private:
    QLockFile m_lock;
};

// Sets one key of the file under its lock; nothing is written when the file already holds it.
void updateKey(const QString& path, const QString& section, const QString& key, const QString& value, int mode)
{
    FileWriteLock lock(path);
    IniFile ini = IniFile::load(path);
    if (ini.exists() && ini.value(section, key) == value) return;
    ini.setValue(section, key, value);
    writeFileAtomically(path, ini.serialize(), mode);
}

} // namespace

void Settings::write(const QString& key, const QString& value)
{
    const KeyDef& k = declaredKey(key);
    const QString section = QString::fromLatin1(k.section);
    const QString name = QString::fromLatin1(k.key);
    // What the file keeps is one line; memory holds what the file will read back.
    QString stored = value;
    for (QChar& c : stored)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c.unicode() == 0) c = QLatin1Char(' ');
    if (isSecretKey(key)) {
        updateKey(m_credentialsPath, section, name, stored, 0600);
        // A password left in SysSet.ini by an older installation is removed once replaced.
        const IniFile ini = IniFile::load(m_iniPath);
        if (ini.exists() && ini.value(section, key) && !ini.value(section, key)->isEmpty())
            updateKey(m_iniPath, section, name, QString(), 0644);
    } else {
        updateKey(m_iniPath, section, name, stored, 0644);
    }
    m_values.insert(key.toLower(), stored.trimmed());
}

void Settings::writeAll(const QList<std::pair<QString, QString>>& values)
{
    IniFile ini = IniFile::load(m_iniPath);
    for (const auto& [key, value] : values) {
        const KeyDef& k = declaredKey(key);
        if (isSecretKey(key)) throw std::invalid_argument("password keys are written one by one");
        ini.setValue(QString::fromLatin1(k.section), QString::fromLatin1(k.key), value);
    }
    ini.save(m_iniPath);
    for (const auto& [key, value] : values) m_values.insert(key.toLower(), value);
}

} // namespace kv::app
