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

    bool isKnownKey(const QString& key) const;
    QString str(const QString& key) const;
    // An integer key; a missing or non-integer value reads as the key's default.
    int integer(const QString& key) const;
    bool flag(const QString& key) const { return integer(key) == 1; }

    // Writes one key to its section (file and memory). Throws std::runtime_error on a
    // write failure. Passwords go to the credentials file, never to SysSet.ini.
    void write(const QString& key, const QString& value);
    void write(const QString& key, int value) { write(key, QString::number(value)); }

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
