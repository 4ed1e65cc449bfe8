// The phone pages' figures on a small set of bills whose totals are known, each read
// through the desktop report's own query: unaudited bills and other days stay out.

#include "TradeFixture.h"
#include "bills/BillPosting.h"
#include "grid/SqlTableModel.h"
#include "queries/ReportCatalog.h"
#include "web/PhoneFigures.h"

using namespace kv;
using namespace kv::web;

namespace {

class PhoneFiguresTest : public test::TradeTest {
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Audited purchase into warehouse 1: S00001 gets ten at 10 and S00002 ten at 4. This stock
        // is what the sales and the return below draw on.
        audit(CKJH, save(CKJH, 1, {{"S00001", "10", "10"}, {"S00002", "10", "4"}}));
        // Kept so that billView can be read back: 3×15 + 5×6 = 75 in money, two lines.
        m_sale = save(SXCH, 1, {{"S00001", "3", "15"}, {"S00002", "5", "6"}});
        audit(SXCH, m_sale);
        audit(SXCH, save(SXCH, 1, {{"S00001", "1", "15"}}));
        save(SXCH, 1, {{"S00002", "1", "100"}}); // not audited: in no figure
        // The audited return of one S00001 goes back into stock, so S00001 ends at 10 − 3 − 1 + 1
        // = 7.
        audit(SXTH, save(SXTH, 1, {{"S00001", "1", "15"}}));
        // Every goods is set to in use, so that lookups find all three before one is set out of
        // use.
        db().exec("UPDATE ZlSpInfo SET SpState='启用'");
        // Only S00001 gets a pinyin code, a barcode and a low limit of 10. With 7 in stock, it is
        // the one stock warning.
        db().exec("UPDATE ZlSpInfo SET IMCode='SPY', SpSN='6901234567892', SpLow=10 WHERE SpCode='S00001'");
    }
    // An ASSERT here returns only from this helper, so SetUp goes on after a failed audit, with
    // the failure recorded.
    void audit(const bills::BillKind& kind, const QString& code) { ASSERT_EQ(bills::auditBill(db(), kind, code, "张三"), bills::Outcome::Done); }
    // The footer of a desktop report over the day of the bills.
    Currency reportTotal(const QString& report, const QString& field, bool returns = false)
    {
        // Both ends of the range are the single day on which the fixture dates its bills.
        queries::ReportRequest r;
        r.from = r.to = QDate(2015, 3, 10);
        r.returns = returns;
        const auto run = queries::reportRun(report, r);
        grid::SqlTableModel m(db());
        m.setColumns(run->query->columns);
        m.setFilter(run->conditions.filter());
        // The model opens the report's own list query under its filter, so the sum is what the
        // desktop footer would show.
        m.open(run->conditions.listQuery(*run->query));
        Currency sum;
        m.forEachRow([&](const db::Row& row) {
            sum += Currency::fromVariant(row.value(field));
            return true;
        });
        return sum;
    }
    // The optional is dereferenced unchecked, so each literal passed here must parse.
    static Currency c(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }
    QString m_sale;
};

TEST_P(PhoneFiguresTest, TheDaysFiguresAreTheDesktopReportsOfAuditedBills)
{
    const PeriodFigures f = periodFigures(db(), QDate(2015, 3, 10), QDate(2015, 3, 10));
    // Audited sales only: 75 + 15 = 90. The unaudited sale at 100 stays out.
    EXPECT_EQ(f.sales, c("90"));
    EXPECT_EQ(f.returns, c("-15"));
    // Bills counts the two audited sales; the return is not among them.
    EXPECT_EQ(f.bills, 2);
    EXPECT_EQ(f.sales, reportTotal("TfrmDaySale", "SumMoney"));
    EXPECT_EQ(f.returns, reportTotal("TfrmDaySale", "SumMoney", true));
    EXPECT_EQ(f.profit, reportTotal("TfrmCountSpCos", "Profit"));
    EXPECT_FALSE(f.profit.isZero());
    ASSERT_EQ(f.best.size(), 2);
    EXPECT_EQ(f.best[0].code, QString("S00001"));
    // S00001 sold 3 + 1 = 4 for 45 + 15 = 60, which puts it ahead of S00002 at 30.
    EXPECT_EQ(f.best[0].qty, c("4"));
    EXPECT_EQ(f.best[0].money, c("60"));
    EXPECT_EQ(f.best[1].code, QString("S00002"));
    EXPECT_EQ(f.best[1].money, c("30"));

    // The total counts every goods sold, not only those shown.
    const PeriodFigures top = periodFigures(db(), QDate(2015, 3, 10), QDate(2015, 3, 10), 1);
    ASSERT_EQ(top.best.size(), 1);
    EXPECT_EQ(top.best[0].code, QString("S00001"));
    EXPECT_EQ(top.sales, f.sales);

    const PeriodFigures other = periodFigures(db(), QDate(2015, 3, 11), QDate(2015, 3, 12));
    EXPECT_TRUE(other.sales.isZero());
    EXPECT_EQ(other.bills, 0);
    EXPECT_TRUE(other.best.isEmpty());
}

