/*
 * Checks SqlTableModel against the 500-row grid table: pages read on demand with a bounded page
 * cache, no statement left open between pages, display formats, sorting and filtering done in the
 * database, exact sums, streaming in the shown order, and keeping shown rows when a query fails.
 * Each test sets columns, page size, cache limit, filter and formats around open. It then reads
 * through index(), record(), sums() or forEachRow(). codes() calls fetchAll first so its lists
 * cover every row.
 */
#include "DbFixture.h"
#include "GridTestTable.h"

#include "grid/SqlTableModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <algorithm>

using namespace kv;
using grid::SqlTableModel;

namespace {

class SqlTableModelTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        test::createGridTable(db(), kRows);
    }

    // Every row as the model shows it, reading all pages.
    static QStringList codes(SqlTableModel& m)
    {
        m.fetchAll();
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r) out << m.index(r, 0).data().toString();
        return out;
    }

    static constexpr int kRows = 500;
};

TEST_P(SqlTableModelTest, ReadsPagesOnDemandAndKeepsOnlyAFewInMemory)
{
    // Runs once paging by the key column and once by offset; both must give the same rows.
    for (bool withKey : {true, false}) {
        SCOPED_TRACE(withKey ? "paged by key" : "paged by offset");
        SqlTableModel m(db());
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
        m.setColumns(test::gridTableColumns());
        m.setPageSize(40);
        // With 40-row pages, 500 rows take 13 pages, yet at most 3 may be held in memory.
        m.setCacheLimit(3);
        m.open(test::gridTableQuery(withKey));
        EXPECT_EQ(m.rowCount(), 40);
        EXPECT_TRUE(m.canFetchMore());
        m.fetchMore();
        EXPECT_EQ(m.rowCount(), 80);
        m.fetchAll();
        EXPECT_EQ(m.rowCount(), kRows);
        EXPECT_FALSE(m.canFetchMore());
        EXPECT_LE(m.cachedPages(), 3);
        // Pages dropped from memory are read again, by key or offset, with the same rows.
        for (int r : {0, 499, 41, 250, 0, 123}) {
            // Row r shows S plus r + 1 in five digits, so row 499 shows S00500 and has ID 500.
            EXPECT_EQ(m.index(r, 0).data().toString(), QStringLiteral("S%1").arg(r + 1, 5, 10, QLatin1Char('0')));
            EXPECT_EQ(m.record(r).integer("ID"), r + 1);
        }
        EXPECT_LE(m.cachedPages(), 3);
    }
}

// A page is read through a statement the connection keeps; once shown, nothing of it is
// open: another connection's write is seen by the next page, and this connection writes
// after it without a stale snapshot.
TEST_P(SqlTableModelTest, APageReadLeavesNoStatementOpen)
{
    auto other = test::openSameDatabase(db());
    // Round 0 adds ID 501 and round 1 adds ID 502, so the expected count rises by one each round.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        SqlTableModel m(db());
        m.setColumns(test::gridTableColumns());
        m.setPageSize(40);
        m.open(test::gridTableQuery(true));
        ASSERT_EQ(m.rowCount(), 40);
        const int id = kRows + 1 + round;
        // The insert comes from a second connection while this model has its first page shown.
        other->exec(QStringLiteral("INSERT INTO GridT (ID, Code) VALUES (:id, :code)"), {{"id", id}, {"code", QStringLiteral("A%1").arg(id)}});
        // This connection's update must reach exactly the row just inserted by the other one.
        EXPECT_EQ(db().exec(QStringLiteral("UPDATE GridT SET Name = 'x' WHERE ID = :id"), {{"id", id}}), 1);
        // Reopening must see the other connection's row, giving 501 and then 502 rows.
        m.open(test::gridTableQuery(true));
        m.fetchAll();
        EXPECT_EQ(m.rowCount(), id);
    }
}

