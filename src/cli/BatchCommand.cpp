// korvelta-cli batch: one login, then one command per line, so a script that sends many
// small commands pays for opening the set and checking the password once.

#include "cli/BatchLine.h"
#include "cli/CliError.h"
#include "cli/Command.h"

#include <QFile>

namespace kv::cli {

namespace {

const QCommandLineOption stopOption(QStringLiteral("stop-on-error"), QStringLiteral("第一条失败的命令之后不再执行其余的命令。"));

// Options that choose the set and the operator belong to the batch's one login.
const QStringList kLoginOptions{QStringLiteral("--home"), QStringLiteral("--set"), QStringLiteral("--user"),
                                QStringLiteral("--password-file")};

bool namesLoginOption(const QStringList& words)
{
    for (const QString& w : words)
        for (const QString& o : kLoginOptions)
            if (w == o || w.startsWith(o + QLatin1Char('='))) return true;
    return false;
}

// Runs one line; its output goes out as it comes, a failure's message goes to err with
// the line's number. Returns the exit status.
int runLine(CommandContext& c, int number, const QString& line)
{
    QString failure;
    QTextStream err(&failure);
    int status = 0;
    try {
        const QStringList words = splitBatchLine(line);
        if (words.value(0) == QLatin1String("batch"))
            throw CliError(QStringLiteral("批处理中不能再执行 batch。"), CliError::Usage);
        if (namesLoginOption(words))
            throw CliError(QStringLiteral("批处理中的命令不能再指定 --home、--set、--user 或 --password-file：整批只登陆一次。"),
                           CliError::Usage);
        CliIo io{c.io.out, err, [] () -> QByteArray {
                     throw CliError(QStringLiteral("批处理中的命令不能读取标准输入。"), CliError::Usage);
                 },
                 c.io.connected, &c.session(), {}};
        status = runCli(QStringList{QStringLiteral("korvelta-cli")} + words, io);
    } catch (const CliError& e) {
        err << e.message() << '\n';
        status = e.code();
    }
    err.flush();
    if (!failure.isEmpty()) {
        c.io.err << QStringLiteral("第%1行：").arg(number) << failure;
        c.io.err.flush();
    }
    c.say(QStringLiteral("#%1 %2").arg(number).arg(status));
    return status;
}

void runBatch(CommandContext& c)
{
    std::unique_ptr<QIODevice> in;
    if (c.args[0] == QLatin1String("-")) {
        in = c.stdinDevice();
    } else {
        auto f = std::make_unique<QFile>(c.args[0]);
        if (!f->open(QIODevice::ReadOnly)) throw CliError(QStringLiteral("%1：无法读取：%2").arg(c.args[0], f->errorString()));
        in = std::move(f);
    }
    // The login comes first: a wrong password stops the batch before any line runs.
    c.session();
    const bool stop = c.isSet(stopOption);
    int first = 0;
    int number = 0;
    // Read a line at a time: a batch may be a long stream from another program.
    for (;;) {
        // Empty only at the end: a blank line still holds its line feed.
        QByteArray raw = in->readLine();
        if (raw.isEmpty()) break;
        ++number;
        while (raw.endsWith('\n') || raw.endsWith('\r')) raw.chop(1);
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const int status = runLine(c, number, line);
        if (status != 0 && first == 0) first = status;
        if (status != 0 && stop) break;
    }
    // Each failure has had its line already: the batch only passes the status on.
    if (first != 0) throw CliError(QString(), first);
}

} // namespace

QList<Command> batchCommands()
{
    return {{QStringLiteral("batch"), QString(), QStringLiteral("<file>"),
             QStringLiteral("先登陆一次，再逐行执行文件（“-”为标准输入）中的命令：每行一条命令，写法同命令行上 korvelta-cli 之后的部分，"
                            "不含 --home、--set、--user、--password-file。空行和以 # 开头的行不执行。"
                            "词之间用空格分开；双引号内的空格属于词本身，双引号内 \\\" 表示双引号、\\\\ 表示反斜杠；"
                            "单引号内的一切照原样。每条命令执行后在标准输出打印一行“#行号 退出码”（0 成功，1 失败，2 用法错误，3 被拒绝）；"
                            "失败的说明以“第N行：”开头写到标准错误。一条命令失败不影响其后的命令（--stop-on-error 时停止）；"
                            "有命令失败时整批的退出码是第一条失败命令的退出码。"),
             {stopOption},
             runBatch}};
}

} // namespace kv::cli