TEST_P(PhoneFiguresTest, PeriodsAreTodayThisWeekAndThisMonth)
{
    const QList<Period> p = phonePeriods(QDate(2026, 12, 13)); // a Sunday
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[0].from, QDate(2026, 12, 13));
    EXPECT_EQ(p[0].to, QDate(2026, 12, 13));
    // The week runs Monday to Sunday, so a Sunday closes its own week.
    EXPECT_EQ(p[1].from, QDate(2026, 12, 7));
    EXPECT_EQ(p[1].to, QDate(2026, 12, 13));
    EXPECT_EQ(p[2].from, QDate(2026, 12, 1));
    // The month ends on its last day, past the date asked for.
    EXPECT_EQ(p[2].to, QDate(2026, 12, 31));
}

TEST_P(PhoneFiguresTest, StockIsFoundByNamePinyinOrBarcodeWithEveryWarehouse)
{
    // Lowercase "spy" finds the stored "SPY", so the pinyin match ignores case.
    for (const char* key : {"S00001", "spy", "6901234567892"}) {
        const auto goods = stockLookup(db(), QString::fromLatin1(key));
        ASSERT_EQ(goods.size(), 1) << key;
        EXPECT_EQ(goods[0].code, QString("S00001"));
        ASSERT_EQ(goods[0].places.size(), 1);
        EXPECT_EQ(goods[0].places[0].warehouse, QString("总仓"));
        EXPECT_EQ(goods[0].places[0].count, c("7"));
        EXPECT_EQ(goods[0].total, c("7"));
    }
    // The name search matches all three goods whose names hold the shared word.
    EXPECT_EQ(stockLookup(db(), "商品").size(), 3);
    // Goods no longer in use are not offered, as in the goods dialog.
    db().exec("UPDATE ZlSpInfo SET SpState='停用' WHERE SpCode='S00003'");
    EXPECT_EQ(stockLookup(db(), "商品").size(), 2);
    EXPECT_TRUE(stockLookup(db(), "没有的东西").isEmpty());
    // A typed wildcard or quote is a value, never SQL.
    EXPECT_TRUE(stockLookup(db(), "' OR 1=1 --").isEmpty());
}

TEST_P(PhoneFiguresTest, PartnersOpenBillsWarningsAndOneBill)
{
    const auto partners = partnerBalances(db());
    ASSERT_EQ(partners.size(), 2);
    EXPECT_EQ(partners[0].code, QString("K00001"));
    EXPECT_EQ(partners[0].payable, c("135"));
    EXPECT_EQ(partners[1].code, QString("K00002"));
    EXPECT_EQ(partners[1].receivable, c("70"));
    const auto open = partnerOpenBills(db(), "K00002");
    EXPECT_EQ(open.size(), 3);
    Currency sum;
    for (const db::Row& r : open) sum += Currency::fromVariant(r.value("NoPay"));
    EXPECT_EQ(sum, c("70"));

    const auto warnings = stockWarnings(db());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].code, QString("S00001"));
    EXPECT_EQ(warnings[0].warehouse, QString("总仓"));
    EXPECT_EQ(warnings[0].count, c("7"));

    const auto bill = billView(db(), m_sale);
    ASSERT_TRUE(bill);
    EXPECT_EQ(bill->kind->code, QString("SXCH"));
    EXPECT_EQ(bill->bill.lines.size(), 2);
    EXPECT_EQ(bill->warehouse, QString("总仓"));
    EXPECT_TRUE(bill->trade);
    EXPECT_EQ(bill->due, c("70"));
    EXPECT_EQ(bill->open, c("70"));
    // Both a well-formed code that matches no bill and a malformed code give no view.
    EXPECT_FALSE(billView(db(), "SX.20150310-99999"));
    EXPECT_FALSE(billView(db(), "nonsense"));
}

INSTANTIATE_ON_BOTH_ENGINES(PhoneFiguresTest);

} // namespace
