// korvelta-cli settings, log, sets compact and init: the administration menu's commands,
// with the same rules, rights and log entries as its windows.

#include "maintenance/Initialisation.h"
#include "admin/Maintenance.h"
#include "session/SysLog.h"
#include "admin/SystemSettings.h"
#include "cli/CliError.h"
#include "cli/Command.h"

namespace kv::cli {

namespace {

// Either all (any case) or a comma-separated list; empty items are skipped and each name is
// trimmed.
const QCommandLineOption tablesOption(QStringLiteral("tables"),
                                      QStringLiteral("要清空的表，以逗号分隔（见 init --help 的列表），或 all。"), QStringLiteral("list"));

// A rule's questions answered Yes with --yes; otherwise the first one stops the command.
RuleResult answered(CommandContext& c, const std::function<RuleResult(const Answers&)>& rule)
{
    Answers answers;
    RuleResult r = rule(answers);
    // Each round answers Yes to the question just asked and reruns the rule with the grown set. It
    // stops when the rule no longer asks, when --yes is absent (so the first question is
    // returned), or when a question repeats a key already answered, which keeps a rule that keeps
    // asking from looping forever.
    while (c.prompter.answerYes() && r.asks() && !answers.contains(r.key)) {
        answers.insert(r.key);
        r = rule(answers);
    }
    return r;
}

void check(const RuleResult& r)
{
    // An unanswered question and a refusal both end the command as refused; any other result
    // passes without a word.
    if (r.asks()) throw CliError(r.message + QStringLiteral("（加 --yes 回答“是”）"), CliError::Refused);
    if (r.refused()) throw CliError(r.message, CliError::Refused);
}

void getSettings(CommandContext& c)
{
    Session& s = c.session();
    s.require(QStringLiteral("mmSysSet"));
    Table t{{QStringLiteral("Key"), QStringLiteral("Value")}, {}};
    // An optional first argument keeps only the setting of that key, matched without regard to
    // case; unknown keys are reported only when one was given.
    const QString only = c.args.value(0);
    for (const auto& [key, value] : admin::listSettings(s.tdm()))
        if (only.isEmpty() || key.compare(only, Qt::CaseInsensitive) == 0) t.rows << QVariantMap{{t.columns[0], key}, {t.columns[1], value}};
    if (!only.isEmpty() && t.rows.isEmpty()) throw CliError(QStringLiteral("没有这个设置项：%1").arg(only), CliError::Usage);
    writeTable(c.io.out, t, c.format());
}

void setSetting(CommandContext& c)
{
    Session& s = c.session();
    s.require(QStringLiteral("mmSysSet"));
    check(admin::setSetting(s.tdm(), c.args[0].trimmed(), c.args[1]));
    c.say(QStringLiteral("保存成功"));
}

void clearLog(CommandContext& c)
{
    Session& s = c.session();
    s.require(QStringLiteral("mmLog"));
    // Nothing is deleted without --yes: the question is turned into a refusal straight away.
    if (!c.prompter.answerYes()) throw CliError(QStringLiteral("是否要清空所有日志记录。（加 --yes 回答“是”）"), CliError::Refused);
    // The current operator's name goes with the call, and the number of removed entries comes back
    // for the message.
    const int removed = admin::clearSysLog(s.db(), s.tdm().currentOperator.name);
    c.say(QStringLiteral("日志已清空：删除 %1 条记录。").arg(removed));
}

void compactSet(CommandContext& c)
{
    Session& s = c.session();
    s.require(QStringLiteral("mmReBuildData"));
    check(admin::compactAccountSet(s.tdm()));
    c.say(QStringLiteral("系统维护成功。"));
}

void initialise(CommandContext& c)
{
    Session& s = c.session();
    s.require(QStringLiteral("mmClean"));
    QStringList tables;
    const QString given = c.value(tablesOption).trimmed();
    if (given.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
        // all takes every table of the initialisation list as it stands, repeats included, while
        // the help text below lists each table once.
        for (const admin::InitRow& r : admin::initialisationRows()) tables << r.table;
    } else {
        for (const QString& t : given.split(QLatin1Char(','), Qt::SkipEmptyParts)) tables << t.trimmed();
    }
    admin::InitOutcome outcome;
    // The rule may run several times as questions are answered; outcome is read only after check
    // has let the last result through.
    check(answered(c, [&](const Answers& a) { return admin::initialiseAccountSet(s.tdm(), tables, a, &outcome); }));
    for (const QString& t : outcome.emptied) c.say(QStringLiteral("已清除 %1").arg(t));
    // An empty path means no backup was reported, so no line is printed for it.
    if (!outcome.backup.isEmpty()) c.say(QStringLiteral("初始化前的账套已保存为：%1").arg(outcome.backup));
}

QString initHelp()
{
    QStringList rows;
    for (const admin::InitRow& r : admin::initialisationRows())
        if (!rows.contains(r.table)) rows << r.table;
    // The help text is built each time adminCommands runs, so the list of tables follows
    // initialisationRows.
    return QStringLiteral("系统初始化：先在线备份当前账套到 Backup/，再在一个事务中清空 --tables 所列的表，并按剩下的已审核单据重算"
                          "结算金额、预收预付余额、银行余额和库存。可清空的表：%1。需要“系统状态初始化管理”的权限，须加 --yes。")
        .arg(rows.join(QLatin1Char(',')));
}

} // namespace

// "sets compact" joins the account-set commands; the rest are commands of their own.
QList<Command> adminCommands()
{
    // compact is registered under the sets group, so it shows beside the other account-set
    // commands.
    return {
        {QStringLiteral("settings"), QStringLiteral("get"), QString(),
         QStringLiteral("列出 SysSet.ini 的全部设置（密码只显示是否已设）。需要“系统全局参数设置”的权限。"), {formatOption()}, getSettings},
        {QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("<key> <value>"),
         QStringLiteral("修改一项设置，检查取值并记入系统日志。需要“系统全局参数设置”的权限。"), {}, setSetting},
        {QStringLiteral("log"), QStringLiteral("clear"), QString(),
         QStringLiteral("清空全部系统日志，只留下一条记录谁清空了多少条。需要“系统操作日志跟踪”的权限，须加 --yes。"), {}, clearLog},
        {QStringLiteral("sets"), QStringLiteral("compact"), QString(),
         QStringLiteral("压缩整理当前账套（VACUUM，整体成功或不变）。需要“压缩整理当前账套”的权限。"), {}, compactSet},
        {QStringLiteral("init"), QString(), QString(), initHelp(), {tablesOption}, initialise},
    };
}

} // namespace kv::cli
