/*
 * Checks the stock view query and its conditions against a small set of rows: the rows each filter
 * finds, exact cost price and value figures, footer sums, figures beyond the numeric range, stable
 * sorting across pages, a half-open period filter, the stock warning list and row colouring. Each
 * parameterised test starts from the two warehouses, goods and stock rows that SetUp writes. It
 * reads them through a SqlTableModel opened on the descriptor's list query. It then compares
 * warehouse-tagged codes or formatted Currency strings with expected lists, which also fix the
 * order rows are read in.
 */
#include "DbFixture.h"

#include "grid/SqlTableModel.h"
#include "grid/QueryDescriptor.h"
#include "warehouse/StockListing.h"
#include "warehouse/StockView.h"

#include <QRegularExpression>

using namespace kv;

namespace {

// Two warehouses, goods in a class tree 1 ← 2 ← 3 and 4 apart, stock rows with awkward
// cost prices, a row of goods that no longer exist.
class QueryDescriptorTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // Stops here on a skipped engine or after a fatal failure, so no rows are inserted in
        // either case.
        if (IsSkipped() || HasFatalFailure()) return;
        auto& d = db();
        d.exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓')");
        d.exec("INSERT INTO ZlCKInfo (CKName) VALUES ('分仓')");
        // The ids are read back by name rather than assumed, so the tests hold whatever ids the
        // engine assigns.
        m_main = d.scalar("SELECT ID FROM ZlCKInfo WHERE CKName='总仓'").toInt();
        m_branch = d.scalar("SELECT ID FROM ZlCKInfo WHERE CKName='分仓'").toInt();
        struct G { const char* code; const char* name; int cls; const char* low; const char* hi; };
        // SpLow and SpHi are the lower and upper stock limits used by the warning test, and "0"
        // means no limit on that side. The quote and percent sign in the names are there for the
        // search cases.
        const G goods[] = {{"S00001", "O'Brien 笔", 3, "5", "0"}, {"S00002", "100% 纸", 2, "0", "10"},
                           {"S00003", "橡皮", 1, "0", "0"},       {"S00004", "尺子", 4, "2", "8"}};
        for (const G& g : goods)
            d.exec("INSERT INTO ZlSpInfo (SpCode, SpName, ClassID, SpLow, SpHi, SpPinPai) VALUES (:c, :n, :k, :l, :h, '同牌')",
                   {{"c", g.code}, {"n", QString::fromUtf8(g.name)}, {"k", g.cls}, {"l", g.low}, {"h", g.hi}});
        // SpCount, SpMoney, SpCosQty per (warehouse, goods).
        struct S { int ck; const char* code; const char* name; const char* count; const char* money; const char* cos; };
        // Cost price is SpMoney divided by SpCosQty, and value is SpCount times that rounded cost.
        // For example, 10 / 3 = 3.3333 and 3 × 3.3333 = 9.9999, not 10.
        const S stock[] = {
            {m_main, "S00001", "O'Brien 笔", "3", "10", "3"},       // cost 3.3333, value 9.9999
            {m_main, "S00002", "100% 纸", "12.5", "0.7", "7"},      // cost 0.1, value 1.25
            {m_main, "S00003", "橡皮", "0", "0", "0"},              // cost 0 without a cost quantity
            {m_branch, "S00001", "O'Brien 笔", "-1.2", "2", "3"},   // cost 0.6667, value -0.8 (rounded)
            {m_branch, "S00004", "尺子", "1", "1", "0"},            // cost 0, value 0
            {m_branch, "S09999", "已删商品", "4", "4", "4"},         // goods gone: never shown
        };
        for (const S& s : stock)
            d.exec("INSERT INTO StockInfo (StockID, SpCode, SpName, SpCount, SpMoney, SpCosQty) VALUES (:k, :c, :n, :q, :m, :cq)",
                   {{"k", s.ck}, {"c", s.code}, {"n", QString::fromUtf8(s.name)}, {"q", s.count}, {"m", s.money}, {"cq", s.cos}});
    }

    // (warehouse, code) of every row of the stock view under the conditions, in the order read.
    QStringList keys(const warehouse::StockViewFilter& f, int sortColumn = -1, Qt::SortOrder order = Qt::AscendingOrder)
    {
        grid::SqlTableModel m(db());
        m.setPageSize(2); // several pages, so paging and the order are both exercised
        m.setColumns(warehouse::stockViewQuery().columns);
        // stockViewConditions turns the filter into SQL for this connection's dialect. Setting it
        // before open means the first read already applies it.
        m.setFilter(warehouse::stockViewConditions(f, db().dialect()).filter());
        m.open(warehouse::stockViewQuery().listQuery());
        // With a page size of 2, a flawed tie-break shows up as a row repeated or skipped at a
        // page boundary.
        if (sortColumn >= 0) m.sort(sortColumn, order);
        QStringList out;
        // Visits every row in the shown order; returning true asks for the next one.
        m.forEachRow([&](const db::Row& r) {
            out << tag(r);
            return true;
        });
        return out;
    }
    // Prefixes 总/ for the main warehouse and 分/ for any other, matching the m() and b() helpers
    // used in the expected lists.
    QString tag(const db::Row& r) { return (r.integer("StockID") == m_main ? m("") : b("")) + r.text("SpCode"); }
    // Finds a field's index in the stock view's columns for sort calls. It returns -1 when the
    // field is absent, which keys() treats as no sort.
    static int column(const char* field)
    {
        const auto& cols = warehouse::stockViewQuery().columns;
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].field == QLatin1String(field)) return i;
        return -1;
    }
    static QString m(const char* s) { return QStringLiteral("总/") + QLatin1String(s); }
    static QString b(const char* s) { return QStringLiteral("分/") + QLatin1String(s); }

    int m_main = 0, m_branch = 0;
};