TEST_P(SqlTableModelTest, ShowsValuesInTheirFloatSetFormats)
{
    SqlTableModel m(db());
    m.setColumns(test::gridTableColumns());
    grid::DisplayFormats f;
    f.price = "0.000";
    f.count = "0.";
    f.money = "#,##0.00";
    m.setFormats(f);
    m.open(test::gridTableQuery());
    // Row 3 (ID 3): Qty 1.5, Price 3.7035, Amount 0.3003; row 11 has no name.
    EXPECT_EQ(m.index(2, 2).data().toString(), "2");
    EXPECT_EQ(m.index(2, 3).data().toString(), "3.704");
    EXPECT_EQ(m.index(2, 4).data().toString(), "0.30");
    EXPECT_EQ(m.index(10, 1).data().toString(), "");
    // Only the horizontal alignment bit is checked.
    EXPECT_EQ(m.index(2, 4).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "商品名称");
    // The caption lookup ignores surrounding spaces.
    EXPECT_EQ(m.columnOfCaption(" 金额 "), 4);
}

TEST_P(SqlTableModelTest, SortsOnTheDatabaseAcrossPagesWithTiesAndNulls)
{
    // Names repeat and are sometimes NULL, so the key decides ties on every page boundary.
    struct Case { int column; Qt::SortOrder order; };
    const QList<Case> cases = {{1, Qt::AscendingOrder}, {1, Qt::DescendingOrder}, {4, Qt::DescendingOrder},
                               {2, Qt::AscendingOrder}, {0, Qt::DescendingOrder}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " order " << int(c.order));
        SqlTableModel m(db());
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
        m.setColumns(test::gridTableColumns());
        // 17-row pages and a two-page cache force many page boundaries and re-reads over 500 rows.
        m.setPageSize(17);
        m.setCacheLimit(2);
        m.open(test::gridTableQuery());
        m.sort(c.column, c.order);
        EXPECT_EQ(m.sortColumn(), c.column);

        // The expected order: the column's value (NULLs last ascending, first descending),
        // then the ID in the same direction.
        const QString field = test::gridTableColumns()[c.column].field;
        // The expected order is computed in memory from every row, independently of the model.
        QList<db::Row> all = db().rows("SELECT * FROM GridT");
        const bool numeric = grid::isNumeric(test::gridTableColumns()[c.column].kind);
        auto less = [&](const db::Row& a, const db::Row& b) {
            const bool an = a.isNull(field), bn = b.isNull(field);
            // When only one side is NULL, ascending puts the NULL after and descending puts it
            // before.
            if (an != bn) return c.order == Qt::AscendingOrder ? bn : an;
            if (!an) {
                // Numeric columns compare as Currency and text columns by QString::compare.
                const int cmp = numeric ? (a.money(field) < b.money(field) ? -1 : a.money(field) > b.money(field) ? 1 : 0)
                                        : QString::compare(a.text(field), b.text(field));
                if (cmp != 0) return c.order == Qt::AscendingOrder ? cmp < 0 : cmp > 0;
            }
            // Equal values fall back to ID in the sort's own direction, giving a total order.
            return c.order == Qt::AscendingOrder ? a.integer("ID") < b.integer("ID") : a.integer("ID") > b.integer("ID");
        };
        std::sort(all.begin(), all.end(), less);
        QStringList expected;
        for (const db::Row& r : all) expected << r.text("Code");
        EXPECT_EQ(codes(m), expected);
        // Reading a dropped page again gives the same rows in the sorted order.
        EXPECT_EQ(m.index(20, 0).data().toString(), expected[20]);
    }
}

TEST_P(SqlTableModelTest, FiltersWithBoundValuesAndKeepsTheSort)
{
    SqlTableModel m(db());
    m.setColumns(test::gridTableColumns());
    m.open(test::gridTableQuery());
    m.sort(0, Qt::DescendingOrder);
    // reloaded must fire once per setFilter call.
    QSignalSpy reloaded(&m, &SqlTableModel::reloaded);
    m.setFilter({"Name = :sName", {{"sName", "商品3"}}});
    EXPECT_EQ(reloaded.count(), 1);
    const QStringList got = codes(m);
    ASSERT_FALSE(got.isEmpty());
    // The descending sort on code survives the filter, so S00500, the highest ID named 商品3, comes
    // first.
    EXPECT_EQ(got.first(), "S00500");
    for (int r = 0; r < m.rowCount(); ++r) EXPECT_EQ(m.index(r, 1).data().toString(), "商品3");
    // A value that looks like SQL is just a value.
    m.setFilter({"Name = :sName", {{"sName", "x' OR '1'='1"}}});
    // No row has that literal name, so nothing is found.
    EXPECT_EQ(m.rowCount(), 0);
}

