// Scanning the barcode of a case on a set of 100,000 goods, each with its own barcode and a
// case of 24 with a barcode of its own (100,000 unit rows):
//
//   bench_unit_scan                                           SQLite only
//   KORVELTA_TEST_PG="host=... port=... user=..." bench_unit_scan   and PostgreSQL
//
// BM_FindUnitBarcode looks a case's barcode up as a scan does (findBarcode: the goods' own
// barcodes and the units' in one statement); BM_ScanCase is the whole scan into a sales
// bill being entered (BillDraft::scanBarcode: the look-up, the goods row, the goods' units
// and the line priced in cases), a new bill every 40 scans; BM_ScanBase the same for the
// goods' own barcode, for comparison.

#include "BenchEnv.h"

#include "bills/BillDraft.h"
#include "masterdata/GoodsUnits.h"

using namespace kv;

namespace {

constexpr int kGoods = 100000;

QString goodsCode(int i) { return QStringLiteral("S%1").arg(i, 6, 10, QLatin1Char('0')); }
QString baseBarcode(int i) { return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')); }
QString caseBarcode(int i) { return QStringLiteral("68%1").arg(i, 11, 10, QLatin1Char('0')); }

std::unique_ptr<bench::BenchEnv> makeEnv(db::Engine engine)
{
    auto env = bench::openBenchEnv(engine, QStringLiteral("unitscan"));
    db::Database& db = env->m_tdm->con();
    db::Transaction t(db);
    db.exec(QStringLiteral("INSERT INTO ZlSpClass(ParentID, ClassName) VALUES(0, '商品')"));
    db.exec(QStringLiteral("INSERT INTO ZlCKInfo(CKName) VALUES('总仓')"));
    const int per = 200;
    QStringList goodsRows, unitRows;
    for (int r = 0; r < per; ++r) {
        goodsRows << QStringLiteral("(:c%1, :n%1, 1, '瓶', 2, 3, :b%1, '启用')").arg(r);
        unitRows << QStringLiteral("(:c%1, '箱', 24, :u%1, 48, 66, 1)").arg(r);
    }
    const QString goods = QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, ClassID, SpDw, SpPrice, SpOutPrice, SpSN, SpState) VALUES ")
        + goodsRows.join(QLatin1Char(','));
    const QString units = QStringLiteral("INSERT INTO ZlSpUnit (SpCode, UnitName, UnitRate, UnitSN, SpPrice, SpOutPrice, SH) VALUES ")
        + unitRows.join(QLatin1Char(','));
    for (int start = 1; start <= kGoods; start += per) {
        db::Params g, u;
        for (int r = 0; r < per; ++r) {
            const QString n = QString::number(r);
            g.insert(QStringLiteral("c") + n, goodsCode(start + r));
            g.insert(QStringLiteral("n") + n, QStringLiteral("矿泉水%1").arg(start + r));
            g.insert(QStringLiteral("b") + n, baseBarcode(start + r));
            u.insert(QStringLiteral("c") + n, goodsCode(start + r));
            u.insert(QStringLiteral("u") + n, caseBarcode(start + r));
        }
        db.exec(goods, g);
        db.exec(units, u);
    }
    t.commit();
    db.exec(QStringLiteral("ANALYZE"));
    env->m_tdm->settings.load();
    env->m_tdm->currentOperator.name = QStringLiteral("测试员");
    return env;
}

void scanning(Tdm& tdm, benchmark::State& st, QString (*barcode)(int))
{
    const bills::BillKind& kind = bills::billKind(QStringLiteral("SXCH"));
    int i = 0;
    std::unique_ptr<bills::BillDraft> d;
    for (auto _ : st) {
        if (i % 40 == 0) {
            st.PauseTiming();
            d = std::make_unique<bills::BillDraft>(tdm, kind);
            d->setWarehouse(QStringLiteral("CKid"), 1);
            st.ResumeTiming();
        }
        const RuleResult r = d->scanBarcode(barcode(1 + (i * 7919) % kGoods));
        if (r) st.SkipWithError(r.message.toStdString().c_str());
        ++i;
    }
}

void registerOn(const char* engine, Tdm& tdm)
{
    auto reg = [&](const char* name, auto fn) {
        benchmark::RegisterBenchmark((std::string(engine) + "/" + name).c_str(), [&tdm, fn](benchmark::State& st) { fn(tdm, st); })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    };
    reg("FindUnitBarcode", [](Tdm& t, benchmark::State& st) {
        int i = 0;
        for (auto _ : st) benchmark::DoNotOptimize(masterdata::findBarcode(t.con(), caseBarcode(1 + (i++ * 7919) % kGoods)));
    });
    reg("ScanCase", [](Tdm& t, benchmark::State& st) { scanning(t, st, caseBarcode); });
    reg("ScanBase", [](Tdm& t, benchmark::State& st) { scanning(t, st, baseBarcode); });
}

} // namespace

int main(int argc, char** argv) { return bench::runOnBothEngines(argc, argv, makeEnv, registerOn); }