TEST_P(QueryDescriptorTest, ConditionsFindTheRowsWithEveryValueBound)
{
    using F = warehouse::StockViewFilter;
    struct Case { const char* what; F filter; QStringList expected; };
    const auto search = [](const char* field, const char* text, bool exact) {
        F f; f.searchField = QString::fromUtf8(field); f.searchText = QString::fromUtf8(text); f.exact = exact; return f;
    };
    // Each filter below sets one field and leaves the rest at their defaults.
    F inBranch; inBranch.warehouseId = m_branch;
    F hideZero; hideZero.hideZero = true;
    F class2; class2.classIds = QList<int>{2, 3};
    // An explicitly empty class list differs from the default: the default finds every row, the
    // empty list none.
    F noClass; noClass.classIds = QList<int>{};
    // Worked examples: hideZero drops only main S00003 with count 0 and keeps branch S00001 at
    // -1.2. Classes {2, 3} find the S00001 rows (class 3) and main S00002 (class 2), but not
    // S00003 (class 1) or S00004 (class 4).
    const Case cases[] = {
        {"everything but the row of deleted goods", F{}, {m("S00001"), m("S00002"), m("S00003"), b("S00001"), b("S00004")}},
        {"a quote in the text", search("商品名称", "o'brien", false), {m("S00001"), b("S00001")}},
        {"a percent sign is only a character", search("商品名称", "100%", false), {m("S00002")}},
        {"exact code", search("商品编码", "S00004", true), {b("S00004")}},
        {"exact does not match a part", search("商品编码", "S0000", true), {}},
        {"an injection attempt is a value", search("商品编码", "x' OR '1'='1", false), {}},
        {"one warehouse", inBranch, {b("S00001"), b("S00004")}},
        {"ShowZero hides zero, keeps negative", hideZero, {m("S00001"), m("S00002"), b("S00001"), b("S00004")}},
        {"a class and those below it", class2, {m("S00001"), m("S00002"), b("S00001")}},
        {"an empty class list finds nothing", noClass, {}},
    };
    for (const Case& c : cases) {
        const grid::Filter filter = warehouse::stockViewConditions(c.filter, db().dialect()).filter();
        // No quote but those of the server's search index text, which the program writes.
        const QString own = QString(filter.sql).remove(QRegularExpression(QStringLiteral("COALESCE\\(\\w+, ''\\)|' '")));
        EXPECT_FALSE(own.contains(QLatin1Char('\''))) << c.what << ": " << filter.sql.toStdString();
        EXPECT_EQ(keys(c.filter), c.expected) << c.what;
    }
}

