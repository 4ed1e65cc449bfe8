/*
 * Tests the bill count reports against one fixed set of bills written into every table those
 * reports read. SetUp writes the four bills of kBills, each with its goods lines, into the header
 * table and the line table of each report. The parameterised test opens every counting type under
 * each audit choice. It compares the row count and the column totals with figures recomputed here
 * from the same bill list. A second test checks the catalogue of reports, their types and their
 * footer captions.
 */
#include "DbFixture.h"

#include "grid/SqlTableModel.h"
#include "queries/BillCounts.h"

#include <QSet>

using namespace kv;
using namespace kv::queries;

namespace {

// Bills of every kind: two audited in December by two partners and handlers (one handler
// left empty), one unaudited, one on the last evening, one the evening before the month.
struct Bill {
    const char* code;
    bool audited;
    const char* date;
    const char* party;
    const char* man;
    const char* cut;
    QList<std::pair<const char*, const char*>> lines; // goods, quantity; the amount is quantity × 0.3333
};
const QList<Bill> kBills = {
    {"B1", true, "2026-12-02 09:00:00", "K1", "张三", "0.01", {{"S1", "1.5"}, {"S2", "2"}}},
    {"B2", true, "2026-12-31 23:59:00", "K2", "", "0", {{"S1", "3"}}},
    {"B3", false, "2026-12-10 10:00:00", "K1", "张三", "1", {{"S2", "5"}}},
    {"B4", true, "2026-11-30 23:59:59", "K1", "张三", "0", {{"S1", "7"}}},
};

// Multiplies the parsed quantity by the fixed unit price; both parses are dereferenced unchecked,
// so every quantity literal in kBills must parse.
Currency amountOf(const char* qty) { return (*Currency::parse(QLatin1String(qty)) * *Currency::parse("0.3333")); }

class BillCountsTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // A skipped or failed base setup leaves no usable database, so nothing is inserted.
        if (IsSkipped() || HasFatalFailure()) return;
        for (const BillCountReport& r : billCountReports()) insert(r);
    }
    // The table is the four characters after the four-character prefix of the class name, e.g.
    // "TfrmCKJHCount" gives "CKJH".
    static QString table(const BillCountReport& r) { return r.className.mid(4, 4); }
    // Maps each table to its handler column; a table not listed gives an empty string, which would
    // leave the INSERT's column list broken.
    static QString manField(const QString& t)
    {
        static const QHash<QString, QString> m = {{"CKJH", "JhMan"}, {"CKTH", "ThMan"}, {"SXCH", "SXMan"}, {"SXTH", "SXMan"},
                                                  {"SPRK", "RKMan"}, {"SPCK", "CKMan"}, {"SXSK", "SKMan"}, {"JHFK", "FKMan"}};
        return m.value(t);
    }
    // Settlement tables hold lines against business bills rather than goods, so their lines are
    // written into BusBillCode and ThisGet.
    static bool settlement(const QString& t) { return t == "SXSK" || t == "JHFK"; }

    void insert(const BillCountReport& r)
    {
        const QString t = table(r);
        for (const Bill& b : kBills) {
            // Prefixing the table keeps the same four bills distinct across reports, e.g.
            // "CKJH.B1".
            const QString code = t + '.' + b.code;
            Currency qty, money;
            for (const auto& [goods, q] : b.lines) {
                qty += *Currency::parse(q);
                money += amountOf(q);
            }
            db::Params p{{"c", code}, {"d", QDateTime::fromString(b.date, "yyyy-MM-dd HH:mm:ss")}, {"s", b.audited},
                         {"m", QString::fromUtf8(b.man)}};
            // There are three header shapes: settlement bills carry a party but no totals, stock
            // in and out bills carry neither, and all the others carry party, quantity, money and
            // discount.
            if (settlement(t)) {
                p.insert("u", b.party);
                db().exec(QStringLiteral("INSERT INTO %1 (BillCode, dDate, IsSH, %2, UnitCode) VALUES (:c, :d, :s, :m, :u)").arg(t, manField(t)), p);
            } else if (t == "SPRK" || t == "SPCK") {
                db().exec(QStringLiteral("INSERT INTO %1 (BillCode, dDate, IsSH, %2) VALUES (:c, :d, :s, :m)").arg(t, manField(t)), p);
            } else {
                p.insert("u", b.party);
                p.insert("q", qty.toString());
                p.insert("a", money.toString());
                p.insert("n", b.cut);
                db().exec(QStringLiteral("INSERT INTO %1 (BillCode, dDate, IsSH, %2, UnitCode, BillQty, BillMoney, NotGetMoney) "
                                         "VALUES (:c, :d, :s, :m, :u, :q, :a, :n)").arg(t, manField(t)),
                          p);
            }
            // Line numbers restart at 1 for each bill and are pre-incremented, so the first line
            // is 1.
            int sh = 0;
            for (const auto& [goods, q] : b.lines) {
                if (settlement(t))
                    db().exec(QStringLiteral("INSERT INTO %1_2 (BillCode, SH, BusBillCode, ThisGet) VALUES (:c, :h, :g, :a)").arg(t),
                              {{"c", code}, {"h", ++sh}, {"g", goods}, {"a", amountOf(q).toString()}});
                else
                    db().exec(QStringLiteral("INSERT INTO %1_2 (BillCode, SH, SpCode, SpName, SpQty, SpMoney) VALUES (:c, :h, :g, :g, :q, :a)").arg(t),
                              {{"c", code}, {"h", ++sh}, {"g", goods}, {"q", q}, {"a", amountOf(q).toString()}});
            }
        }
    }
};

