/*
 * Tests the bill-list search, from the pure helpers that turn year and month items into date
 * ranges to the SQL that billListQuery builds from a TSearchObj. The fixture tests save bills with
 * saveNewBill, run the query's SQL with its bound params on the fixture database, and compare the
 * returned bill codes in row order. The cases fix inclusive period ends, the audit-state filters,
 * like versus exact field matching, values shaped like SQL, and a field name that is refused with
 * std::invalid_argument.
 */
#include "TradeFixture.h"
#include "bills/BillPosting.h"
#include "bills/BillSearch.h"
#include "bills/BillStore.h"

using namespace kv;
using namespace kv::bills;

namespace {

TEST(BillPeriods, YearAndMonthItems)
{
    // A fixed today, so the items counted from the current year resolve against 2015.
    const QDate today(2015, 3, 12);
    // Formats a period as "begin end", or as "none" when no period comes back, so one string
    // compare checks both ends and absence.
    const auto p = [](std::optional<Period> x) {
        return x ? (x->begin.toString("yyyy-MM-dd") + " " + x->end.toString("yyyy-MM-dd")).toStdString() : std::string("none");
    };
    EXPECT_EQ(p(monthOf(today)), "2015-03-01 2015-03-31");
    // The year items split in two: 今年, 去年 and 前年 count back from today's 2015, while 上一年 and 下一年
    // step one year either side of begin's 2014.
    const QDate begin(2014, 6, 1);
    EXPECT_EQ(p(periodOfYearItem("今年", begin, today)), "2015-01-01 2015-12-31");
    EXPECT_EQ(p(periodOfYearItem("去年", begin, today)), "2014-01-01 2014-12-31");
    EXPECT_EQ(p(periodOfYearItem("前年", begin, today)), "2013-01-01 2013-12-31");
    EXPECT_EQ(p(periodOfYearItem("上一年", begin, today)), "2013-01-01 2013-12-31");
    EXPECT_EQ(p(periodOfYearItem("下一年", begin, today)), "2015-01-01 2015-12-31");
    // This item gives no period at all, so callers of periodOfYearItem must handle an empty
    // optional.
    EXPECT_EQ(p(periodOfYearItem("明年", begin, today)), "none");
    // Month items take their year from the date passed: 2016 is a leap year and gives 29 February,
    // while 2014 below gives the 28th.
    EXPECT_EQ(p(periodOfMonthItem("2月份", QDate(2016, 5, 1))), "2016-02-01 2016-02-29");
    EXPECT_EQ(p(periodOfMonthItem("2月份", begin)), "2014-02-01 2014-02-28");
    EXPECT_EQ(p(periodOfMonthItem("4月份", begin)), "2014-04-01 2014-04-30");
    EXPECT_EQ(p(periodOfMonthItem("12月份", begin)), "2014-12-01 2014-12-31");
    EXPECT_EQ(p(periodOfMonthItem("全年", begin)), "2014-01-01 2014-12-31");
    // the halves cover the year without overlap
    EXPECT_EQ(p(periodOfMonthItem("上半年", begin)), "2014-01-01 2014-06-30");
    EXPECT_EQ(p(periodOfMonthItem("下半年", begin)), "2014-07-01 2014-12-31");
    // The item list's size is pinned here, so adding or dropping an item fails this test.
    EXPECT_EQ(monthItems().size(), 15);
}

class BillSearchTest : public test::TradeTest {
protected:
    // Runs the list query for the kind and filter with its params bound, and returns the BillCode
    // column in result order, so comparisons also check ordering.
    QStringList codes(const BillKind& k, const TSearchObj& f)
    {
        QStringList out;
        const BillListQuery q = billListQuery(k, f, db().dialect());
        for (const db::Row& r : db().rows(q.sql(), q.params)) out << r.text("BillCode");
        return out;
    }
    // Saves a one-line bill (S00001, qty 1, price 10) on the given business date, with the note
    // written to the kind's own note column, and returns the code it was given.
    QString saveOn(const BillKind& k, const QDate& day, const char* note)
    {
        Bill b = bill(k, 1, {{"S00001", "1", "10"}});
        b.header["dDate"] = day;
        b.header[k.noteColumn] = QString::fromUtf8(note);
        return saveNewBill(*m_tdm, k, b).billCode;
    }
};

TEST_P(BillSearchTest, PeriodFieldAndStateFilterWithBoundValues)
{
    // Bills on the first and last day of March plus one on each neighbouring day prove that both
    // period ends are inclusive and nothing outside leaks in.
    const QString a = saveOn(CKJH, QDate(2015, 3, 1), "首日 O'Brien");
    const QString b = saveOn(CKJH, QDate(2015, 3, 31), "末日");
    saveOn(CKJH, QDate(2015, 4, 1), "四月");
    saveOn(CKJH, QDate(2015, 2, 28), "二月");
    // Only b is audited, so the state filters below can tell the two in-period bills apart.
    auditBill(db(), CKJH, b, "张三");

    // Fields in order: period begin and end, field name, field value, like flag and state; an
    // empty field name means no field filter.
    TSearchObj f{"2015-03-01", "2015-03-31", "", "", false, TBillState::bsAll};
    // a is dated 1 March and b 31 March, so a comes first.
    EXPECT_EQ(codes(CKJH, f), (QStringList{a, b}));
    // bsComfir keeps the audited bill only, and bsCancel the unaudited one only.
    f.state = TBillState::bsComfir;
    EXPECT_EQ(codes(CKJH, f), QStringList{b});
    f.state = TBillState::bsCancel;
    EXPECT_EQ(codes(CKJH, f), QStringList{a});

    f.state = TBillState::bsAll;
    f.fieldName = "JHNote";
    // Padded and lower-cased, this value still finds a's note in like mode, so the value is
    // trimmed and matched without regard to case, and the apostrophe does no harm.
    f.fieldValue = " o'brien ";
    f.like = true;
    EXPECT_EQ(codes(CKJH, f), QStringList{a});
    f.like = false;
    // Exact mode compares against the whole note, which has more text than this value, so nothing
    // matches.
    EXPECT_EQ(codes(CKJH, f), QStringList{});
    f.fieldValue = "末日";
    EXPECT_EQ(codes(CKJH, f), QStringList{b});
    // A value shaped like an SQL condition matches nothing, showing it is compared as data.
    f.fieldValue = "' OR '1'='1";
    EXPECT_EQ(codes(CKJH, f), QStringList{});
    // an empty value keeps only the date and state filters
    f.fieldValue = "  ";
    EXPECT_EQ(codes(CKJH, f), (QStringList{a, b}));

    f.fieldValue = "x";
    // Unlike values, field names are checked before any SQL is built: a name carrying SQL makes
    // billListQuery throw.
    f.fieldName = "JhNote) OR (1=1";
    EXPECT_THROW(codes(CKJH, f), std::invalid_argument);
}

TEST_P(BillSearchTest, TradeListsCarryAmountDueAndOpenAmount)
{
    const QString code = save(SXCH, 1, {{"S00001", "10", "10"}});
    // Writes a part payment straight into the table to give the bill an open amount.
    db().exec("UPDATE SXCH SET GetedMoney = 40 WHERE BillCode=:c", {{"c", code}});
    TSearchObj f{"2015-03-01", "2015-03-31", "", "", false, TBillState::bsAll};
    const BillListQuery q = billListQuery(SXCH, f, db().dialect());
    auto r = db().firstRow(q.sql(), q.params);
    // NoPay is the amount due less what was received: 95 − 40 = 55.
    EXPECT_EQ(r->money("YMoney").toSqlText(), "95.0000");
    EXPECT_EQ(r->money("NoPay").toSqlText(), "55.0000");
    // The part-paid bill is not marked over, so it appears under bsNotOver and not under bsOver.
    f.state = TBillState::bsNotOver;
    EXPECT_EQ(codes(SXCH, f), QStringList{code});
    f.state = TBillState::bsOver;
    EXPECT_EQ(codes(SXCH, f), QStringList{});
}

// The sales-out list shows every bill of the period, by business date and number.
TEST_P(BillSearchTest, SalesOutListShowsEveryBillInDateAndNumberOrder)
{
    QStringList expected;
    // Bill i is dated 25 − i March, so saving runs from the latest date to the earliest.
    for (int i = 0; i < 25; ++i) saveOn(SXCH, QDate(2015, 3, 25 - i), "");
    // Codes follow save order and today's date, so bill i gets number i + 1; in ascending date
    // order 00025 (1 March) leads and 00001 (25 March) comes last, which prepending builds.
    for (int i = 0; i < 25; ++i) expected.prepend(QStringLiteral("SX.20150312-%1").arg(i + 1, 5, 10, QLatin1Char('0')));
    EXPECT_EQ(codes(SXCH, {"2015-03-01", "2015-03-31", "", "", false, TBillState::bsAll}), expected);
}

INSTANTIATE_ON_BOTH_ENGINES(BillSearchTest);

} // namespace