TEST_P(QueryDescriptorTest, CostAndValueAndFooterSumsAreExact)
{
    grid::SqlTableModel model(db());
    const auto& d = warehouse::stockViewQuery();
    model.setColumns(d.columns);
    model.open(d.listQuery());
    // Reads every page so rowCount covers all five listed rows.
    model.fetchAll();
    QStringList cost, value;
    for (int r = 0; r < model.rowCount(); ++r) {
        cost << model.data(model.index(r, model.columnOf("CosPrice")), Qt::EditRole).value<Currency>().toString();
        value << model.data(model.index(r, model.columnOf("StockMoney")), Qt::EditRole).value<Currency>().toString();
    }
    // Main S00003 has no cost quantity and gets cost 0.
    EXPECT_EQ(cost, QStringList({"3.3333", "0.1", "0", "0.6667", "0"}));
    // Branch S00001 works out as -1.2 × 0.6667 = -0.80004, shown as -0.8.
    EXPECT_EQ(value, QStringList({"9.9999", "1.25", "0", "-0.8", "0"}));

    // The footer sums the quantity and the value, never the unit cost.
    EXPECT_EQ(d.footerCaptions(), QStringList({"库存数量", "库存金额"}));
    // Quantity sum: 3 + 12.5 + 0 − 1.2 + 1 = 15.3. Value sum: 9.9999 + 1.25 + 0 − 0.8 + 0 =
    // 10.4499, the sum of the rounded row values.
    const auto sums = model.sums({model.columnOf("SpCount"), model.columnOf("StockMoney")});
    EXPECT_EQ(sums.value(model.columnOf("SpCount")), *Currency::parse("15.3"));
    EXPECT_EQ(sums.value(model.columnOf("StockMoney")), *Currency::parse("10.4499"));
}

// A row whose value lies beyond the range hides no other: the view lists it with its
// warehouse and goods and its value empty, and so does the listing the command line prints.
TEST_P(QueryDescriptorTest, ARowBeyondTheRangeHidesNoOther)
{
    // Pushes main S00002's count and value out of range, while a cost quantity of 1 keeps its
    // price equal to its money.
    db().exec("UPDATE StockInfo SET SpCount = 90000000000, SpMoney = 90000000000, SpCosQty = 1 WHERE StockID = :k AND SpCode = 'S00002'",
              {{"k", m_main}});
    grid::SqlTableModel model(db());
    const auto& d = warehouse::stockViewQuery();
    model.setColumns(d.columns);
    model.open(d.listQuery());
    model.fetchAll();
    // Still five rows: the out-of-range row is listed, neither dropped nor raised as an error.
    ASSERT_EQ(model.rowCount(), 5);
    QStringList value;
    for (int r = 0; r < model.rowCount(); ++r) {
        const QVariant v = model.data(model.index(r, model.columnOf("StockMoney")), Qt::EditRole);
        // A null EditRole value marks the figure that could not be represented; it is shown as -.
        value << (v.isNull() ? QStringLiteral("-") : v.value<Currency>().toString());
    }
    EXPECT_EQ(value, QStringList({"9.9999", "-", "0", "-0.8", "0"}));
    // The null value is left out of the sum: 9.9999 + 0 − 0.8 + 0 = 9.1999.
    EXPECT_EQ(model.sums({model.columnOf("StockMoney")}).value(model.columnOf("StockMoney")), *Currency::parse("9.1999"));

    // The command-line listing path must likewise return all five rows with no filter, flagging
    // only the overflowing row.
    const QList<warehouse::StockListRow> rows = warehouse::stockListRows(db(), {});
    ASSERT_EQ(rows.size(), 5);
    QStringList flagged;
    for (const auto& r : rows)
        if (r.outOfRange) flagged << r.CKName + r.SpCode;
    EXPECT_EQ(flagged, QStringList{QStringLiteral("总仓S00002")});
    // The first row, main S00001, keeps its normal value beside the flagged one.
    EXPECT_EQ(rows[0].StockMoney.toString(), "9.9999");
}