TEST_P(SqlTableModelTest, SumsEveryRowExactlyByOneAggregate)
{
    SqlTableModel m(db());
    m.setColumns(test::gridTableColumns());
    m.setPageSize(10);
    m.open(test::gridTableQuery());
    Currency qty, price, amount;
    for (const db::Row& r : db().rows("SELECT Qty, Price, Amount FROM GridT")) {
        qty += r.money("Qty");
        price += r.money("Price");
        amount += r.money("Amount");
    }
    // The expected sums come from reading every row directly, though the model has only read its
    // first 10-row page.
    const auto sums = m.sums({2, 3, 4});
    EXPECT_EQ(sums.value(2), qty);
    EXPECT_EQ(sums.value(3), price);
    EXPECT_EQ(sums.value(4), amount);
    // Row 3's Amount 0.3003 is raw 3003 = 1001 × 3, so raw units are ten-thousandths. The total is
    // 1001 × (1 + … + 500) = 1001 × 125250.
    EXPECT_EQ(amount, Currency::fromRaw(1001LL * kRows * (kRows + 1) / 2));

    m.setFilter({"ID <= :n", {{"n", 3}}});
    // IDs 1 to 3 give 1001 × 6 = 6006 raw, which is 0.6006.
    EXPECT_EQ(m.sums({4}).value(4), Currency::fromRaw(1001 * 6));
    m.setFilter({"ID < 0", {}});
    // With no rows, the sum is a default Currency, not a null.
    EXPECT_EQ(m.sums({4}).value(4), Currency());
}

TEST_P(SqlTableModelTest, StreamsEveryRowInTheShownOrder)
{
    SqlTableModel m(db());
    m.setColumns(test::gridTableColumns());
    m.open(test::gridTableQuery());
    m.sort(1, Qt::AscendingOrder);
    const QStringList shown = codes(m);
    QStringList streamed;
    m.forEachRow([&](const db::Row& r) { streamed << r.text("Code"); return true; });
    EXPECT_EQ(streamed, shown);
    int seen = 0;
    // Returning false stops the walk: ++seen < 3 is false on the third row, so exactly three rows
    // are visited.
    m.forEachRow([&](const db::Row&) { return ++seen < 3; });
    EXPECT_EQ(seen, 3);
}

TEST_P(SqlTableModelTest, AFailingQueryLeavesTheRowsShown)
{
    SqlTableModel m(db());
    m.setColumns(test::gridTableColumns());
    m.open(test::gridTableQuery());
    // A failed open or setFilter throws DbError and keeps the previously shown rows.
    EXPECT_THROW(m.open({"SELECT * FROM NoSuchTable", {}, "ID"}), db::DbError);
    EXPECT_THROW(m.setFilter({"NoSuchColumn = 1", {}}), db::DbError);
    // The 128 rows of the earlier successful open are still shown after both failures.
    EXPECT_EQ(m.rowCount(), 128);
    EXPECT_EQ(m.index(0, 0).data().toString(), "S00001");
    // A column the query does not return is a mistake of the window, reported at once.
    SqlTableModel bad(db());
    bad.setColumns({{"Missing", "缺少", grid::ColumnKind::Text}});
    EXPECT_THROW(bad.open(test::gridTableQuery()), db::DbError);
    // The failed open leaves the model closed.
    EXPECT_FALSE(bad.isOpen());
}

TEST_P(SqlTableModelTest, WithoutColumnsShowsEveryField)
{
    SqlTableModel m(db());
    m.open({"SELECT Code, Amount FROM GridT WHERE ID <= :n", {{"n", 2}}, "Code"});
    ASSERT_EQ(m.columnCount(), 2);
    // The header is lowered before comparing, so only the name is checked, not its case.
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString().toLower(), "code");
    EXPECT_EQ(m.rowCount(), 2);
    // Both rows fit in the first page, so nothing is left to fetch.
    EXPECT_FALSE(m.canFetchMore());
}

INSTANTIATE_ON_BOTH_ENGINES(SqlTableModelTest);

} // namespace
