/*
 * Checks the sales day, month and year reports, the customer ranking and the period entries
 * against sums worked out from a small fixed set of bill lines. SetUp writes each line into a
 * header table and its "_2" detail table. rows() reads a report through a model into a map from
 * key to "quantity/amount". expected() builds the same map from the lines, applying the filter in
 * plain code and counting returns as negative. Each case compares the two maps for each report and
 * filter.
 */
#include "DbFixture.h"

#include "grid/SqlTableModel.h"
#include "queries/SalesReports.h"

#include <QSet>

using namespace kv;
using namespace kv::queries;

namespace {

// Sales and returns on the same day and month of two years, in two warehouses, audited
// and not, by two customers whose codes carry a quote and a percent sign.
struct Line {
    // SXCH lines are sales and SXTH lines are returns; the detail table is this name followed by
    // "_2".
    const char* table;
    // The stored code is table + '.' + bill, so the two "SXCH"/"2" lines share the one header
    // "SXCH.2".
    const char* bill;
    const char* date;
    // Stored as IsSH; it drives the audit filter and the ranking's audit state.
    bool audited;
    const char* customer;
    // Warehouse id, stored in CKid and part of each period report's key.
    int ck;
    const char* goods;
    // Quantity and money are kept as text and parsed into Currency on both sides, so four-decimal
    // amounts are compared without floating rounding.
    const char* qty;
    const char* money;
};
const Line kLines[] = {
    {"SXCH", "1", "2025-12-03 10:00:00", true, "K'1", 1, "S1", "2", "10.0001"},
    {"SXCH", "2", "2026-12-03 23:59:00", true, "K'1", 1, "S1", "3", "15.0002"},
    {"SXCH", "2", "2026-12-03 23:59:00", true, "K'1", 1, "S2", "1.5", "0.3333"},
    {"SXCH", "3", "2026-12-20 08:00:00", false, "K%2", 2, "S1", "4", "20"},
    {"SXCH", "4", "2026-12-31 23:30:00", true, "K%2", 2, "S1", "1", "5"},
    {"SXTH", "5", "2026-12-03 12:00:00", true, "K'1", 1, "S1", "1", "5.0001"},
    {"SXTH", "6", "2026-12-05 12:00:00", true, "K9", 1, "S2", "1", "0.2222"}, // returns only
};

class SalesReportsTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // If the base setup skipped or failed fatally, nothing is inserted.
        if (IsSkipped() || HasFatalFailure()) return;
        QSet<QString> headers;
        // Detail SH numbers count up across all lines of both tables, so each detail row gets its
        // own.
        int sh = 0;
        for (const Line& l : kLines) {
            const QString code = QLatin1String(l.table) + '.' + l.bill;
            // A header is written only for the first line of each bill code.
            if (!headers.contains(code)) {
                headers << code;
                db().exec(QStringLiteral("INSERT INTO %1 (BillCode, dDate, IsSH, UnitCode, TheUnit, SXMan, CKid) VALUES (:c, :d, :s, :u, :u, '张三', :k)")
                              .arg(l.table),
                          {{"c", code}, {"d", QDateTime::fromString(l.date, "yyyy-MM-dd HH:mm:ss")}, {"s", l.audited}, {"u", l.customer}, {"k", l.ck}});
            }
            db().exec(QStringLiteral("INSERT INTO %1_2 (BillCode, SH, SpCode, SpName, SpQty, SpMoney) VALUES (:c, :h, :g, :g, :q, :m)").arg(l.table),
                      {{"c", code}, {"h", ++sh}, {"g", l.goods}, {"q", l.qty}, {"m", l.money}});
        }
    }

    // key → "quantity/amount" of every row, read through the report.
    QMap<QString, QString> rows(const QueryDescriptor& d, const Conditions& c, const QStringList& keyFields)
    {
        grid::SqlTableModel m(db());
        m.setColumns(d.columns);
        // The model's filter and its query come from the same Conditions.
        m.setFilter(c.filter());
        m.open(c.listQuery(d));
        QMap<QString, QString> out;
        m.forEachRow([&](const db::Row& r) {
            QStringList key;
            // Key fields' texts are joined by '/' in the given order, e.g. "2026-12-03/1/S1" for
            // Period, CKID and SpCode.
            for (const QString& f : keyFields) key << r.text(f);
            // SumQty and SumMoney pass through the Count and Money column kinds into Currency
            // text, the same form expected() builds.
            out.insert(key.join('/'), grid::typedValue(r.value("SumQty"), grid::ColumnKind::Count).value<Currency>().toString() + '/'
                                          + grid::typedValue(r.value("SumMoney"), grid::ColumnKind::Money).value<Currency>().toString());
            return true;
        });
        return out;
    }
    // The same worked out from the lines above.
    static QMap<QString, QString> expected(const QStringList& tables, const ReportFilter& f, int keyChars, bool byCustomer)
    {
        QMap<QString, std::pair<Currency, Currency>> sums;
        for (const Line& l : kLines) {
            if (!tables.contains(QLatin1String(l.table))) continue;
            const QDate d = QDateTime::fromString(l.date, "yyyy-MM-dd HH:mm:ss").date();
            // Dates are compared without their time and both ends count, so the line at 23:30 on
            // 2026-12-31 falls inside a period ending that day.
            if (d < f.from || d > f.to) continue;
            if (f.audit != AuditChoice::All && l.audited != (f.audit == AuditChoice::Audited)) continue;
            // A box choice holds a code before ')' and a name after it, and only the code is
            // compared. "K'1)K'1" selects customer K'1, while "x)分仓" matches no warehouse number,
            // so an empty map is expected.
            if (f.boxes.contains(Box::Party) && f.boxes[Box::Party].section(')', 0, 0) != QLatin1String(l.customer)) continue;
            if (f.boxes.contains(Box::Warehouse) && f.boxes[Box::Warehouse].section(')', 0, 0) != QString::number(l.ck)) continue;
            if (f.boxes.contains(Box::GoodsCode) && f.boxes[Box::GoodsCode] != QLatin1String(l.goods)) continue;
            // The key keeps 10 date characters for a day, 7 for a month and 4 for a year. By
            // month, bills 3 and 4 in warehouse 2 merge into "2026-12/2/S1" = 5/25, while by day
            // they stay two keys. By customer, the key is the code plus the audit state text.
            const QString key = byCustomer ? QLatin1String(l.customer) + (l.audited ? QStringLiteral("/已审核") : QStringLiteral("/未审核"))
                                           : QString::fromLatin1(l.date).left(keyChars) + '/' + QString::number(l.ck) + '/' + l.goods;
            // Returns carry sign -1, so the returns queries must report negative figures and the
            // ranking must be sales minus returns.
            const int sign = QLatin1String(l.table) == QLatin1String("SXTH") ? -1 : 1;
            sums[key].first += *Currency::parse(l.qty) * int64_t(sign);
            sums[key].second += *Currency::parse(l.money) * int64_t(sign);
        }
        QMap<QString, QString> out;
        for (auto it = sums.begin(); it != sums.end(); ++it) out.insert(it.key(), it->first.toString() + '/' + it->second.toString());
        return out;
    }
};