// Figures are taken as stored where they lie far inside the range and checked otherwise:
// either way the cost price and the money come out as the checks have them.
TEST_P(QueryDescriptorTest, StockFiguresNearAndFarFromTheRange)
{
    struct Case { const char* count; const char* money; const char* cosQty; const char* price; const char* value; };
    // Worked examples: 10 / 0.0003 = 33333.3333 and 3 × 33333.3333 = 99999.9999. Likewise −3 / −2
    // = 1.5 and −2 × 1.5 = −3.
    const Case cases[] = {
        {"3", "1", "0.5", "2", "6"},                                  // part of a unit
        {"3", "10", "0.0003", "33333.3333", "99999.9999"},            // a tiny cost quantity
        {"-2", "-3", "-2", "1.5", "-3"},                              // a negative cost quantity
        {"20000000", "30000000", "20000000", "1.5", "30000000"},      // large, well inside
        {"1", "90000000000", "1", "90000000000", "90000000000"},      // near the range
        {"2", "90000000000", "1", "90000000000", "-"},                // money beyond it
        {"1", "200000000000", "1", "-", "-"},                         // the price beyond it
        {"0", "200000000000", "0", "0", "0"},                         // no cost quantity
    };
    // Wraps the view's select as a subquery so one stock row can be read with its derived figures
    // alone.
    const QString sql = QStringLiteral("SELECT CosPrice, StockMoney FROM (%1) q WHERE StockID = :k AND SpCode = 'S00001'")
                            .arg(warehouse::stockViewQuery().select);
    // Maps a null figure to - so the beyond-range cases compare as text.
    const auto shown = [](const QVariant& v) { return v.isNull() ? QStringLiteral("-") : Currency::fromVariant(v).toString(); };
    // In the "money beyond" case, the price 90000000000 / 1 fits but the value 2 × 90000000000
    // does not, so only StockMoney is null.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " " + c.money + " " + c.cosQty);
        // Each case overwrites the same stock row, so no case depends on an earlier one.
        db().exec("UPDATE StockInfo SET SpCount = :q, SpMoney = :m, SpCosQty = :cq WHERE StockID = :k AND SpCode = 'S00001'",
                  {{"q", c.count}, {"m", c.money}, {"cq", c.cosQty}, {"k", m_main}});
        const auto row = db().firstRow(sql, {{"k", m_main}});
        ASSERT_TRUE(row);
        EXPECT_EQ(shown(row->value("CosPrice")).toStdString(), c.price);
        EXPECT_EQ(shown(row->value("StockMoney")).toStdString(), c.value);
    }
}

TEST_P(QueryDescriptorTest, SortingIsStableAcrossPagesInBothDirections)
{
    // Every row carries the same brand, so every row ties on this column.
    const int brand = column("SpPinPai");
    // Every row has the same brand: the order is the tie-break's, whichever direction.
    const QStringList byKey = {m("S00001"), m("S00002"), m("S00003"), b("S00001"), b("S00004")};
    EXPECT_EQ(keys({}, brand, Qt::AscendingOrder), byKey);
    // Descending gives the same list as ascending, so ties keep their order when the sort
    // direction flips.
    EXPECT_EQ(keys({}, brand, Qt::DescendingOrder), byKey);
    // Counts in descending order are 12.5, 3, 1, 0, −1.2, so the negative branch row comes last.
    EXPECT_EQ(keys({}, column("SpCount"), Qt::DescendingOrder), QStringList({m("S00002"), m("S00001"), b("S00004"), m("S00003"), b("S00001")}));
}

