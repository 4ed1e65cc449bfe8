// The desktop's start on a large account set (LargeSet.h: 1,000,000 bill lines unless
// KV_BENCH_LINES says otherwise), in process on the offscreen platform:
//
//   BM_StartToLogin   data module created (file opened, settings read) and the login
//                     window shown
//   BM_StartToMain    the same, the login accepted, and the main window shown with its
//                     home page and the reminders counted and shown
//
// Wall time from the start of startUp (the QApplication already exists: loading the
// program and the Qt libraries comes on top; bench_cli_process's BM_Start/cli shows its
// size for the command line).
#include "LargeSet.h"
#include "admin/TfrmLogin.h"
#include "common/Prompter.h"
#include "session/Tdm.h"
#include "shell/Startup.h"
#include "shell/TfrmMain.h"
#include "widgets/QtPrompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>

using namespace kv;

namespace {

struct Times {
    double login = 0;
    double main = 0;
};

Times startOnce()
{
    const QString home = bench::largeSet().home + QLatin1Char('/');
    Times t;
    QElapsedTimer timer;
    timer.start();
    Tdm dm(home);
    ui::StartupDialogs dialogs;
    dialogs.login = [&](ui::TfrmLogin& login) {
        login.show();
        QCoreApplication::processEvents();
        t.login = timer.nsecsElapsed() / 1e9;
        login.edtPassWord()->clear();
        login.btnLogin()->click();
    };
    if (!ui::startUp(dm, dialogs)) qFatal("the start-up stopped");
    ui::TfrmMain main(dm);
    main.show();
    main.showHomePage();
    QCoreApplication::processEvents();
    t.main = timer.nsecsElapsed() / 1e9;
    return t;
}

void BM_StartToLogin(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(startOnce().login);
}

void BM_StartToMain(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(startOnce().main);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    ui::QtPrompter prompter;
    ScopedPrompter scope(&prompter);
    bench::largeSet();
    {
        // The start tip would wait for a click after the first paint.
        Tdm dm(bench::largeSet().home + QLatin1Char('/'));
        dm.settings.load();
        dm.settings.write(QStringLiteral("FirstRun"), 1);
    }
    // A set made by an earlier version gets the reminders' index at its first start:
    // once, not at every start, so it stays out of the figures.
    startOnce();
    for (auto* b : {benchmark::RegisterBenchmark("BM_StartToLogin", BM_StartToLogin),
                    benchmark::RegisterBenchmark("BM_StartToMain", BM_StartToMain)})
        b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
