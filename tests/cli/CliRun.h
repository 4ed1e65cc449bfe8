#pragma once
#include "cli/Cli.h"

#include <gtest/gtest.h>

#include <QFile>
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

// A file the command is given, written into the test's folder; its path.
inline QString writeInputFile(const QString& dir, const QString& name, const QByteArray& content)
{
    const QString path = dir + QLatin1Char('/') + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
    return path;
}

} // namespace kv::test
