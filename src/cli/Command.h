#pragma once
#include "cli/Cli.h"
#include "cli/CliPrompter.h"
#include "cli/Session.h"
#include "cli/TableOutput.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <functional>
#include <memory>

namespace kv::cli {

class CommandContext;

// One subcommand: "goods add", "bill audit", "stock".
struct Command {
    QString group;
    QString action;                  // empty for a command of one word
    QString args;                    // positional arguments for the help text: "<file>"
    QString description;
    QList<QCommandLineOption> options;
    std::function<void(CommandContext&)> run;
    bool login = true;               // opens the account set and logs in first

    QString name() const { return action.isEmpty() ? group : group + QLatin1Char(' ') + action; }
    int positionalCount() const { return args.isEmpty() ? 0 : int(args.count(QLatin1Char('<'))); }
};

// What a running command has at hand.
class CommandContext {
public:
    CommandContext(const QCommandLineParser& parser, QStringList args, CliIo& io, Login login, CliPrompter& prompter)
        : p(parser), args(std::move(args)), io(io), prompter(prompter), m_login(std::move(login)) {}

    const QCommandLineParser& p;
    const QStringList args;
    CliIo& io;
    // The logged-in session, opened on first use.
    CliPrompter& prompter;
    Session& session();
    const Login& login() const { return m_login; }
    const Command* command = nullptr;

    // Several commands share an option name with different defaults, and the parser holds
    // only the first registration: an option not given takes the running command's default.
    QString value(const QString& option) const;
    bool isSet(const QString& option) const { return p.isSet(option); }
    QString value(const QCommandLineOption& option) const { return value(option.names().first()); }
    bool isSet(const QCommandLineOption& option) const { return isSet(option.names().first()); }
    OutputFormat format() const;
    // The bytes of standard input, read once.
    QByteArray stdinData();
    // Standard input to read as a stream (long inputs), when nothing has read it yet.
    std::unique_ptr<QIODevice> stdinDevice();
    // A line on standard output.
    void say(const QString& line);

private:
    Login m_login;
    std::unique_ptr<Session> m_owned;
    Session* m_session = nullptr;
    std::optional<QByteArray> m_stdin;
};

// The commands of each area.
QList<Command> accountSetCommands();
QList<Command> adminCommands();
QList<Command> stockCommands();
QList<Command> masterDataCommands();
QList<Command> billCommands();
QList<Command> demoCommands();
QList<Command> reportCommands();
QList<Command> moneyCommands();
QList<Command> labelCommands();
QList<Command> batchCommands();
QList<Command> tokenCommands();
QList<Command> priceCommands();
QList<Command> counterCommands();
QList<Command> orderCommands();

// Shared options.
QCommandLineOption formatOption();

} // namespace kv::cli
