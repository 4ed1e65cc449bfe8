#include "session/Connection.h"

#include "db/schema/TextIndexes.h"

#include "session/RestoreLeftovers.h"
#include "session/ServerPassword.h"
#include "db/AddressLookup.h"
#include "session/Tdm.h"
#include "db/schema/AccountSetFiles.h"
#include "db/ServerList.h"
#include "session/ServerOptions.h"
#include "db/schema/SchemaUpgrade.h"

#include <QFileInfo>

namespace kv {

namespace {

// The start-up progress window, closed on every path out of a connection attempt.
class ProgressScope {
public:
    ProgressScope(const Tdm& tdm, const QString& text) : m_tdm(tdm)
    {
        if (m_tdm.showProgress) m_tdm.showProgress(text);
    }
    ~ProgressScope()
    {
        if (m_tdm.closeProgress) m_tdm.closeProgress();
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    const Tdm& m_tdm;
};

QString messageOf(const std::exception& e)
{
    if (auto db = dynamic_cast<const db::DbError*>(&e)) return db->message();
    return QString::fromUtf8(e.what());
}

// A set made by an earlier version gets the tables and indexes added since, before anything
// reads it; a set the upgrade cannot take stays closed and unchanged.
void upgradeSchema(db::Database& db, bool serverMode)
{
    try {
        db::schema::upgradeAccountSet(db);
    } catch (const db::schema::SchemaUpgradeRefused& e) {
        throw db::ConnectError(e.message(), false);
    } catch (const db::DbError& e) {
        throw db::ConnectError(QStringLiteral("账套结构升级失败，账套未作改动：") + e.message(), serverMode);
    }
}

} // namespace

QString Tdm::accountSetFile() const
{
    const QString name = currentAccountSet.trimmed();
    // The name comes from the catalogue, typed by a person: it may name a file in data/
    // and nothing else.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('.')))
        return {};
    // The empty template new sets are copied from and the catalogue of sets live beside the
    // sets: neither is a set to work in.
    for (const char* reserved : {db::schema::kTemplateFile, db::schema::kCatalogFile})
        if (name.compare(QFileInfo(QString::fromLatin1(reserved)).completeBaseName(), Qt::CaseInsensitive) == 0) return {};
    return appDir + QStringLiteral("data/") + name + QStringLiteral(".db");
}

void Tdm::DataModuleCreate()
{
    helpFile = appDir + QStringLiteral("manual/index.html");
    dbType = app::Settings::readStartupModes(settings.iniPath()).dbType == 929 ? 929 : 326;
    // The server settings are needed before InitVar writes the first-run file.
    settings.read();
    if (dbType == 929) {
        // A catalogue already open and alive (the command line checks a set's name in it
        // first) serves as it is.
        if (!checkListed && (!catalogConnection || catalogConnection->connectionLost())) ConnToMutil();
        ConnToMSSQL2000();
        if (checkListed) {
            try {
                checkListed();
            } catch (...) {
                connection.reset();
                throw;
            }
        }
        SetDBTimeOut();
    } else {
        ConnToAccess();
    }
    try {
        upgradeSchema(con(), dbType == 929);
    } catch (...) {
        connection.reset();
        throw;
    }
    db::schema::ensureTextIndexes(con());
    InitVar();
    // What a restore killed halfway left beside the backups goes now.
    if (dbType == 326) admin::removeRestoreLeftovers(*this);
    // The reminder counts wait for the panel that shows them (the main window); the
    // command line never shows it.
}

void Tdm::ConnToAccess()
{
    const QString path = accountSetFile();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw db::ConnectError(QStringLiteral("账套文件不存在，不能启动应用程序！请您与软件开发商联系 "), false);
    connection.reset();
    try {
        connection = db::Database::openSqlite(path, db::Database::OpenMode::MustExist);
    } catch (const std::exception& e) {
        connection.reset();
        throw db::ConnectError(QStringLiteral("连接系统数据库发生错误，不能启动应用程序，请您重新启动！") + QLatin1Char('\n') + messageOf(e), false);
    }
}

db::PgOptions db::serverOptionsFrom(const app::Settings& settings)
{
    db::PgOptions o;
    if (settings.linkFlag() == 1) {
        o.host = settings.serverIP().trimmed();
    } else {
        o.host = db::lookupServerAddress({settings.lookupUrl(), settings.wanUser(), settings.wanPassword()});
    }
    if (const auto refusal = db::applyServerList(o, o.host, settings.serverPort())) throw db::DbError(*refusal);
    o.sslMode = settings.str(QStringLiteral("SSLMode")).trimmed();
    if (o.sslMode.isEmpty()) o.sslMode = QStringLiteral("prefer");
    o.user = settings.loginNetName().trimmed();
    // A saved password goes only to the server it was saved for; elsewhere libpq's own
    // password file (keyed the same way) or a prompt-less failure applies.
    if (settings.str(QStringLiteral("PWDServer")) == admin::passwordBinding(settings))
        o.password = settings.serverPassword().trimmed();
    return o;
}

std::unique_ptr<db::Database> Tdm::openServerDatabase(const QString& database) const
{
    db::PgOptions o = db::serverOptionsFrom(settings);
    o.database = database;
    // Statements on the server run without a time limit (SetDBTimeOut), from the start of
    // the session and again after a reconnect.
    o.statementTimeoutMs = 0;
    return db::Database::openPostgres(o);
}

void Tdm::ConnToMutil()
{
    ProgressScope progress(*this, QStringLiteral("正在获取账套列表..."));
    catalogConnection.reset();
    try {
        catalogConnection = openServerDatabase(catalogName);
    } catch (const std::exception& e) {
        catalogConnection.reset();
        throw db::ConnectError(QStringLiteral("获取账套列表失败，请正确配置服务器信息。") + messageOf(e), true);
    }
}

db::Database& Tdm::readCon()
{
    db::Database& primary = con();
    if (dbType != 929 || primary.isSqlite() || !primary.pgOptions() || !settings.flag(QStringLiteral("ReadStandby"))) return primary;
    if (!readerCon) {
        db::PgOptions o = *primary.pgOptions();
        o.targetSessionAttrs = QStringLiteral("prefer-standby");
        try {
            auto reader = db::Database::openPostgres(o);
            reader->exec(QStringLiteral("SET default_transaction_read_only = on"));
            reader->exec(QStringLiteral("SET statement_timeout = 0"));
            readerCon = std::move(reader);
        } catch (const db::DbError&) {
            // Nothing else answers: the report reads where the clerk writes.
            return primary;
        }
    }
    return *readerCon;
}

void Tdm::ConnToMSSQL2000()
{
    ProgressScope progress(*this, QStringLiteral("正在连接到指定账套..."));
    readerCon.reset();
    connection.reset();
    try {
        connection = openServerDatabase(currentAccountSet.trimmed());
    } catch (const std::exception& e) {
        connection.reset();
        throw db::ConnectError(QStringLiteral("连接到指定账套失败，请正确配置服务器信息。") + QLatin1Char('\n') + messageOf(e), true);
    }
}

void Tdm::SetDBTimeOut()
{
    // Statements on the server run without a time limit; a connection opened here has
    // that from its start.
    for (db::Database* d : {connection.get(), catalogConnection.get()})
        if (d && !d->isSqlite() && !(d->pgOptions() && d->pgOptions()->statementTimeoutMs == 0))
            d->exec(QStringLiteral("SET statement_timeout = 0"));
}

} // namespace kv
