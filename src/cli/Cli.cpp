/*
 * Parses a korvelta-cli command line against a table of commands and runs the one it names,
 * turning a thrown CliError, DbError or std::exception into one error line and an exit code.
 * runCli wraps run. Run answers --version, builds one parser holding the global options and every
 * command's options, picks the command from the first one or two positional words, checks the
 * argument count and any foreign options, gathers the login, and hands a CommandContext to the
 * command. The context opens a session and reads standard input only when a command first asks for
 * them.
 */
#include "cli/Cli.h"

#include "cli/CliError.h"
#include "cli/Command.h"
#include "common/VersionInfo.h"
#include "db/DbError.h"

#include <QBuffer>
#include <QFile>
#include <QSet>

namespace kv::cli {

namespace {

const QCommandLineOption homeOption(QStringLiteral("home"), QStringLiteral("运行目录（默认与桌面程序相同：KORVELTA_HOME 或程序所在目录）。"),
                                    QStringLiteral("dir"));
const QCommandLineOption setOption(QStringLiteral("set"), QStringLiteral("账套名称（默认：默认账套）。"), QStringLiteral("name"));
// Defaults to admin; run records separately in userGiven whether the option was actually given.
const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("操作员编码（默认 admin）。"), QStringLiteral("code"),
                                    QStringLiteral("admin"));
const QCommandLineOption passwordFileOption(QStringLiteral("password-file"),
                                            QStringLiteral("从文件的第一行读取登陆密码；不给出时用环境变量 KORVELTA_TOKEN 的令牌（见 token create）或 KORVELTA_PASSWORD。"),
                                            QStringLiteral("file"));
const QCommandLineOption yesOption(QStringLiteral("yes"), QStringLiteral("对规则提出的询问一律回答“是”（默认回答“否”）。"));
const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("显示帮助。"));

// These are appended to each command's own options, both in helpOf and in run's check of option
// names.
QList<QCommandLineOption> globalOptions()
{
    return {homeOption, setOption, userOption, passwordFileOption, yesOption, helpOption};
}

QList<Command> allCommands()
{
    QList<Command> all;
    // The administration commands come before "log" alone, which would take "log clear".
    all << accountSetCommands() << adminCommands() << masterDataCommands() << billCommands() << stockCommands()
        << moneyCommands() << demoCommands() << reportCommands() << labelCommands() << batchCommands() << tokenCommands()
        << priceCommands() << counterCommands() << orderCommands();
    return all;
}

// Each command gets two lines: its name with its argument pattern, then its description indented
// below.
QString usage(const QList<Command>& commands)
{
    QString s = QStringLiteral("用法：korvelta-cli [--home 目录] [--set 账套] [--user 操作员] [--password-file 文件] <命令> [参数] [--help]\n"
                               "      korvelta-cli --version\n\n命令：\n");
    for (const Command& c : commands)
        s += QStringLiteral("  %1 %2\n      %3\n").arg(c.name(), c.args, c.description);
    return s;
}

// The command's own options come before the global ones; several names join as "--h, --help", and
// an option that takes a value shows it as <value>.
QString helpOf(const Command& c)
{
    QString s = QStringLiteral("用法：korvelta-cli %1 %2\n%3\n\n选项：\n").arg(c.name(), c.args, c.description);
    for (const QCommandLineOption& o : c.options + globalOptions()) {
        QString names = QStringLiteral("--") + o.names().join(QStringLiteral(", --"));
        if (!o.valueName().isEmpty()) names += QStringLiteral(" <%1>").arg(o.valueName());
        s += QStringLiteral("  %1\n      %2\n").arg(names, o.description());
    }
    return s;
}

// Without --password-file the password comes from KORVELTA_PASSWORD. With it, only the first line
// is read, at most 4096 bytes, and trailing CR and LF are cut so CRLF and LF files give the same
// text.
QString readPassword(const QCommandLineParser& p)
{
    if (!p.isSet(passwordFileOption)) return qEnvironmentVariable("KORVELTA_PASSWORD");
    QFile f(p.value(passwordFileOption));
    if (!f.open(QIODevice::ReadOnly))
        throw CliError(QStringLiteral("%1：无法读取密码文件：%2").arg(p.value(passwordFileOption), f.errorString()), CliError::Usage);
    QByteArray line = f.readLine(4096);
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    return QString::fromUtf8(line);
}

