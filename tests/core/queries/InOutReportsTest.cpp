/*
 * Tests the stock in and out reports against one single-line bill per movement kind. SetUp writes
 * two goods, three stock rows and the bills of kMoves. The detail report must list every movement
 * signed by its direction, and the summary must group by warehouse and goods with the same net
 * change and the current stock. The summary's footer must equal the sum of its rows whether the
 * result is paged, narrowed or sorted. A statement observer on the database shows that the
 * grouping statement runs once for each whole read.
 */
#include "DbFixture.h"

#include "grid/SqlTableModel.h"
#include "queries/InOutReports.h"
#include "queries/ListReports.h"

using namespace kv;
using namespace kv::queries;

namespace {

// One line of every movement kind, signed as it moves stock; a transfer of 5 from
// warehouse 1 to 2; a stocktaking loss of 3; an unaudited purchase; goods S1 renamed on a
// later bill; goods S3 moved without a stock row.
struct Move {
    const char* table;
    const char* bill;
    const char* date;
    bool audited;
    int ck;          // the transfer's source; its target is 3 − ck
    const char* goods;
    const char* name;
    const char* qty;
    const char* money;
};
const Move kMoves[] = {
    {"CKJH", "1", "2026-12-01 08:00:00", true, 1, "S1", "钢笔", "10", "50"},
    {"CKJH", "2", "2026-12-02 08:00:00", false, 1, "S1", "钢笔", "99", "99"},
    {"CKTH", "3", "2026-12-03 08:00:00", true, 1, "S1", "钢笔", "1", "5"},
    {"SXCH", "4", "2026-12-04 08:00:00", true, 1, "S1", "钢笔(新)", "2.5", "20"},
    {"SXTH", "5", "2026-12-05 08:00:00", true, 1, "S1", "钢笔(新)", "0.5", "4"},
    {"SPRK", "6", "2026-12-06 08:00:00", true, 2, "S3", "墨水", "7", "14"},
    {"SPCK", "7", "2026-12-07 08:00:00", true, 2, "S3", "墨水", "2", "4"},
    {"CKDB", "8", "2026-12-08 08:00:00", true, 1, "S1", "钢笔", "5", "25"},
    {"KCPD", "9", "2026-12-31 23:00:00", true, 1, "S1", "钢笔", "-3", "0"},
};
// Purchase returns, sales and stock-outs reduce stock, and every other kind counts positive; the
// stocktaking quantity is already negative, and transfers are signed separately by the test.
int signOf(const QString& t) { return (t == "CKTH" || t == "SXCH" || t == "SPCK") ? -1 : 1; }

class InOutReportsTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The goods record holds the later name, so the summary shows that name even for lines
        // written under the old one.
        db().exec("INSERT INTO ZlSpInfo (SpCode, SpName, SpKg) VALUES ('S1', '钢笔(新)', '0.5mm')");
        db().exec("INSERT INTO ZlSpInfo (SpCode, SpName) VALUES ('S3', '墨水')");
        // S3 lies in warehouse 1 too, but never moved there.
        db().exec("INSERT INTO StockInfo (StockID, SpCode, SpCount) VALUES (1, 'S1', 4), (2, 'S1', 5), (1, 'S3', 100)");
        for (const Move& m : kMoves) {
            const QString t = m.table, code = t + '.' + m.bill;
            // The source and target warehouses are bound for every kind, but only the transfer
            // insert uses the target.
            const db::Params p{{"c", code}, {"d", QDateTime::fromString(m.date, "yyyy-MM-dd HH:mm:ss")}, {"s", m.audited}, {"k", m.ck}, {"i", 3 - m.ck}};
            if (t == "CKDB") db().exec("INSERT INTO CKDB (BillCode, dDate, IsSH, OutCK, InCK) VALUES (:c, :d, :s, :k, :i)", p);
            else db().exec(QStringLiteral("INSERT INTO %1 (BillCode, dDate, IsSH, CKid) VALUES (:c, :d, :s, :k)").arg(t),
                           {{"c", p["c"]}, {"d", p["d"]}, {"s", p["s"]}, {"k", p["k"]}});
            const db::Params l{{"c", code}, {"g", m.goods}, {"n", QString::fromUtf8(m.name)}, {"q", m.qty}, {"m", m.money}};
            // The stocktaking line table has no money column, so its money is not written.
            if (t == "KCPD") db().exec("INSERT INTO KCPD_2 (BillCode, SH, SpCode, SpName, SpQty) VALUES (:c, 1, :g, :n, :q)",
                                       {{"c", l["c"]}, {"g", l["g"]}, {"n", l["n"]}, {"q", l["q"]}});
            else db().exec(QStringLiteral("INSERT INTO %1_2 (BillCode, SH, SpCode, SpName, SpQty, SpMoney) VALUES (:c, 1, :g, :n, :q, :m)").arg(t), l);
        }
    }
    QList<db::Row> rows(const QueryDescriptor& d, const Conditions& c)
    {
        grid::SqlTableModel m(db());
        m.setColumns(d.columns);
        m.setFilter(c.filter());
        m.open(c.listQuery(d));
        QList<db::Row> out;
        // Returning true keeps the stream going to the last row.
        m.forEachRow([&](const db::Row& r) { out << r; return true; });
        return out;
    }
    // Reads a value as a Count-kind Currency, so quantities compare as numbers rather than as
    // text.
    static Currency cur(const QVariant& v) { return grid::typedValue(v, grid::ColumnKind::Count).value<Currency>(); }
};

