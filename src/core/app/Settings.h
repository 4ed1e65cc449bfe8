#pragma once
#include "app/IniFile.h"

#include <QHash>
#include <QString>

namespace kv::app {

// The settings of SysSet.ini, held in memory under their key names after load().
// Each writer updates the file and memory at once; the file is re-read before every
// write so that keys written by other windows are kept.
class Settings {
public:
    // iniPath: the application directory's SysSet.ini. credentialsPath: the per-user file
    // that holds the passwords (PWD, WanPsw) instead of SysSet.ini.
    Settings(QString appDir, QString iniPath, QString credentialsPath);

    // What start-up reads before anything else: MultiDB and DBType, only from a file with
    // a SysSet section, DBType 929 forcing MultiDB 929.
    struct StartupModes { int multiDB = 326; int dbType = 326; };
    static StartupModes readStartupModes(const QString& iniPath);

    // Creates the first-run file when the file is missing, then reads every key.
    void load();
    // Reads every key without creating the file (the connection reads Servercfg before
    // the first-run file is due).
    void read();

    // Keys are matched ignoring case. Every accessor below that takes a key throws
    // std::invalid_argument for a key the table does not declare; isKnownKey tells first.
    bool isKnownKey(const QString& key) const;
    // Every key of the key table in its own spelling, and whether a key holds an integer.
    static QStringList keyNames();
    static bool isIntegerKey(const QString& key);
    QString str(const QString& key) const;
    // An integer key; a missing or non-integer value reads as the key's default.
    int integer(const QString& key) const;
    bool flag(const QString& key) const { return integer(key) == 1; }

    // ---- typed accessors: the keys the program reads, by what they mean ----
    // Display formats of prices, quantities and amounts ([FloatSet]).
    QString priceFormat() const { return str(QStringLiteral("PriceSet")); }
    QString countFormat() const { return str(QStringLiteral("CountSet")); }
    QString moneyFormat() const { return str(QStringLiteral("MoneySet")); }
    // Bills: audit right after saving, print after saving, cost price as the default
    // price of stock-in lines, ask before a line takes more than the stock holds, refuse
    // negative stock.
    bool saveAndAudit() const { return flag(QStringLiteral("SaveAndSh")); }
    bool printAfterSave() const { return flag(QStringLiteral("SavedPopPrint")); }
    bool costPriceDefaults() const { return flag(QStringLiteral("IfCosPrice")); }
    bool askOutOfStock() const { return flag(QStringLiteral("NoOutStock")); }
    bool forbidNegativeStock() const { return flag(QStringLiteral("IfZeroStock")); }
    // Quantities of goods with further units also shown mixed ("2箱3瓶").
    bool mixedUnits() const { return !flag(QStringLiteral("NoMixedUnits")); }
    // Orders: the out-of-stock question counts what open sales orders promise; purchase
    // suggestions fill up to the low limit plus the recent sales of that many days.
    bool countPromised() const { return flag(QStringLiteral("CountPromised")); }
    bool suggestBySales() const { return flag(QStringLiteral("SuggestBySales")); }
    int suggestDays() const { return integer(QStringLiteral("SuggestDays")); }
    // What a new bill proposes: the handler's name and the warehouse as "ID)CKName".
    QString defaultEmployee() const { return str(QStringLiteral("DefaultEmp")).trimmed(); }
    QString defaultWarehouse() const { return str(QStringLiteral("DefaultCK")); }
    // Automatic codes of new goods, employees and partners.
    bool autoGoodsCode() const { return flag(QStringLiteral("AutoSpCode")); }
    bool autoEmployeeCode() const { return flag(QStringLiteral("AutoEmpCode")); }
    bool autoPartnerCode() const { return flag(QStringLiteral("AutoCusCode")); }
    // Start-up and shell.
    int multiDB() const { return integer(QStringLiteral("MultiDB")); }
    int dbType() const { return integer(QStringLiteral("DBType")); }
    // SysTip and OutIfTip store the opposite of what they ask: 1 turns the reminders and
    // the question on exit off.
    bool showReminders() const { return integer(QStringLiteral("SysTip")) == 0; }
    bool askOnExit() const { return !flag(QStringLiteral("OutIfTip")); }
    bool stockWarningAtStart() const { return flag(QStringLiteral("StartWarning")); }
    bool rememberLogin() const { return flag(QStringLiteral("IfLogin")); }
    QString lastLoginUser() const { return str(QStringLiteral("LastLoginUser")); }
    bool autoBackup() const { return flag(QStringLiteral("AutoBackup")); }
    QString autoBackupDir() const { return str(QStringLiteral("AutoDir")); }
    // ShowZero 1 hides the stock rows whose quantity is 0.
    bool hideZeroStock() const { return flag(QStringLiteral("ShowZero")); }
    // The stock view draws rows above the goods' upper limit blue, below the lower green.
    bool showAboveLimitBlue() const { return flag(QStringLiteral("ShowBlue")); }
    bool showBelowLimitGreen() const { return flag(QStringLiteral("ShowGreen")); }
    int fontSize() const { return integer(QStringLiteral("FontSize")); }
    // FirstRun becomes 1 once the start tip is not wanted again.
    bool showStartTip() const { return integer(QStringLiteral("FirstRun")) == 0; }
    QString inputMethod() const { return str(QStringLiteral("IME")); }
    QString printer() const { return str(QStringLiteral("Printer")); }
    // The server connection ([Servercfg]).
    int linkFlag() const { return integer(QStringLiteral("LinkFlag")); }
    QString serverIP() const { return str(QStringLiteral("ServerIP")); }
    QString serverPort() const { return str(QStringLiteral("ServerPort")); }
    QString loginNetName() const { return str(QStringLiteral("LoginNetName")); }
    QString serverPassword() const { return str(QStringLiteral("PWD")); }
    QString wanUser() const { return str(QStringLiteral("WanUser")); }
    QString wanPassword() const { return str(QStringLiteral("WanPsw")); }
    QString lookupUrl() const { return str(QStringLiteral("WEBURL")); }
    QString defaultDbPassword() const { return str(QStringLiteral("DefaultDBPwd")); }

    // Writes one key to its section (file and memory). Throws std::runtime_error on a
    // write failure. Passwords go to the credentials file, never to SysSet.ini.
    void write(const QString& key, const QString& value);
    void write(const QString& key, int value) { write(key, QString::number(value)); }
    // Writes several keys of SysSet.ini with one rewrite of the file, so a failure leaves
    // none of them written (file and memory). Password keys are not accepted here.
    void writeAll(const QList<std::pair<QString, QString>>& values);

    // The default of a key as the key table gives it.
    QString defaultOf(const QString& key) const;
    QString sectionOf(const QString& key) const;
    static bool isSecretKey(const QString& key);

    const QString& iniPath() const { return m_iniPath; }
    const QString& credentialsPath() const { return m_credentialsPath; }
    const QString& appDir() const { return m_appDir; }

private:
    QString readRaw(const IniFile& ini, const IniFile& cred, const QString& key) const;
    void writeFirstRunFile();

    QString m_appDir;
    QString m_iniPath;
    QString m_credentialsPath;
    QHash<QString, QString> m_values; // lower-case key → value
};

// The per-user credentials file: $KORVELTA_CONFIG_DIR, else the user's configuration
// directory, + "korvelta/credentials.ini" (mode 0600).
QString defaultCredentialsPath();

} // namespace kv::app
