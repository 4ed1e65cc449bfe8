// korvelta-cli: the program's operations from the command line, for scripts and other
// systems; every change goes through the same core rules as the desktop windows.

#include "app/AppContext.h"
#include "cli/Cli.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvelta-cli"));
    kv::app::fixRegionalFormats();
    QTextStream out(stdout), err(stderr);
    kv::cli::CliIo io{out, err, [] {
                          QFile in;
                          (void)in.open(stdin, QIODevice::ReadOnly);
                          return in.readAll();
                      }};
    return kv::cli::runCli(QCoreApplication::arguments(), io);
}
