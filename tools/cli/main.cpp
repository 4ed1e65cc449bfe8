// korvelta-cli: the program's operations from the command line, for scripts and other
// systems; every change goes through the same core rules as the desktop windows.

#include "app/AppContext.h"
#include "cli/Cli.h"

#include <QGuiApplication>
#include <QFile>
#include <cstdio>
#include <memory>

namespace {

// Qt notes a missing XDG_RUNTIME_DIR on every start of the offscreen platform; on a server
// or in a script that is normal and must not look like a failure on standard error.
QtMessageHandler qtHandler = nullptr;
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    qtHandler(type, context, message);
}

// The commands that print or export pages: "print", "report" and "batch", and any command
// writing its output to a file (the age report's --out x.pdf).
bool paints(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "print" || a == "report" || a == "batch" || a == "--out" || a.startsWith("--out=")) return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    qtHandler = qInstallMessageHandler(messageHandler);
    // Printing lays text out with Qt's fonts, which need a GUI application; without a
    // display the offscreen platform serves, so the command line runs on servers too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Loading the platform and its fonts costs more than most commands take: only the
    // commands that lay out pages (and a batch, which may hold them) pay for it.
    std::unique_ptr<QCoreApplication> app;
    if (paints(argc, argv)) app = std::make_unique<QGuiApplication>(argc, argv);
    else app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvelta-cli"));
    kv::app::fixRegionalFormats();
    QTextStream out(stdout), err(stderr);
    kv::cli::CliIo io{out, err, [] {
                          QFile in;
                          (void)in.open(stdin, QIODevice::ReadOnly);
                          return in.readAll();
                      }};
    io.openStdin = []() -> std::unique_ptr<QIODevice> {
        auto in = std::make_unique<QFile>();
        (void)in->open(stdin, QIODevice::ReadOnly);
        return in;
    };
    return kv::cli::runCli(QCoreApplication::arguments(), io);
}
