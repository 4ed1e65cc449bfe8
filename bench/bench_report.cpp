// Preview and PDF of a 1,000-line bill and a 10,000-row list, beside the time to just
// read the rows. Each measurement starts from the database, as a print does:
//   ReadRows        the line query into a data set
//   FirstPage       read + lay out + evaluate and paint page 1 at screen resolution
//   WholePdf        read + lay out + write every page to a PDF file
#include "GuiBenchMain.h"
#include "bills/BillPrint.h"
#include "db/Database.h"
#include "reports/BillTemplates.h"
#include "reports/ReportOutput.h"
#include "reports/ReportSource.h"
#include "reports/ReportValue.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kv;
using namespace kv::reports;

namespace {

const QString kBill = QStringLiteral("JH.20240309-00001");   // 1,000 lines
const QString kList = QStringLiteral("JH.20240309-00002");   // 10,000 lines, printed as a list

// Builds a throwaway SQLite database in a temporary directory; m_dir is declared before m_db, so
// the database object is destroyed before the directory holding its file is removed.
struct Fixture {
    QTemporaryDir m_dir;
    std::unique_ptr<db::Database> m_db;

    Fixture()
    {
        m_db = db::Database::openSqlite(m_dir.filePath(QStringLiteral("bench.db")), db::Database::OpenMode::Create);
        m_db->execScript(QStringLiteral(
            "CREATE TABLE ZlSpInfo (SpCode TEXT PRIMARY KEY, SpSN TEXT, SpPinPai TEXT);"
            "CREATE TABLE CKJH_2 (BillCode TEXT, SH INTEGER, SpCode TEXT, SpName TEXT, SpColor TEXT, SpKg TEXT, SpDw TEXT, "
            "SpQty DOUBLE, SpPrice NUMERIC, JK NUMERIC, JKPrice NUMERIC, SpMoney NUMERIC, SpNote TEXT, PRIMARY KEY (BillCode, SH))"));
        // All inserts run in one transaction that is committed after the last row: 500 goods, then
        // 1,000 and 10,000 bill lines.
        auto tx = m_db->transaction();
        // Goods codes run S00001 to S00500, padded to five digits; the sn parameter pads the same
        // number onto its prefix.
        for (int i = 1; i <= 500; ++i)
            m_db->exec(QStringLiteral("INSERT INTO ZlSpInfo VALUES (:c, :sn, '牌子')"),
                     {{QStringLiteral("c"), QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0'))}, {QStringLiteral("sn"), QStringLiteral("69012345%1").arg(i, 5, 10, QLatin1Char('0'))}});
        for (const auto& [code, lines] : {std::pair{kBill, 1000}, std::pair{kList, 10000}})
            for (int i = 1; i <= lines; ++i)
                m_db->exec(QStringLiteral("INSERT INTO CKJH_2 VALUES (:b, :sh, :c, :n, '银色', 'M8×40', '盒', :q, 12.5, 1, 12.5, :m, '')"),
                         {{QStringLiteral("b"), code}, {QStringLiteral("sh"), i}, {QStringLiteral("c"), QStringLiteral("S%1").arg(i % 500 + 1, 5, 10, QLatin1Char('0'))},
                          {QStringLiteral("n"), QStringLiteral("不锈钢内六角螺丝 %1 号").arg(i)}, {QStringLiteral("q"), i % 7 + 1},
                          {QStringLiteral("m"), QVariant::fromValue(Currency::fromInt(i % 7 + 1) * *Currency::parse(QStringLiteral("12.5")))}});
        tx.commit();
    }
};

// Function-local static: the database is built on the first call and then shared by every
// benchmark in the process.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Loads the bill's lines into detail. A list uses the same data set as master and sets sameRows. A
// bill gets a one-row master built by hand.
std::shared_ptr<ReportData> readBill(const QString& code, bool list)
{
    auto d = std::make_shared<ReportData>();
    d->detail = bills::loadBillLines(*fixture().m_db, bills::billKind(btCKJH), code);
    if (list) {
        d->master = d->detail;
        d->sameRows = true;
    } else {
        // The header's twelve columns get fixed values. BillMoney is Currency 1 and NotGetMoney a
        // default Currency; neither is computed from the lines.
        d->master = DataSet::withColumns({QStringLiteral("BillCode"), QStringLiteral("dDate"), QStringLiteral("TheUnit"), QStringLiteral("CKName"),
                                          QStringLiteral("UnitMan"), QStringLiteral("UnitPhone"), QStringLiteral("JhMan"), QStringLiteral("JhNote"),
                                          QStringLiteral("OperMan"), QStringLiteral("SHMan"), QStringLiteral("BillMoney"), QStringLiteral("NotGetMoney")});
        d->master.addRow({code, QDate(2024, 3, 9).startOfDay(), QStringLiteral("华南五金"), QStringLiteral("一号仓库"), QStringLiteral("李"),
                          QStringLiteral("138"), QStringLiteral("张"), QString(), QStringLiteral("王"), QString(), number(Currency::fromInt(1)), number(Currency())});
    }
    d->variables = standardVariables({QStringLiteral("柯维塔商贸有限公司"), {}, {}, {}, {}, {}}, {});
    // These named formats are the ones listTemplate's quantity, price and money cells name.
    d->namedFormats = {{QStringLiteral("MoneySet"), QStringLiteral("0.00")}, {QStringLiteral("PriceSet"), QStringLiteral("0.00")},
                       {QStringLiteral("CountSet"), QStringLiteral("0.")}};
    return d;
}

// A plain A4 list: titles repeated on every page, one line per row, totals at the end.
ReportTemplate listTemplate()
{
    ReportTemplate t;
    t.name = QStringLiteral("采购进货明细");
    // Every object is an 8-point text box of height 5, placed at y 0 of its band with all borders
    // drawn; fmt is empty unless a named format is given.
    auto cell = [](double x, double w, const QString& s, bool bold = false, const QString& fmt = {}) {
        ReportObject o;
        o.rect = QRectF(x, 0, w, 5);
        o.text = s;
        o.fontSize = 8;
        o.bold = bold;
        o.borders = BorderAll;
        o.format = fmt;
        return o;
    };
    t.addBand(BandType::Title, 10).objects << cell(0, 190, QStringLiteral("[CompanyName] 采购进货明细"), true);
    // The widths sum to 190, the width of the title and summary cells: 12+22+52+24+20+25+35.
    const QList<std::tuple<QString, double, QString>> cols = {{QStringLiteral("序号"), 12, {}}, {QStringLiteral("商品编码"), 22, {}},
                                                              {QStringLiteral("商品名称"), 52, {}}, {QStringLiteral("规格型号"), 24, {}},
                                                              {QStringLiteral("数量"), 20, QStringLiteral("CountSet")}, {QStringLiteral("单价"), 25, QStringLiteral("PriceSet")},
                                                              {QStringLiteral("金额"), 35, QStringLiteral("MoneySet")}};
    ReportBand& head = t.addBand(BandType::PageHeader, 5);
    double x = 0;
    // x accumulates the widths so the headers sit side by side at 0, 12, 34, 86, 110, 130 and 155.
    for (const auto& [title, w, fmt] : cols) {
        head.objects << cell(x, w, title, true);
        x += w;
    }
    ReportBand& detail = t.addBand(BandType::Detail, 5);
    // x is reset so that each detail cell lies under its header with the same width.
    x = 0;
    for (const auto& [title, w, fmt] : cols) {
        detail.objects << cell(x, w, QStringLiteral("[从表.%1]").arg(title), false, fmt);
        x += w;
    }
    t.addBand(BandType::Summary, 5).objects << cell(0, 190, QStringLiteral("合计 [Sum(从表.金额)]  [SmallToBig(Sum(从表.金额))]"), true);
    t.addBand(BandType::PageFooter, 5).objects << cell(150, 40, QStringLiteral("第 [Page] / [TotalPages] 页"));
    return t;
}

void BM_ReadRows(benchmark::State& state)
{
    // Any argument other than 1000 selects the 10,000-line bill; the benchmark is registered with
    // 1000 and 10000.
    const QString code = state.range(0) == 1000 ? kBill : kList;
    // rowCount goes through DoNotOptimize so the loaded data set counts as used.
    for (auto _ : state) benchmark::DoNotOptimize(bills::loadBillLines(*fixture().m_db, bills::billKind(btCKJH), code).rowCount());
}

// Each iteration reads the rows again, prepares the report and renders only the first page (index
// 0). The pages counter keeps the page count of the last iteration.
void firstPage(benchmark::State& state, const ReportTemplate& tpl, const QString& code, bool list)
{
    for (auto _ : state) {
        PreparedReport r(tpl, readBill(code, list));
        const QImage img = renderPageImage(r, 0, 96);
        benchmark::DoNotOptimize(img.width());
        state.counters["pages"] = r.pageCount();
    }
}

// The directory is made once, outside the timed loop, and every iteration writes over the same
// out.pdf in it.
void wholePdf(benchmark::State& state, const ReportTemplate& tpl, const QString& code, bool list)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        PreparedReport r(tpl, readBill(code, list));
        writePdf(r, dir.filePath(QStringLiteral("out.pdf")));
        state.counters["pages"] = r.pageCount();
    }
}

// Bills print with the default purchase template and a separate header row. Lists print with
// listTemplate, where master and detail are the same rows.
void BM_BillFirstPage(benchmark::State& s) { firstPage(s, defaultBillTemplate(QStringLiteral("采购进货")), kBill, false); }
void BM_BillWholePdf(benchmark::State& s) { wholePdf(s, defaultBillTemplate(QStringLiteral("采购进货")), kBill, false); }
void BM_ListFirstPage(benchmark::State& s) { firstPage(s, listTemplate(), kList, true); }
void BM_ListWholePdf(benchmark::State& s) { wholePdf(s, listTemplate(), kList, true); }

BENCHMARK(BM_ReadRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BillFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BillWholePdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFirstPage)->Unit(benchmark::kMillisecond);
// Iterations(3) fixes the 10,000-row PDF run at three iterations instead of letting the library
// choose the count.
BENCHMARK(BM_ListWholePdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) { return kv::bench::runGuiBenchmarks(argc, argv); }