TEST_P(InOutReportsTest, DetailSignsEveryMovementAndItsSumIsTheSummarysNetChange)
{
    for (const AuditChoice audit : {AuditChoice::Audited, AuditChoice::NotAudited, AuditChoice::All}) {
        ReportFilter f{QDate(2026, 12, 1), QDate(2026, 12, 31), audit, {}};
        QMap<QString, Currency> want;
        for (const Move& m : kMoves) {
            if (audit != AuditChoice::All && m.audited != (audit == AuditChoice::Audited)) continue;
            const Currency q = *Currency::parse(m.qty);
            if (QLatin1String(m.table) == QLatin1String("CKDB")) {
                // A transfer takes its quantity from the source and adds it at the target: 5
                // leaves 1/S1 and 5 arrives at 2/S1.
                want[QStringLiteral("%1/%2").arg(m.ck).arg(m.goods)] += q * int64_t(-1);
                want[QStringLiteral("%1/%2").arg(3 - m.ck).arg(m.goods)] += q;
            } else {
                // Worked for Audited at 1/S1: 10 − 1 − 2.5 + 0.5 − 5 − 3 gives −1; with All, the
                // unaudited purchase of 99 makes it 98.
                want[QStringLiteral("%1/%2").arg(m.ck).arg(m.goods)] += q * int64_t(signOf(m.table));
            }
        }
        QMap<QString, Currency> got;
        for (const db::Row& r : rows(inOutDetail(), inOutDetailConditions(f))) got[r.text("CKID") + '/' + r.text("SpCode")] += cur(r.value("Moved"));
        EXPECT_EQ(got, want) << int(audit);
        // The summary is compared only for Audited, the one case its net change is checked
        // against.
        if (audit != AuditChoice::Audited) continue;
        // The audited movements of the summary add up to the same net change.
        QMap<QString, Currency> net;
        for (const db::Row& r : rows(inOutSum(), inOutSumConditions(f))) net[r.text("CKID") + '/' + r.text("SpCode")] = cur(r.value("NetQty"));
        EXPECT_EQ(net, want);
    }
    // Warehouse 2 with goods S1 holds only the incoming side of the transfer, so exactly one row
    // is expected.
    ReportFilter one{QDate(2026, 12, 1), QDate(2026, 12, 31), AuditChoice::All, {{Box::Warehouse, "2)分仓"}, {Box::GoodsCode, "S1"}}};
    const auto transferIn = rows(inOutDetail(), inOutDetailConditions(one));
    ASSERT_EQ(transferIn.size(), 1);
    EXPECT_EQ(transferIn[0].text("BillKind"), QStringLiteral("仓库调拨单"));
    EXPECT_EQ(cur(transferIn[0].value("Moved")).toString(), "5");
}

