// korvelta-cli: the program's operations from the command line, for scripts and other
// systems; every change goes through the same core rules as the desktop windows.

#include "app/AppContext.h"
#include "cli/Cli.h"

#include <QGuiApplication>
#include <QFile>
#include <cstdio>

namespace {

// Qt notes a missing XDG_RUNTIME_DIR on every start of the offscreen platform; on a server
// or in a script that is normal and must not look like a failure on standard error.
QtMessageHandler qtHandler = nullptr;
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    qtHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    qtHandler = qInstallMessageHandler(messageHandler);
    // Printing lays text out with Qt's fonts, which need a GUI application; without a
    // display the offscreen platform serves, so the command line runs on servers too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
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
