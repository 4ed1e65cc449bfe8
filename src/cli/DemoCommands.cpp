// korvelta-cli demo <name>: a new account set filled with a shop's demonstration data.

#include "app/AppContext.h"
#include "cli/CliError.h"
#include "cli/Command.h"
#include "cli/DemoData.h"

namespace kv::cli {

// Declared here and defined with the account-set commands. It creates the named set before
// anything logs in.
void createAccountSetNamed(CommandContext& c, const QString& name);

namespace {

// The default "3" means --months is always present. An empty value can only come from the user and
// fails the range check in makeDemo.
const QCommandLineOption monthsOption(QStringLiteral("months"), QStringLiteral("业务月数（默认 3）。"), QStringLiteral("n"), QStringLiteral("3"));
const QCommandLineOption endOption(QStringLiteral("end"), QStringLiteral("最后一个营业日 yyyy-mm-dd（默认今天）。"), QStringLiteral("date"));
const QCommandLineOption selectOption(QStringLiteral("select"),
                                      QStringLiteral("让桌面程序启动时显示账套选择窗口（SysSet.ini 的 MultiDB 设为 929），以便打开演示账套。"));

void makeDemo(CommandContext& c)
{
    DemoOptions options;
    bool ok = false;
    options.months = c.value(monthsOption).toInt(&ok);
    // toInt fails on text that is not a number. "0" or "25" fall outside 1 to 24. Every such value
    // is a usage error (code 2) raised before any set is created.
    if (!ok || options.months < 1 || options.months > 24) throw CliError(QStringLiteral("--months 应为 1 到 24"), CliError::Usage);
    // Without --end, lastDay keeps the DemoOptions default. fillDemoAccountSet treats an invalid
    // date as today.
    if (c.isSet(endOption)) {
        options.lastDay = QDate::fromString(c.value(endOption), QStringLiteral("yyyy-MM-dd"));
        if (!options.lastDay.isValid()) throw CliError(QStringLiteral("日期应写作 yyyy-mm-dd"), CliError::Usage);
    }
    const QString name = c.args[0].trimmed();
    // The set must exist before the session below can open it. A failure here throws, so no demo
    // data is attempted.
    createAccountSetNamed(c, name);
    // A new set's administrator has no password yet.
    Login login = c.login();
    login.accountSet = name;
    login.user = QStringLiteral("admin");
    login.password.clear();
    login.token.clear();
    login.userGiven = false;
    std::unique_ptr<Session> s = Session::open(login);
    // Runs in a session this command owns, not in c.session(), which would log into the set named
    // by the run's options.
    const DemoCounts n = fillDemoAccountSet(s->tdm(), options);
    s->log(QStringLiteral("生成演示数据"));
    // Written only with --select. The hint below reads the setting back, so a set already
    // configured for selection gets no hint even without --select.
    if (c.isSet(selectOption)) s->tdm().settings.write(QStringLiteral("MultiDB"), 929);
    c.say(QStringLiteral("演示账套“%1”已建立：商品 %2 种，往来单位 %3 家，职员 %4 人，单据 %5 张（已审核 %6 张）。")
              .arg(name).arg(n.goods).arg(n.partners).arg(n.employees).arg(n.bills).arg(n.audited));
    if (s->tdm().settings.multiDB() != 929)
        c.say(QStringLiteral("桌面程序启动时要选择账套，请在 SysSet.ini 的 [SysSet] 中设 MultiDB=929，或重新运行并加 --select。"));
}

} // namespace

QList<Command> demoCommands()
{
    // login is false because the set does not exist until makeDemo creates it. makeDemo therefore
    // opens its own session instead of having one opened first.
    return {{QStringLiteral("demo"), QString(), QStringLiteral("<name>"),
             QStringLiteral("建立演示账套 data/<name>.db：数百种商品（品牌、规格、单位、条码）、供应商和客户、两个仓库、职员、"
                            "银行帐户、期初应收应付，以及数月的采购、销售、退货、其它出入库、调拨、盘点、收款、付款、预收预付和收支单据"
                            "（大多已审核），全部经由程序自己的规则录入。"),
             {monthsOption, endOption, selectOption}, makeDemo, false}};
}

} // namespace kv::cli
