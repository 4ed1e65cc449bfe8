// The command line against the bill rules it drives: 10,000 purchase-in bills of 10 lines
// created and audited from one JSON stream in one process (korvelta-cli bill create -
// --audit, parsing, lookups, checks and the log included), beside the same bills saved
// and audited in process, one transaction each as the windows and the command line do,
// and all in one transaction. Bills per second on SQLite, and on PostgreSQL when
// KORVELTA_TEST_PG names a server.
#include "BenchEnv.h"
#include "app/AppContext.h"
#include "cli/BillInput.h"
#include "cli/Cli.h"
#include "bills/BillPosting.h"
#include "bills/BillStore.h"

#include <benchmark/benchmark.h>

using namespace kv;

namespace {

constexpr int kBills = 10000;
constexpr int kLines = 10;
constexpr int kGoods = 100;

// Runs the command line in this process against tdm, with standard input returning `in` and the
// output kept in strings; any non-zero exit aborts the program with the error text, so a failed
// setup or run is never timed as a success.
int runCli(Tdm& tdm, const QStringList& args, const QByteArray& in = {})
{
    QString out, err;
    QTextStream o(&out), e(&err);
    cli::CliIo io{o, e, [in] { return in; }, &tdm};
    const int code = cli::runCli(QStringList{QStringLiteral("korvelta-cli")} + args, io);
    if (code != 0) qFatal("korvelta-cli %s: %s", qPrintable(args.join(' ')), qPrintable(err));
    return code;
}

// The file is closed when f goes out of scope at the return, which flushes the data before the
// caller passes the name on.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& data)
{
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(f.fileName()));
    f.write(data);
    return f.fileName();
}

// A bill of the stream: ten goods in turn, quantities and prices as another system sends them.
QByteArray billJson(int n)
{
    QByteArray b = "{\"kind\":\"CKJH\",\"UnitCode\":\"K00001\",\"CKid\":1,\"JhMan\":\"王五\",\"lines\":[";
    for (int l = 0; l < kLines; ++l) {
        // Goods cycle through all 100: bill 0 uses 1 to 10, bill 9 uses 91 to 100, bill 10 starts
        // again at 1; line l has quantity 1 + l and price (2 + l).50.
        const int goods = (n * kLines + l) % kGoods + 1;
        b += (l ? "," : "") + QStringLiteral("{\"SpCode\":\"S%1\",\"SpQty\":%2,\"SpPrice\":\"%3.50\"}")
                                  .arg(goods, 5, 10, QLatin1Char('0')).arg(1 + l).arg(2 + l).toUtf8();
    }
    // The closing newline keeps one bill per line once the bills are joined into the stream.
    return b + "]}\n";
}

// Fills the fresh set through the command line itself: classes, 100 goods, a supplier, the handler
// and a warehouse that the bills name; the operator is set last, for the in-process audits.
std::unique_ptr<bench::BenchEnv> makeEnv(db::Engine engine)
{
    auto env = bench::openBenchEnv(engine, QStringLiteral("cli"));
    Tdm& tdm = *env->m_tdm;
    tdm.settings.load();
    const QTemporaryDir& dir = env->m_dir;
    runCli(tdm, {"classes", "add", "goods", "商品"});
    runCli(tdm, {"classes", "add", "partners", "供应商"});
    runCli(tdm, {"classes", "add", "employees", "业务部"});
    QByteArray goods = "[";
    for (int i = 1; i <= kGoods; ++i)
        goods += (i > 1 ? ",\n" : "") + QStringLiteral("{\"SpName\":\"商品%1\",\"SpDw\":\"件\",\"SpPrice\":\"3\",\"ClassID\":1}").arg(i).toUtf8();
    runCli(tdm, {"goods", "add", writeFile(dir, "goods.json", goods + "]")});
    runCli(tdm, {"partners", "add", writeFile(dir, "p.json", R"({"CusName":"供应商","ClassID":1})")});
    runCli(tdm, {"employees", "add", writeFile(dir, "e.json", R"({"EmpName":"王五","ClassID":1})")});
    runCli(tdm, {"warehouses", "add", writeFile(dir, "w.json", R"({"CKName":"仓库","CKMan":"王五","CKLinkMan":"王五","CKPhone":"1","CKAddr":"杭州"})")});
    tdm.currentOperator = {QStringLiteral("admin"), QStringLiteral("超级管理员")};
    return env;
}

// kIsRate divides by the elapsed time: one iteration of 10,000 bills in 4 s gives 2,500 bills per
// second.
void billsPerSecond(benchmark::State& st, int bills)
{
    st.counters["bills_per_s"] = benchmark::Counter(double(st.iterations()) * bills, benchmark::Counter::kIsRate);
}

void registerOn(const char* engine, Tdm& tdm)
{
    const bills::BillKind& CKJH = bills::billKind(QStringLiteral("CKJH"));
    auto reg = [&](const char* name, auto fn) {
        return benchmark::RegisterBenchmark((std::string(engine) + "/" + name).c_str(), [&tdm, fn](benchmark::State& st) {
            app::ScopedClock clock(QDateTime(QDate(2026, 4, 2), QTime(12, 0)));
            fn(tdm, st);
        })->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    };
    QByteArray stream;
    for (int n = 0; n < kBills; ++n) stream += billJson(n);
    // Parsed and converted before any timing, from the same stream, so the in-process cases save
    // the bills the command line creates; the conversion reads the set through tdm, so it runs
    // after makeEnv has added the master data.
    const QList<bills::Bill> bills = [&] {
        QList<bills::Bill> out;
        for (const cli::InputRecord& r : cli::parseJsonRecords(QStringLiteral("-"), stream)) out << cli::billFromRecord(tdm, CKJH, r).toBill();
        return out;
    }();

    reg("Cli_JsonStream_10kBills_10Lines", [stream](Tdm& t, benchmark::State& st) {
        for (auto _ : st) runCli(t, {"bill", "create", "-", "--audit"}, stream);
        billsPerSecond(st, kBills);
    });
    // Each bill is saved and audited by its own calls; the cases run one after another on the same
    // set, each adding 10,000 more bills.
    reg("InProcess_OneTransactionEach_10kBills_10Lines", [&CKJH, bills](Tdm& t, benchmark::State& st) {
        for (auto _ : st)
            for (const bills::Bill& b : bills) bills::auditBill(t.con(), CKJH, bills::saveNewBill(t, CKJH, b).billCode, t.currentOperator.name);
        billsPerSecond(st, kBills);
    });
    reg("InProcess_OneTransaction_10kBills_10Lines", [&CKJH, bills](Tdm& t, benchmark::State& st) {
        for (auto _ : st) {
            // All 20,000 save and audit calls share this transaction, committed once at the end.
            db::Transaction tx(t.con());
            for (const bills::Bill& b : bills) bills::auditBill(t.con(), CKJH, bills::saveNewBill(t, CKJH, b).billCode, t.currentOperator.name);
            tx.commit();
        }
        billsPerSecond(st, kBills);
    });
}

} // namespace

int main(int argc, char** argv) { return bench::runOnBothEngines(argc, argv, &makeEnv, &registerOn); }
