#pragma once
#include "cli/Cli.h"

#include <QString>
#include <QStringList>

namespace kv::test {

// One run of the command line in process: exit code and what it printed.
struct CliResult {
    int code = -1;
    QString out;
    QString err;
};

inline CliResult runCliWith(Tdm* connected, const QStringList& args, const QByteArray& stdinData = {})
{
    CliResult r;
    QTextStream out(&r.out), err(&r.err);
    cli::CliIo io{out, err, [stdinData] { return stdinData; }, connected};
    r.code = cli::runCli(QStringList{QStringLiteral("korvelta-cli")} + args, io);
    out.flush();
    err.flush();
    return r;
}

} // namespace kv::test