TEST_P(InOutReportsTest, SummaryIsOneRowPerWarehouseAndGoodsCodeWithItsCurrentStock)
{
    ReportFilter f{QDate(2026, 12, 1), QDate(2026, 12, 31), AuditChoice::Audited, {}};
    QStringList got;
    for (const db::Row& r : rows(inOutSum(), inOutSumConditions(f)))
        got << QStringLiteral("%1/%2/%3 入%4 出%5 盘%6 调入%7 调出%8 销%9 现%10")
                   .arg(r.text("CKID"), r.text("SpCode"), r.text("SpName"), cur(r.value("InQty")).toString(), cur(r.value("OutQty")).toString(),
                        cur(r.value("PDQty")).toString(), cur(r.value("DIQty")).toString(), cur(r.value("DOQty")).toString())
                   .arg(cur(r.value("SXQty")).toString(), cur(r.value("NowQty")).toString());
    // The renamed goods stay one row under their record's name; S3 has no stock row.
    EXPECT_EQ(got, QStringList({"1/S1/钢笔(新) 入7.5 出8.5 盘-3 调入0 调出5 销2.5 现4", "2/S1/钢笔(新) 入5 出0 盘0 调入5 调出0 销0 现5",
                                "2/S3/墨水 入7 出2 盘0 调入0 调出0 销0 现0"}));
    // Money of the summary: in 50 + 4 (no unaudited 99), out 5 + 20 + 25.
    const auto first = rows(inOutSum(), inOutSumConditions(f)).front();
    EXPECT_EQ(grid::typedValue(first.value("InMoney"), grid::ColumnKind::Money).value<Currency>().toString(), "54");
    EXPECT_EQ(grid::typedValue(first.value("OutMoney"), grid::ColumnKind::Money).value<Currency>().toString(), "50");
    // The goods name box matches the record's current name, and warehouse 1 narrows the result to
    // the single row 1/S1.
    f.boxes = {{Box::GoodsName, "钢笔(新)"}, {Box::Warehouse, "1)总仓"}};
    EXPECT_EQ(rows(inOutSum(), inOutSumConditions(f)).size(), 1);
}

// The footer adds up the shown rows whether it reads them or, with nothing narrowing the
// result, totals the movements by kind without the groups.
TEST_P(InOutReportsTest, SummaryFooterIsTheSumOfItsRows)
{
    const QList<QMap<Box, QString>> narrowings = {{}, {{Box::GoodsCode, "S1"}}, {{Box::Warehouse, "2)分仓"}}};
    for (const auto& boxes : narrowings) {
        const ReportFilter f{QDate(2026, 12, 1), QDate(2026, 12, 31), AuditChoice::Audited, boxes};
        const Conditions c = inOutSumConditions(f);
        QMap<QString, Currency> want;
        for (const db::Row& r : rows(inOutSum(), c))
            for (const QString& field : inOutSum().footer) want[field] += cur(r.value(field));
        grid::SqlTableModel m(db());
        m.setColumns(inOutSum().columns);
        m.setFilter(c.filter());
        m.open(c.listQuery(inOutSum()));
        QList<int> columns;
        for (const QString& field : inOutSum().footer) columns << m.columnOf(field);
        const QHash<int, Currency> sums = m.sums(columns);
        QMap<QString, Currency> got;
        for (const QString& field : inOutSum().footer) got[field] = sums.value(m.columnOf(field));
        EXPECT_EQ(got, want) << boxes.size();
    }
    // Nothing narrowed: every kind and today's stock of what moved (4 + 5, not S3's 100).
    grid::SqlTableModel m(db());
    // No filter is set on the model here, so the footer takes the path that totals the movements
    // without the groups.
    const Conditions all = inOutSumConditions({QDate(2026, 12, 1), QDate(2026, 12, 31), AuditChoice::Audited, {}});
    m.setColumns(inOutSum().columns);
    m.open(all.listQuery(inOutSum()));
    const auto sums = m.sums({m.columnOf("NowQty"), m.columnOf("InMoney"), m.columnOf("PDQty")});
    EXPECT_EQ(sums.value(m.columnOf("NowQty")).toString(), "9");
    EXPECT_EQ(sums.value(m.columnOf("InMoney")).toString(), "93"); // 50 + 4 + 14 + the transfer's 25
    EXPECT_EQ(sums.value(m.columnOf("PDQty")).toString(), "-3");
}

