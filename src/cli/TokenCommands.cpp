// korvelta-cli token create|list|revoke: machine credentials for scripts, kept by whoever
// may manage operators.

#include "admin/MachineTokens.h"
#include "cli/CliError.h"
#include "cli/Command.h"
#include "cli/TableOutput.h"

namespace kv::cli {

namespace {

// All three token commands require the right to this menu item.
const QString kOperatorsItem = QStringLiteral("mmOperMan");

// A failed RuleResult becomes a Refused error carrying its message.
void check(const RuleResult& r)
{
    if (!r.isOk()) throw CliError(r.message, CliError::Refused);
}

void createToken(CommandContext& c)
{
    Session& s = c.session();
    s.require(kOperatorsItem);
    QString token;
    // The new token is returned through the pointer and the creator's name is recorded with it. On
    // failure, check throws before anything is printed.
    check(admin::createMachineToken(s.db(), c.args[0].trimmed(), s.tdm().currentOperator.name, &token));
    c.say(token);
    c.say(QStringLiteral("令牌只显示这一次，请妥善保存；脚本中以环境变量 KORVELTA_TOKEN 给出。"));
}

void listTokens(CommandContext& c)
{
    Session& s = c.session();
    s.require(kOperatorsItem);
    Table t{{QStringLiteral("ID"), QStringLiteral("UserCode"), QStringLiteral("CreateMan"), QStringLiteral("CreateDate"),
             QStringLiteral("LastUsed"), QStringLiteral("State")},
            {}};
    // HH gives the 24-hour clock.
    const QString stamp = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    for (const admin::MachineToken& k : admin::machineTokens(s.db()))
        t.rows << QVariantMap{{t.columns[0], k.id},
                              {t.columns[1], k.userCode},
                              {t.columns[2], k.createdBy},
                              {t.columns[3], k.created.toString(stamp)},
                              {t.columns[4], k.lastUsed.isValid() ? k.lastUsed.toString(stamp) : QString()},
                              {t.columns[5], k.active ? QStringLiteral("有效") : QStringLiteral("已吊销")}};
    writeTable(c.io.out, t, c.format());
}

void revokeToken(CommandContext& c)
{
    Session& s = c.session();
    s.require(kOperatorsItem);
    bool ok = false;
    const int id = c.args[0].trimmed().toInt(&ok);
    // Zero, negative or non-numeric text is a Usage error, raised before the database is touched.
    if (!ok || id <= 0) throw CliError(QStringLiteral("令牌编号应为正整数：%1").arg(c.args[0]), CliError::Usage);
    // The revoking operator's name is passed along with the ID; a refusal from the rules throws
    // through check.
    check(admin::revokeMachineToken(s.db(), id, s.tdm().currentOperator.name));
    c.say(QStringLiteral("令牌 %1 已吊销。").arg(id));
}

} // namespace

QList<Command> tokenCommands()
{
    return {
        // The operator is an argument: --user is who runs the command, the administrator.
        {QStringLiteral("token"), QStringLiteral("create"), QStringLiteral("<operator-code>"),
         QStringLiteral("为操作员生成一个供脚本登陆的令牌（256 位随机数，只显示一次，账套中只存其 SHA-256）。令牌带该操作员的权限，"
                        "以环境变量 KORVELTA_TOKEN 给出时代替密码。需要“系统操作员管理”的权限。"),
         {},
         createToken},
        {QStringLiteral("token"), QStringLiteral("list"), QString(),
         QStringLiteral("列出全部令牌（编号、操作员、生成人、时间、最近使用、状态），不含令牌本身。需要“系统操作员管理”的权限。"),
         {formatOption()},
         listTokens},
        {QStringLiteral("token"), QStringLiteral("revoke"), QStringLiteral("<id>"),
         QStringLiteral("吊销一个令牌，此后它不能再登陆。需要“系统操作员管理”的权限。"), {}, revokeToken},
    };
}

} // namespace kv::cli
