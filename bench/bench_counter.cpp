// The counter on a set of 100,000 goods (the sample generator's, each with a barcode):
//
//   bench_counter                                           SQLite only
//   KORVELTA_TEST_PG="host=... port=... user=..." bench_counter   and PostgreSQL
//
// OpenCounter: the window made, shown and painted, ready for the first scan.
// ScanLine: one barcode scanned into the sale and the line shown (the look-up, the line
// priced, the grid and the total drawn); a new sale every 40 scans.
// Each repetition is one run; the p95 aggregate is the figure to read.

#include "BenchEnv.h"
#include "SampleData.h"

#include "counter/TfrmCounter.h"

#include <QApplication>
#include <algorithm>
#include <list>

using namespace kv;

namespace {

constexpr int kGoods = 100000;

QString barcode(int i) { return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')); }

std::unique_ptr<bench::BenchEnv> makeEnv(db::Engine engine)
{
    auto env = bench::openBenchEnv(engine, QStringLiteral("counter"));
    db::Database& db = env->m_tdm->con();
    db::schema::SampleSizes sizes;
    sizes.goods = kGoods;
    sizes.lines = 20000;
    db::schema::generateSampleData(db, sizes);
    env->m_tdm->settings.load();
    env->m_tdm->currentOperator = {QStringLiteral("admin"), QStringLiteral("收银员")};
    env->m_tdm->settings.write(QStringLiteral("CounterCustomer"), db.scalar(QStringLiteral("SELECT MIN(CusCode) FROM ZlCustom")).toString());
    env->m_tdm->settings.write(QStringLiteral("CounterCK"), db.scalar(QStringLiteral("SELECT MIN(ID) FROM ZlCKInfo")).toInt());
    return env;
}

struct Sale {
    std::unique_ptr<ui::TfrmCounter> window;
    int scans = 0;
};
// Gone before the application and the sets are.
std::list<Sale> g_sales;

double p95(const std::vector<double>& v)
{
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s.empty() ? 0 : s[std::min(s.size() - 1, size_t(double(s.size()) * 0.95))];
}

void registerOn(const char* engine, Tdm& tdm)
{
    auto reg = [&](const char* name, auto fn, int repetitions) {
        benchmark::RegisterBenchmark((std::string(engine) + "/" + name).c_str(), [&tdm, fn](benchmark::State& st) { fn(tdm, st); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(repetitions)
            ->ComputeStatistics("p95", p95)
            ->ReportAggregatesOnly(true);
    };
    reg("OpenCounter", [](Tdm& t, benchmark::State& st) {
        for (auto _ : st) {
            auto w = std::make_unique<ui::TfrmCounter>(t, ui::TfrmCounter::GoodsPicker{});
            w->show();
            QCoreApplication::processEvents();
            w->repaint();
            st.PauseTiming();
            w.reset();
            QCoreApplication::processEvents();
            st.ResumeTiming();
        }
    }, 40);
    // One window per engine, made again every 40 scans, across the repetitions.
    auto* sale = &g_sales.emplace_back();
    reg("ScanLine", [sale](Tdm& t, benchmark::State& st) {
        std::unique_ptr<ui::TfrmCounter>& w = sale->window;
        int& scans = sale->scans;
        for (auto _ : st) {
            if (!w || scans % 40 == 0) {
                st.PauseTiming();
                w = std::make_unique<ui::TfrmCounter>(t, ui::TfrmCounter::GoodsPicker{});
                w->show();
                QCoreApplication::processEvents();
                st.ResumeTiming();
            }
            w->scan(barcode(1 + (scans++ * 7919) % kGoods));
            w->repaint();
        }
    }, 400);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::vector<std::unique_ptr<bench::BenchEnv>> envs;
    envs.push_back(makeEnv(db::Engine::SQLite));
    registerOn("SQLite", *envs.back()->m_tdm);
    if (!qEnvironmentVariableIsEmpty("KORVELTA_TEST_PG")) {
        envs.push_back(makeEnv(db::Engine::PostgreSQL));
        registerOn("PostgreSQL", *envs.back()->m_tdm);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_sales.clear();
    return 0;
}
