// Workbook import against the command line's JSON import of the same records: 10,000 goods
// from an .xlsx and from an .xls (korvelta-cli goods import, reading, mapping, the record
// rules, the duplicate checks and the log included), beside "goods import" of a JSON file.
// Rows per second on SQLite, and on PostgreSQL when KORVELTA_TEST_PG names a server.
#include "BenchEnv.h"
#include "cli/Cli.h"
#include "common/Workbook.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

using namespace kv;

namespace {

constexpr int kRows = 10000;

void runCli(Tdm& tdm, const QStringList& args)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    cli::CliIo io{o, e, [] { return QByteArray(); }, &tdm};
    if (cli::runCli(QStringList{QStringLiteral("korvelta-cli")} + args, io) != 0)
        qFatal("korvelta-cli %s: %s", qPrintable(args.join(' ')), qPrintable(err));
}

// The .xls was saved once by a spreadsheet program (kept compressed); the .xlsx and the
// JSON file are written here from its rows, so all three hold the same records.
struct Files {
    QString xls, xlsx, json;
};

Files writeFiles(const QString& dir)
{
    QFile packed(QStringLiteral(KV_BENCH_DATA "/goods10k.xls.qz"));
    if (!packed.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(packed.fileName()));
    Files f{dir + QStringLiteral("/goods.xls"), dir + QStringLiteral("/goods.xlsx"), dir + QStringLiteral("/goods.json")};
    QFile xls(f.xls);
    if (!xls.open(QIODevice::WriteOnly) || xls.write(qUncompress(packed.readAll())) <= 0) qFatal("cannot write %s", qPrintable(f.xls));
    xls.close();
    const WorkbookSheet sheet = readWorkbookSheet(f.xls, workbookSheets(f.xls).first());
    if (sheet.rows.size() != kRows + 1) qFatal("expected %d rows", kRows);

    lxw_workbook* wb = workbook_new(QFile::encodeName(f.xlsx).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "goods");
    static const char* columns[] = {"SpCode", "SpName", "SpSN", "SpKg", "SpDw", "SpPrice", "SpOutPrice"};
    QJsonArray records;
    for (int r = 0; r < sheet.rows.size(); ++r) {
        QJsonObject rec;
        for (int c = 0; c < sheet.rows[r].size(); ++c) {
            worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), sheet.rows[r][c].toUtf8().constData(), nullptr);
            if (r > 0) rec.insert(QLatin1String(columns[c]), sheet.rows[r][c]);
        }
        if (r > 0) {
            rec.insert(QStringLiteral("ClassID"), QStringLiteral("1"));
            records.append(rec);
        }
    }
    if (workbook_close(wb) != LXW_NO_ERROR) qFatal("cannot write %s", qPrintable(f.xlsx));
    QFile json(f.json);
    if (!json.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(f.json));
    json.write(QJsonDocument(records).toJson(QJsonDocument::Compact));
    return f;
}

std::unique_ptr<bench::BenchEnv> makeEnv(db::Engine engine)
{
    auto env = bench::openBenchEnv(engine, QStringLiteral("import"));
    Tdm& tdm = *env->m_tdm;
    tdm.settings.load();
    tdm.settings.write(QStringLiteral("AutoSpCode"), 0);
    runCli(tdm, {"classes", "add", "goods", "商品"});
    tdm.currentOperator = {QStringLiteral("admin"), QStringLiteral("超级管理员")};
    return env;
}

void registerOn(const char* engine, Tdm& tdm)
{
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    dirs.push_back(std::make_unique<QTemporaryDir>());
    const Files files = writeFiles(dirs.back()->path());
    auto reg = [&](const char* name, QStringList args) {
        benchmark::RegisterBenchmark((std::string(engine) + "/" + name).c_str(), [&tdm, args](benchmark::State& st) {
            for (auto _ : st) {
                st.PauseTiming();
                tdm.con().exec(QStringLiteral("DELETE FROM ZlSpInfo"));
                st.ResumeTiming();
                runCli(tdm, args);
            }
            st.counters["rows_per_s"] = benchmark::Counter(double(st.iterations()) * kRows, benchmark::Counter::kIsRate);
        })->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
    };
    reg("Import_Xlsx_10kGoods", {"goods", "import", files.xlsx, "--class", "1", "--yes"});
    reg("Import_Xls_10kGoods", {"goods", "import", files.xls, "--class", "1", "--yes"});
    reg("Import_Json_10kGoods", {"goods", "import", files.json, "--yes"});
}

} // namespace

int main(int argc, char** argv) { return bench::runOnBothEngines(argc, argv, &makeEnv, &registerOn); }