TEST_P(QueryDescriptorTest, PeriodIsHalfOpenSoTheLastDayIsWhole)
{
    struct B { const char* code; const char* date; bool audited; };
    // One bill falls a second before the period, one at its first instant, one late on its last
    // day, and one at the first instant after it. Only the middle two lie inside the period.
    const B bills[] = {{"JH.1", "2026-11-30 23:59:59", true}, {"JH.2", "2026-12-01 00:00:00", true},
                       {"JH.3", "2026-12-31 23:30:00", false}, {"JH.4", "2027-01-01 00:00:00", true}};
    for (const B& b : bills)
        db().exec("INSERT INTO CKJH (BillCode, dDate, IsSH) VALUES (:c, :d, :s)",
                  {{"c", b.code}, {"d", QDateTime::fromString(b.date, "yyyy-MM-dd HH:mm:ss")}, {"s", b.audited}});
    // A minimal descriptor over the bill table, with BillCode as the tie-break so the result order
    // is fixed.
    queries::QueryDescriptor d;
    d.select = "SELECT BillCode, dDate, IsSH FROM CKJH";
    d.columns = {grid::textColumn("BillCode", "单据编号")};
    d.tieBreak = {"BillCode"};
    const auto codes = [&](queries::AuditChoice audit) {
        queries::Conditions c;
        // The end date counts as a whole day, up to but not including the next day's start. That
        // is why JH.3 is found and JH.4 is not.
        c.period("dDate", QDate(2026, 12, 1), QDate(2026, 12, 31)).audit("IsSH", audit);
        grid::SqlTableModel model(db());
        model.setColumns(d.columns);
        model.setFilter(c.filter());
        model.open(d.listQuery());
        QStringList out;
        model.forEachRow([&](const db::Row& r) { out << r.text("BillCode"); return true; });
        return out;
    };
    // All keeps both bills in the period, Audited only JH.2, and NotAudited only JH.3.
    EXPECT_EQ(codes(queries::AuditChoice::All), QStringList({"JH.2", "JH.3"}));
    EXPECT_EQ(codes(queries::AuditChoice::Audited), QStringList({"JH.2"}));
    EXPECT_EQ(codes(queries::AuditChoice::NotAudited), QStringList({"JH.3"}));
}

TEST_P(QueryDescriptorTest, WarningListsRowsOutsideTheLimits)
{
    grid::SqlTableModel model(db());
    model.setColumns(warehouse::stockWarningColumns());
    // The warning query is opened directly with its own columns, not through a descriptor.
    model.open(warehouse::stockWarningQuery());
    QStringList out;
    // Main S00003 has limits 0 and 0 and so is never listed.
    model.forEachRow([&](const db::Row& r) {
        out << tag(r);
        return true;
    });
    // Below 5 in both warehouses, above 10, below 2; the deleted goods have no limits.
    EXPECT_EQ(out, QStringList({m("S00001"), m("S00002"), b("S00001"), b("S00004")}));
    EXPECT_TRUE(m_tdm->IfShowStockWarning());
}

TEST(StockRowColor, LaterRulesWin)
{
    using C = warehouse::StockRowColor;
    const auto cur = [](const char* s) { return *Currency::parse(s); };
    // red is an optional threshold: a count below it is Red. blue marks a count above a nonzero
    // upper limit, and green a count below a nonzero lower limit.
    struct Case { std::optional<Currency> red; bool blue, green; const char* count; const char* low; const char* hi; C expected; };
    const Case cases[] = {
        {std::nullopt, false, false, "1", "5", "10", C::Normal},
        {cur("3"), false, false, "2", "0", "0", C::Red},
        {cur("3"), false, false, "3", "0", "0", C::Normal},
        {std::nullopt, true, false, "11", "0", "10", C::Blue},
        {std::nullopt, true, false, "11", "0", "0", C::Normal},   // no upper limit
        {std::nullopt, false, true, "1", "5", "0", C::Green},
        {cur("3"), false, true, "1", "5", "0", C::Green},          // green overrides red
        {cur("3"), false, true, "1", "0", "0", C::Red},            // no lower limit
    };
    // Take count 1 with red threshold 3 and lower limit 5: red and green both apply and green, the
    // later rule, wins. With lower limit 0, green does not apply and red stays.
    for (const Case& c : cases)
        EXPECT_EQ(warehouse::stockRowColor({c.red, c.blue, c.green}, cur(c.count), cur(c.low), cur(c.hi)), c.expected)
            << c.count << " " << c.low << " " << c.hi;
}

// Each TEST_P in this fixture runs only through this instantiation.
INSTANTIATE_ON_BOTH_ENGINES(QueryDescriptorTest);

} // namespace
