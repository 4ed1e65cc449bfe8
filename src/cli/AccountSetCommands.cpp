// korvelta-cli sets ...: the account sets of the run-time directory, their backup and restore.

#include "admin/AccountSets.h"
#include "admin/Maintenance.h"
#include "app/AppContext.h"
#include "cli/CliError.h"
#include "cli/Command.h"
#include "db/schema/AccountSetFiles.h"
#include "db/schema/Schema.h"

#include <QDir>
#include <QFileInfo>

namespace kv::cli {

namespace {

// The --note text, passed unchanged as the new set's note; absent, the empty value is passed.
const QCommandLineOption noteOption(QStringLiteral("note"), QStringLiteral("账套说明。"), QStringLiteral("text"));

// The run-time directory is taken from the login options, so listing and creating need no open
// account set.
QString homeOf(const CommandContext& c) { return homeDirectory(c.login()); }

void listSets(CommandContext& c)
{
    auto catalog = openCatalog(homeOf(c));
    // Each row is keyed by the column headers themselves, which writeTable uses to place the
    // catalog's name, creation time and note.
    Table t{{QStringLiteral("DBName"), QStringLiteral("DBData"), QStringLiteral("DBNote")}, {}};
    for (const admin::AccountSetRow& r : admin::listAccountSets(*catalog))
        t.rows << QVariantMap{{t.columns[0], r.name}, {t.columns[1], r.created}, {t.columns[2], r.note}};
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
                                c.value(noteOption), db::schema::defaultAccountSetPassword(), app::Clock::now());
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

void backupSet(CommandContext& c)
{
    Session& s = c.session();
    s.require(QStringLiteral("mmBackup"));
    const QString target = admin::backupTargetPath(c.args[0]);
    // The right is checked first, so an operator without it is told so even on a server set, which
    // then gets the server tool's hint.
    if (!s.db().isSqlite()) throw CliError(admin::serverHint(admin::Maintenance::Backup), CliError::Refused);
    // A copy that could not be written is a failure, not a refusal.
    const RuleResult r = admin::backupAccountSet(s.tdm(), target);
    // A true RuleResult carries the failure; false means the copy was written.
    if (r) throw CliError(r.message);
    c.say(QStringLiteral("已成功备份当前账套：%1").arg(target));
}

void restoreSet(CommandContext& c)
{
    Session& s = c.session();
    s.require(QStringLiteral("mmRest"));
    Answers answers;
    // --yes answers the restore question in advance; without it the rule asks, and the question
    // becomes a refusal with the --yes hint.
    if (c.prompter.answerYes()) answers.insert(QStringLiteral("restore"));
    QString kept;
    // kept receives the path where the set as it was before the restore was saved.
    const RuleResult r = admin::restoreAccountSet(s.tdm(), c.args[0], answers, &kept);
    if (r.asks()) throw CliError(r.message + QStringLiteral("（加 --yes 回答“是”）"), CliError::Refused);
    if (r) throw CliError(r.message, CliError::Refused);
    c.say(QStringLiteral("数据恢复成功。恢复前的账套已保存为：%1").arg(kept));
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
         QStringLiteral("先检查文件确是本程序的账套，再用它替换当前账套（须加 --yes）；替换前的账套保存在 Backup/ 中；"
                        "管理员以外的操作员恢复时保留当前的操作员和权限。需要“恢复旧的账套数据”的权限。"), {},
         restoreSet},
    };
}

} // namespace kv::cli