TEST_P(SalesReportsTest, DayMonthAndYearTotalsAgreeWithTheLines)
{
    struct Case { const char* what; QDate from, to; AuditChoice audit; QMap<Box, QString> boxes; };
    // The wide range covers both Decembers. The quote and percent codes must still select only
    // their own customer's lines.
    const Case cases[] = {
        {"two Decembers, audited", QDate(2025, 1, 1), QDate(2026, 12, 31), AuditChoice::Audited, {}},
        {"every state", QDate(2025, 1, 1), QDate(2026, 12, 31), AuditChoice::All, {}},
        {"unaudited", QDate(2026, 12, 1), QDate(2026, 12, 31), AuditChoice::NotAudited, {}},
        {"a customer with a quote", QDate(2025, 1, 1), QDate(2026, 12, 31), AuditChoice::All, {{Box::Party, "K'1)K'1"}}},
        {"a customer with a percent sign", QDate(2025, 1, 1), QDate(2026, 12, 31), AuditChoice::All, {{Box::Party, "K%2)K%2"}}},
        {"a warehouse and goods", QDate(2025, 1, 1), QDate(2026, 12, 31), AuditChoice::All, {{Box::Warehouse, "2)分仓"}, {Box::GoodsCode, "S1"}}},
        {"a damaged warehouse choice", QDate(2025, 1, 1), QDate(2026, 12, 31), AuditChoice::All, {{Box::Warehouse, "x)分仓"}}},
    };
    for (const SalesReport& r : salesReports()) {
        const int chars = r.period == SalesPeriod::Day ? 10 : r.period == SalesPeriod::Month ? 7 : 4;
        for (const Case& c : cases) {
            ReportFilter f{c.from, c.to, c.audit, c.boxes};
            const QStringList keys = {"Period", "CKID", "SpCode"};
            // The sales query and the returns query of each report are checked under the same
            // conditions.
            EXPECT_EQ(rows(r.sales, salesConditions(r, f), keys), expected({"SXCH"}, f, chars, false)) << r.className.toStdString() << ": " << c.what;
            EXPECT_EQ(rows(r.returns, salesConditions(r, f), keys), expected({"SXTH"}, f, chars, false)) << r.className.toStdString() << ": " << c.what;
        }
    }
}