TEST_P(BillCountsTest, EveryTypeTotalsTheBillsOfThePeriodAndState)
{
    for (const AuditChoice audit : {AuditChoice::Audited, AuditChoice::NotAudited, AuditChoice::All}) {
        // The bills counted, worked out here.
        QList<Bill> in;
        for (const Bill& b : kBills) {
            const QDate d = QDateTime::fromString(b.date, "yyyy-MM-dd HH:mm:ss").date();
            // Only bills dated inside the month count: B4 in the last second before it is dropped,
            // B2 in the month's last minute is kept.
            if (d < QDate(2026, 12, 1) || d > QDate(2026, 12, 31)) continue;
            // Audited drops B3, NotAudited keeps only B3, and All keeps the three bills of the
            // month.
            if (audit != AuditChoice::All && b.audited != (audit == AuditChoice::Audited)) continue;
            in << b;
        }
        for (const BillCountReport& r : billCountReports()) {
            for (const CountType& type : r.types) {
                const std::string what = (r.className + ' ' + type.caption).toStdString();
                grid::SqlTableModel m(db());
                m.setColumns(type.query.columns);
                m.open(billCountConditions(QDate(2026, 12, 1), QDate(2026, 12, 31), audit).listQuery(type.query));
                m.fetchAll();
                QSet<QString> keys;
                Currency qty, money, cut;
                for (const Bill& b : in) {
                    // The expected row count is the number of distinct grouping keys, either
                    // party, handler or goods as the caption says; B2's empty handler still makes
                    // one key of its own.
                    if (type.caption.contains("供应商") || type.caption.contains("客户")) keys << b.party;
                    else if (type.caption.contains("经手人")) keys << QString::fromUtf8(b.man);
                    for (const auto& [goods, q] : b.lines) {
                        if (type.caption.contains("商品")) keys << goods;
                        // Quantity and money are totalled over every line, whatever the grouping.
                        qty += *Currency::parse(q);
                        money += amountOf(q);
                    }
                    cut += *Currency::parse(b.cut);
                }
                EXPECT_EQ(m.rowCount(), keys.size()) << what;
                QHash<QString, Currency> shown;
                // Adds up every numeric column of every row by field name, so the checks below do
                // not depend on column positions.
                for (int row = 0; row < m.rowCount(); ++row)
                    for (int c = 0; c < type.query.columns.size(); ++c)
                        if (grid::isNumeric(type.query.columns[c].kind))
                            shown[type.query.columns[c].field] += m.data(m.index(row, c), Qt::EditRole).value<Currency>();
                EXPECT_EQ(shown.value("SumMoney").toString(), money.toString()) << what;
                // Quantity and discount are checked only where the footer shows them; money is
                // checked for every type.
                if (type.query.footer.contains("SumQty")) {
                    EXPECT_EQ(shown.value("SumQty").toString(), qty.toString()) << what;
                }
                if (type.query.footer.contains("SumCut")) {
                    EXPECT_EQ(shown.value("SumCut").toString(), cut.toString()) << what;
                }
                // The footer's aggregate over the rows agrees with the rows.
                const auto sums = m.sums({m.columnOf("SumMoney")});
                EXPECT_EQ(sums.value(m.columnOf("SumMoney")).toString(), money.toString()) << what;
            }
        }
    }
}

TEST(BillCounts, TypesAndColumnsOfTheEight)
{
    ASSERT_EQ(billCountReports().size(), 8);
    QStringList types;
    for (const CountType& t : billCountReport("TfrmCKJHCount")->types) types << t.caption;
    EXPECT_EQ(types, QStringList({"按供应商统计", "按经手人统计", "按商品统计"}));
    EXPECT_EQ(billCountReport("TfrmSPRKCount")->types.size(), 2);
    EXPECT_EQ(billCountReport("TfrmSXSKCount")->types.size(), 2);
    // The goods type reads the lines: no discount column.
    const auto& goods = billCountReport("TfrmSXCHCount")->types[2].query;
    EXPECT_EQ(goods.footerCaptions(), QStringList({"销售总数量", "销售总金额"}));
    EXPECT_EQ(billCountReport("TfrmSXCHCount")->types[0].query.footerCaptions(), QStringList({"销售总数量", "销售总金额", "优惠总金额"}));
}

INSTANTIATE_ON_BOTH_ENGINES(BillCountsTest);

} // namespace
