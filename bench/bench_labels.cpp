// 1,000 barcode labels (100 goods, 10 copies each, half EAN-13 and half Code 128) on the
// shipped A4 sheet, as the label window prints them:
//   Preview     goods read, copies and barcodes checked, pages laid out, page 1 painted
//               at screen resolution: what the clerk waits for before the preview shows
//   AllPages    the same with every page painted (paging through the whole preview)
//   WholePdf    the same written to a PDF file
#include "BenchEnv.h"
#include "GuiBenchMain.h"
#include "labels/LabelGoods.h"
#include "labels/LabelPrint.h"
#include "labels/LabelSheets.h"
#include "reports/ReportOutput.h"


using namespace kv;

namespace {

constexpr int kGoods = 100;
constexpr int kCopies = 10;

struct Fixture {
    std::unique_ptr<bench::BenchEnv> m_env = bench::openBenchEnv(db::Engine::SQLite, QStringLiteral("labels"));
    QStringList m_codes;

    Fixture()
    {
        db::Database& db = m_env->m_tdm->con();
        auto tx = db.transaction();
        for (int i = 1; i <= kGoods; ++i) {
            const QString code = QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0'));
            // EAN-13 with its check digit for the even goods, a shop's own code for the odd.
            QString sn = QStringLiteral("690123%1").arg(i, 6, 10, QLatin1Char('0'));
            int sum = 0;
            for (int k = 0; k < 12; ++k) sum += (sn[k].unicode() - '0') * (k % 2 ? 3 : 1);
            sn += QString::number((10 - sum % 10) % 10);
            if (i % 2) sn = QStringLiteral("KV-%1-XL").arg(i, 6, 10, QLatin1Char('0'));
            db.exec(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpSN, SpKg, SpColor, SpDw, SpOutPrice) "
                                   "VALUES (:c, :n, :s, '550ml', '蓝', '瓶', 2.5)"),
                    {{QStringLiteral("c"), code}, {QStringLiteral("n"), QStringLiteral("农夫山泉天然水 %1 号").arg(i)}, {QStringLiteral("s"), sn}});
            m_codes << code;
        }
        tx.commit();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

reports::PreparedReport prepared()
{
    Fixture& f = fixture();
    QList<labels::LabelGoods> list = labels::labelGoodsOf(labels::goodsByCodes(f.m_env->m_tdm->con(), f.m_codes));
    for (labels::LabelGoods& g : list) g.SpPrintQty = kCopies;
    return labels::prepareLabels(*f.m_env->m_tdm, labels::labelTemplate(labels::labelSheets().first()), list);
}

void BM_LabelsPreview(benchmark::State& state)
{
    for (auto _ : state) {
        const reports::PreparedReport r = prepared();
        benchmark::DoNotOptimize(reports::renderPageImage(r, 0, 96).width());
        state.counters["labels"] = r.data().detail.rowCount();
        state.counters["pages"] = r.pageCount();
    }
}

void BM_LabelsAllPages(benchmark::State& state)
{
    for (auto _ : state) {
        const reports::PreparedReport r = prepared();
        for (int p = 0; p < r.pageCount(); ++p) benchmark::DoNotOptimize(reports::renderPageImage(r, p, 96).width());
    }
}

void BM_LabelsWholePdf(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) reports::writePdf(prepared(), dir.filePath(QStringLiteral("labels.pdf")));
}

BENCHMARK(BM_LabelsPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelsAllPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelsWholePdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return kv::bench::runGuiBenchmarks(argc, argv); }