TEST_P(SalesReportsTest, RankingIsSalesMinusReturnsPerCustomerAndState)
{
    for (const AuditChoice audit : {AuditChoice::All, AuditChoice::Audited, AuditChoice::NotAudited}) {
        ReportFilter f{QDate(2026, 12, 1), QDate(2026, 12, 31), audit, {}};
        // For each audit choice, the ranking per customer and state must equal December 2026's
        // sales minus returns.
        EXPECT_EQ(rows(customerRanking(), customerRankingConditions(f), {"UnitCode", "AuditState"}), expected({"SXCH", "SXTH"}, f, 0, true));
    }
    // K9 has only a return, so choosing it leaves one row of -1 quantity and -0.2222 money.
    ReportFilter one{QDate(2026, 12, 1), QDate(2026, 12, 31), AuditChoice::All, {{Box::Party, "K9)退货客户"}}};
    EXPECT_EQ(rows(customerRanking(), customerRankingConditions(one), {"UnitCode", "AuditState"}),
              (QMap<QString, QString>{{"K9/已审核", "-1/-0.2222"}}));
}

TEST(SalesPeriods, EntriesSetTheDates)
{
    struct Case { const char* entry; QDate today, end, from, to; };
    const Case cases[] = {
        {"近6月", QDate(2026, 3, 15), QDate(2026, 3, 31), QDate(2025, 10, 1), QDate(2026, 3, 31)},
        {"近2月", QDate(2026, 1, 9), QDate(2026, 1, 31), QDate(2025, 12, 1), QDate(2026, 1, 31)},
        {"上月", QDate(2026, 5, 9), QDate(2026, 1, 31), QDate(2025, 12, 1), QDate(2025, 12, 31)},
        {"下月", QDate(2026, 5, 9), QDate(2026, 12, 31), QDate(2027, 1, 1), QDate(2027, 1, 31)},
        {"下半年", QDate(2026, 5, 9), QDate(2026, 5, 31), QDate(2026, 7, 1), QDate(2026, 12, 31)},
        {"去年", QDate(2026, 5, 9), QDate(2026, 5, 31), QDate(2025, 1, 1), QDate(2025, 12, 31)},
        {"近10年", QDate(2026, 5, 9), QDate(2026, 5, 31), QDate(2017, 1, 1), QDate(2026, 12, 31)},
    };
    for (const Case& c : cases) {
        // Month-based entries count from the end date rather than today. With today in May 2026
        // and the end in January 2026, "上月" gives December 2025; with the end in March 2026, "近6月"
        // starts on 2025-10-01.
        const auto [from, to] = periodOf(QString::fromUtf8(c.entry), c.today, c.end);
        EXPECT_EQ(from, c.from) << c.entry;
        EXPECT_EQ(to, c.to) << c.entry;
    }
}

INSTANTIATE_ON_BOTH_ENGINES(SalesReportsTest);

} // namespace