int run(const QStringList& arguments, CliIo& io)
{
    // Answered before the command table is built: scripts call it to check which program
    // they have, and it opens nothing.
    if (arguments.mid(1).contains(QLatin1String("--version"))) {
        io.out << QStringLiteral("korvelta-cli ") << GetFileVersionText() << '\n';
        io.out.flush();
        return 0;
    }
    // This is scanned before parsing, so a password on the command line is refused with this
    // message rather than with a generic parse error.
    for (const QString& a : arguments.mid(1))
        if (a == QLatin1String("--password") || a.startsWith(QLatin1String("--password=")))
            throw CliError(QStringLiteral("密码不能写在命令行上，请用 --password-file 或环境变量 KORVELTA_PASSWORD。"), CliError::Usage);

    const QList<Command> commands = allCommands();
    QCommandLineParser p;
    // "-home" is read as "--home", not as the short options h, o, m and e.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Each option name is registered once, so when two commands share a name the parser holds the
    // first command's definition and its default; CommandContext::value makes up for this.
    QSet<QString> known;
    for (const QCommandLineOption& o : globalOptions()) {
        p.addOption(o);
        known << o.names().first();
    }
    for (const Command& c : commands)
        for (const QCommandLineOption& o : c.options)
            if (!known.contains(o.names().first())) {
                p.addOption(o);
                known << o.names().first();
            }
    // An unknown option or a missing value becomes a Usage CliError instead of ending the process.
    if (!p.parse(arguments)) throw CliError(p.errorText(), CliError::Usage);

    QStringList positional = p.positionalArguments();
    const Command* command = nullptr;
    // The first match wins. A command with an empty action takes its group word whatever follows,
    // so any such command must come after the commands of its group that have actions.
    for (const Command& c : commands) {
        if (positional.value(0) != c.group) continue;
        if (c.action.isEmpty() || positional.value(1) == c.action) command = &c;
        if (command) break;
    }
    if (!command) {
        // With no words at all the usage is printed, and the exit code is 0 only when --help asked
        // for it.
        if (positional.isEmpty()) {
            io.out << usage(commands);
            io.out.flush();
            return p.isSet(helpOption) ? 0 : int(CliError::Usage);
        }
        QStringList actions;
        for (const Command& c : commands)
            if (c.group == positional.value(0)) actions << c.action;
        // A known group with a missing or wrong action gets a list of the actions it has.
        if (!actions.isEmpty())
            throw CliError(QStringLiteral("%1 之后应为：%2").arg(positional.value(0), actions.join(QStringLiteral("、"))), CliError::Usage);
        throw CliError(QStringLiteral("未知命令：%1（korvelta-cli --help 列出全部命令）").arg(positional.join(QLatin1Char(' '))), CliError::Usage);
    }
    if (p.isSet(helpOption)) {
        io.out << helpOf(*command);
        io.out.flush();
        return 0;
    }
    // Drops the group word, and the action if the command has one, leaving only the command's own
    // arguments to count.
    positional = positional.mid(command->action.isEmpty() ? 1 : 2);
    // "<goods...>" takes one or more.
    const bool variadic = command->args.endsWith(QLatin1String("...>"));
    // A pattern ending in "...>" makes positionalCount() a minimum; otherwise the count must match
    // it exactly.
    if (variadic ? positional.size() < command->positionalCount() : positional.size() != command->positionalCount())
        throw CliError(QStringLiteral("用法：korvelta-cli %1 %2").arg(command->name(), command->args), CliError::Usage);
    // An option of another command is a mistake worth naming, not something to ignore.
    for (const QString& name : p.optionNames()) {
        // Every command's options are registered, so the parse succeeds; this check refuses an
        // option the chosen command does not own.
        bool ok = false;
        for (const QCommandLineOption& o : command->options + globalOptions()) ok = ok || o.names().contains(name);
        if (!ok) throw CliError(QStringLiteral("命令 %1 没有选项 --%2").arg(command->name(), name), CliError::Usage);
    }

    Login login;
    login.home = p.value(homeOption);
    login.accountSet = p.value(setOption);
    login.user = p.value(userOption);
    login.userGiven = p.isSet(userOption);
    // Credentials are read only for commands that log in, and the password is read only when no
    // token was taken.
    if (command->login) {
        // A password file given on purpose wins over a token left in the environment.
        if (!p.isSet(passwordFileOption)) login.token = qEnvironmentVariable("KORVELTA_TOKEN").trimmed();
        if (login.token.isEmpty()) login.password = readPassword(p);
    }

    // The --yes choice goes into the prompter, which is held in scope for the whole of the
    // command's run.
    CliPrompter prompter(p.isSet(yesOption));
    ScopedPrompter scope(&prompter);
    CommandContext context(p, positional, io, login, prompter);
    context.command = command;
    command->run(context);
    io.out.flush();
    return 0;
}

} // namespace

