// korvelta-cli sets ...: the account sets of the run-time directory, their backup and restore.

#include "admin/AccountSets.h"
#include "app/AppContext.h"
#include "cli/CliError.h"
#include "cli/Command.h"
#include "db/SqliteBackup.h"
#include "db/SqliteRestore.h"
#include "db/schema/AccountSetFiles.h"
#include "db/schema/Schema.h"

#include <QDir>
#include <QFileInfo>

namespace kv::cli {

namespace {

const QCommandLineOption noteOption(QStringLiteral("note"), QStringLiteral("账套说明。"), QStringLiteral("text"));

QString homeOf(const CommandContext& c) { return homeDirectory(c.login()); }

// The catalogue of the run-time directory: the embedded one, or the server's MutilDB.
std::unique_ptr<db::Database> openCatalog(const QString& home)
{
    Tdm tdm(home);
    tdm.settings.read();
    if (app::Settings::readStartupModes(tdm.settings.iniPath()).dbType == 929) {
        tdm.ConnToMutil();
        return std::move(tdm.ADOMutilCon);
    }
    const QString path = home + QStringLiteral("data/") + QString::fromLatin1(db::schema::kCatalogFile);
    if (!QFileInfo(path).isFile()) throw CliError(QStringLiteral("账套管理文件不存在：%1").arg(path));
    return db::Database::openSqlite(path);
}

void listSets(CommandContext& c)
{
    auto catalog = openCatalog(homeOf(c));
    Table t{{QStringLiteral("DBName"), QStringLiteral("DBData"), QStringLiteral("DBNote")}, {}};
    for (const db::Row& r : catalog->rows(QStringLiteral("SELECT DBName, DBData, DBNote FROM MultiDBTable ORDER BY DBData, DBName")))
        t.rows << QVariantMap{{t.columns[0], r.text(QStringLiteral("DBName"))},
                              {t.columns[1], r.text(QStringLiteral("DBData"))},
                              {t.columns[2], r.text(QStringLiteral("DBNote"))}};
    writeTable(c.io.out, t, c.format());
}

} // namespace

// Creates data/<name>.db from the template and registers it, as the new-set dialog does.
void createAccountSetNamed(CommandContext& c, const QString& name)
{
    const QString home = homeOf(c);
    const QString dataDir = admin::dataDirOf(home);
    if (const auto refusal = admin::newAccountSetRefusal(dataDir, name)) throw CliError(refusal->message, CliError::Refused);
    auto catalog = openCatalog(home);
    if (!catalog->isSqlite())
        throw CliError(QStringLiteral("网络版账套由服务器端的帐套管理程序建立：korvelta-admin pg-create-set"), CliError::Refused);
    try {
        admin::createAccountSet(*catalog, dataDir, name, qEnvironmentVariable("KORVELTA_SET_PASSWORD"),
                                c.value(noteOption.names().first()), db::schema::defaultAccountSetPassword(), app::Clock::now());
    } catch (const std::exception& e) {
        throw CliError(QStringLiteral("建立账套失败。") + QString::fromUtf8(e.what()));
    }
}

namespace {

void createSet(CommandContext& c)
{
    createAccountSetNamed(c, c.args[0].trimmed());
    c.say(QStringLiteral("建立账套成功。%1").arg(c.args[0].trimmed()));
}

// Backup and restore work on the file of an embedded set, as the desktop's menu items do.
void requireEmbedded(CommandContext& c, const QString& serverHint)
{
    if (!c.session().db().isSqlite()) throw CliError(serverHint, CliError::Refused);
}

void backupSet(CommandContext& c)
{
    Session& s = c.session();
    s.require(QStringLiteral("mmBackup"));
    requireEmbedded(c, QStringLiteral("提示：网络版请联系管理员在服务器端的帐套管理程序中备份帐套信息。"));
    QString target = c.args[0];
    if (!target.toLower().contains(QLatin1String(".db"))) target += QStringLiteral(".db");
    try {
        db::backupSqliteTo(s.db(), target);
    } catch (const db::DbError& e) {
        throw CliError(QStringLiteral("数据备份失败，可能指定目录下已存在相同文件名的数据文件。%1").arg(e.message()));
    }
    s.log(QStringLiteral("备份账套到 ") + QFileInfo(target).fileName());
    c.say(QStringLiteral("已成功备份当前账套：%1").arg(target));
}

void restoreSet(CommandContext& c)
{
    Session& s = c.session();
    s.require(QStringLiteral("mmRest"));
    requireEmbedded(c, QStringLiteral("提示：网络版请联系管理员在服务器端的帐套管理程序中做帐套恢复。"));
    const QString source = c.args[0];
    if (const auto refusal = db::accountSetFileRefusal(source)) throw CliError(*refusal, CliError::Refused);
    // What the set held before is kept in Backup/, so a wrong file chosen loses nothing.
    const QString keep = s.tdm().appDir + QStringLiteral("Backup/%1-恢复前-%2.db")
                                              .arg(s.tdm().currentAccountSet,
                                                   app::Clock::now().toString(QStringLiteral("yyyyMMdd-hhmmss")));
    QDir().mkpath(QFileInfo(keep).absolutePath());
    db::backupSqliteTo(s.db(), keep);
    try {
        db::restoreSqliteFrom(s.db(), source);
    } catch (const db::DbError& e) {
        throw CliError(QStringLiteral("数据恢复失败，可能数据文件已经被占用，请稍后再试。%1").arg(e.message()));
    }
    s.log(QStringLiteral("从 %1 恢复账套").arg(QFileInfo(source).fileName()));
    c.say(QStringLiteral("数据恢复成功。恢复前的账套已保存为：%1").arg(keep));
}

} // namespace

QList<Command> accountSetCommands()
{
    return {
        {QStringLiteral("sets"), QStringLiteral("list"), QString(), QStringLiteral("列出账套目录中的账套。"), {formatOption()},
         listSets, false},
        {QStringLiteral("sets"), QStringLiteral("create"), QStringLiteral("<name>"),
         QStringLiteral("建立新的单机账套 data/<name>.db 并登记到账套目录；账套密码取自环境变量 KORVELTA_SET_PASSWORD，"
                        "不给出时为默认账套密码。"),
         {noteOption}, createSet, false},
        {QStringLiteral("sets"), QStringLiteral("backup"), QStringLiteral("<file>"),
         QStringLiteral("把当前账套在线备份到一个新文件（不会覆盖已有文件）。需要“备份当前账套数据”的权限。"), {}, backupSet},
        {QStringLiteral("sets"), QStringLiteral("restore"), QStringLiteral("<file>"),
         QStringLiteral("先检查文件确是账套，再用它替换当前账套；替换前的账套保存在 Backup/ 中。需要“恢复旧的账套数据”的权限。"), {},
         restoreSet},
    };
}

} // namespace kv::cli