// A window's first screen reads its page alone. However the whole summary is read after
// it (scrolled to its end, streamed, counted, printed, its footer added up), its grouping
// statement runs once more, one page or many; read for a listing from the start, once.
TEST_P(InOutReportsTest, EveryReadOfTheSummaryRunsItsStatementOnce)
{
    const Conditions c = inOutSumConditions({QDate(2026, 12, 1), QDate(2026, 12, 31), AuditChoice::Audited, {}});
    for (const bool everything : {false, true}) {
        SCOPED_TRACE(everything ? "read for a listing" : "opened in a window");
        grid::SqlTableModel m(db());
        // A page of one row means the first screen reads one row and the later reads must go back
        // to the database.
        m.setPageSize(1);
        m.setColumns(inOutSum().columns);
        // When set, the whole result is read on open, as a listing does.
        m.setReadsEverything(everything);
        QStringList statements;
        // Every statement the database runs from here on is recorded until the observer is
        // cleared.
        db().setStatementObserver([&](const QString& sql) { statements << sql; });
        m.open(c.listQuery(inOutSum()));
        EXPECT_EQ(m.rowCount(), everything ? 3 : 1);
        m.fetchAll();
        EXPECT_EQ(m.rowCount(), 3);
        EXPECT_EQ(m.record(2).text("SpCode"), "S3");
        QStringList streamed;
        m.forEachRow([&](const db::Row& r) { streamed << r.text("CKID") + '/' + r.text("SpCode"); return true; });
        EXPECT_EQ(streamed, QStringList({"1/S1", "2/S1", "2/S3"}));
        EXPECT_EQ(m.resultCount(), 3);
        const QList<db::Row> tail = m.readRows(1, 2);
        ASSERT_EQ(tail.size(), 2);
        EXPECT_EQ(tail[1].text("SpCode"), "S3");
        EXPECT_EQ(m.sums({m.columnOf("NowQty")}).value(m.columnOf("NowQty")).toString(), "9");
        const reports::DataSet printed = modelRows(m);
        ASSERT_EQ(printed.rowCount(), 3);
        EXPECT_EQ(printed.value(2, printed.columnIndex("SpCode")).toString(), "S3");
        EXPECT_EQ(printed.columnSum(printed.columnIndex("NowQty"))->toString(), "9");
        db().setStatementObserver({});
        // Opened in a window, the page statement and one whole read run; read for a listing, only
        // the single read runs.
        EXPECT_EQ(statements.size(), everything ? 1 : 2) << statements.join('\n').toStdString();
    }
}

// Shown a page at a time, the summary's footer still totals every row, narrowed or not,
// in the query's order or sorted by a column; printing the first screen prints them all.
TEST_P(InOutReportsTest, FooterOfTheFirstScreenTotalsEveryRow)
{
    // Expected NowQty totals: 9 unnarrowed, from S1's 4 and 5, and 5 in warehouse 2, where S3 has
    // no stock row.
    const QList<std::pair<QMap<Box, QString>, QString>> cases = {{{}, "9"}, {{{Box::Warehouse, "2)分仓"}}, "5"}};
    for (const auto& [boxes, nowQty] : cases) {
        SCOPED_TRACE(nowQty.toStdString());
        const Conditions c = inOutSumConditions({QDate(2026, 12, 1), QDate(2026, 12, 31), AuditChoice::Audited, boxes});
        grid::SqlTableModel m(db());
        m.setPageSize(1);
        m.setColumns(inOutSum().columns);
        m.setFilter(c.filter());
        m.open(c.listQuery(inOutSum()));
        ASSERT_EQ(m.rowCount(), 1);
        const int now = m.columnOf("NowQty");
        EXPECT_EQ(m.sums({now}).value(now).toString(), nowQty);
        // Sorting by NowQty in descending order puts 2/S1 with 5 first.
        m.sort(now, Qt::DescendingOrder);
        ASSERT_EQ(m.rowCount(), 1);
        EXPECT_EQ(m.record(0).text("CKID") + '/' + m.record(0).text("SpCode"), "2/S1");
        EXPECT_EQ(m.sums({now}).value(now).toString(), nowQty);
        const reports::DataSet printed = modelRows(m);
        // Printing reads every row, not just the first page: 3 unnarrowed and 2 in warehouse 2.
        EXPECT_EQ(printed.rowCount(), boxes.isEmpty() ? 3 : 2);
        EXPECT_EQ(printed.columnSum(printed.columnIndex("NowQty"))->toString(), nowQty);
    }
}

INSTANTIATE_ON_BOTH_ENGINES(InOutReportsTest);

} // namespace