// An option not given falls back to the running command's own default, because the parser may hold
// another command's option of the same name with a different default.
QString CommandContext::value(const QString& option) const
{
    if (p.isSet(option) || !command) return p.value(option);
    for (const QCommandLineOption& o : command->options)
        if (o.names().contains(option)) return o.defaultValues().value(0);
    return p.value(option);
}

// Opened on first use and then cached. The order is a session supplied in io, then one built on
// io.connected, then one opened from the login. An owned session lives in m_owned as long as the
// context does.
Session& CommandContext::session()
{
    if (m_session) return *m_session;
    if (io.session) return *(m_session = io.session);
    m_owned = io.connected ? std::make_unique<Session>(nullptr, io.connected, m_login)
                           : Session::open(m_login);
    return *(m_session = m_owned.get());
}

OutputFormat CommandContext::format() const
{
    return outputFormat(p.value(formatOption()));
}

QByteArray CommandContext::stdinData()
{
    // Read once and cached, so later calls return the same bytes.
    if (!m_stdin) m_stdin = io.readStdin ? io.readStdin() : QByteArray();
    return *m_stdin;
}

std::unique_ptr<QIODevice> CommandContext::stdinDevice()
{
    // The streaming device is handed out only while stdin has not yet been read into memory. After
    // that, a buffer over the cached bytes is returned so the data already consumed is not lost.
    if (io.openStdin && !m_stdin) return io.openStdin();
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(stdinData());
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

void CommandContext::say(const QString& line)
{
    // A change is on disk before the line that reports it goes out.
    if (m_session) m_session->makeDurable();
    io.out << line << '\n';
    io.out.flush();
}

QCommandLineOption formatOption()
{
    return QCommandLineOption(QStringLiteral("format"), QStringLiteral("输出格式：csv 或 json（默认 csv）。"), QStringLiteral("csv|json"),
                              QStringLiteral("csv"));
}

namespace {

// Normal output is flushed first so that the error line comes after whatever was already printed.
int fail(CliIo& io, const QString& message, int code)
{
    io.out.flush();
    // One line, whatever the engine's message holds.
    QString line = message;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Empty when the command has printed its failures itself (a batch).
    if (!line.trimmed().isEmpty()) io.err << line.trimmed() << '\n';
    io.err.flush();
    return code;
}

} // namespace

// A CliError keeps its own exit code; database errors and other standard exceptions report Failure
// with their message after a prefix.
int runCli(const QStringList& arguments, CliIo& io)
{
    try {
        return run(arguments, io);
    } catch (const CliError& e) {
        return fail(io, e.message(), e.code());
    } catch (const db::DbError& e) {
        return fail(io, QStringLiteral("失败：") + e.message(), CliError::Failure);
    } catch (const std::exception& e) {
        return fail(io, QStringLiteral("失败：") + QString::fromUtf8(e.what()), CliError::Failure);
    }
}

} // namespace kv::cli
