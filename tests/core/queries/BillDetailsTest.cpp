/*
 * Tests the bill detail reports against lines whose expected figures are recomputed in C++. SetUp
 * writes warehouses, goods classes and goods, then writes the lines of kLines into each report's
 * header and line tables. expected applies a filter to kLines directly, while shown opens the
 * report through SqlTableModel with the conditions' filter and reads its result count and footer
 * sums. The main test compares the two over a list of filter cases and also requires that the
 * generated filter SQL holds no quote character. Further tests check footer columns, result fields
 * and the period and item helpers.
 */
#include "DbFixture.h"

#include "grid/SqlTableModel.h"
#include "queries/BillDetails.h"

using namespace kv;
using namespace kv::queries;

namespace {

// Three bills of every kind: an audited one on the last evening of December with a line of
// goods deleted since, an unaudited one in the same month in the other warehouse, and an
// audited one a second before the month. The expected figures are worked out here from
// these lines, apart from the reports' statements.
struct Line {
    const char* bill;
    bool audited;
    const char* date;
    const char* party;
    const char* man;
    int ck;
    const char* goods;
    const char* qty;
    const char* money;
};
const Line kLines[] = {
    {"B1", true, "2026-12-31 23:30:00", "K'01", "张三", 1, "S1", "2.5", "8.3333"},
    {"B1", true, "2026-12-31 23:30:00", "K'01", "张三", 1, "S9", "1", "0.1"},
    {"B2", false, "2026-12-05 10:00:00", "K02", "李四", 2, "S2", "4", "8"},
    {"B3", true, "2026-11-30 23:59:59", "K02", "张三", 1, "S1", "7", "70"},
};

// Goods S1 and S2 belong to the first and second class inserted in SetUp; any other code, such as
// S9 with no goods record, gets 0 and so matches no class.
int classOf(const QString& goods) { return goods == QLatin1String("S1") ? 1 : goods == QLatin1String("S2") ? 2 : 0; }

class BillDetailsTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        auto& d = db();
        // The lines name warehouses by id, 1 and 2, so the two warehouses are inserted in that
        // order.
        d.exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓')");
        d.exec("INSERT INTO ZlCKInfo (CKName) VALUES ('分仓')");
        d.exec("INSERT INTO ZlSpClass (ClassName, ParentID) VALUES ('文具', 0)");
        d.exec("INSERT INTO ZlSpClass (ClassName, ParentID) VALUES ('日用', 0)");
        d.exec("INSERT INTO ZlSpInfo (SpCode, SpName, ClassID) VALUES ('S1', '钢笔', 1)");
        d.exec("INSERT INTO ZlSpInfo (SpCode, SpName, ClassID) VALUES ('S2', '毛巾', 2)");
        for (const BillDetailReport& r : billDetailReports()) insertBills(r);
    }

    void insertBills(const BillDetailReport& r)
    {
        const QString t = r.billKind;
        // The handler column is the field of the report's Man box, taken from the first box or
        // else from the second.
        const QString man = r.boxes.front().box == Box::Man ? r.boxes.front().field : r.boxes[1].field;
        int sh = 0;
        QString last;
        for (const Line& l : kLines) {
            const QString bill = t + QLatin1Char('.') + QLatin1String(l.bill);
            // Lines of one bill are adjacent in kLines, so a header is written only when the bill
            // code changes, and SH restarts from 0 for it.
            if (bill != last) {
                sh = 0;
                last = bill;
                db::Params p{{"c", bill}, {"d", QDateTime::fromString(QLatin1String(l.date), "yyyy-MM-dd HH:mm:ss")}, {"s", l.audited},
                             {"m", QString::fromUtf8(l.man)}, {"u", QString::fromUtf8(l.party)}, {"k", l.ck}};
                // A transfer moves out of the line's warehouse into the other one: ck 1 gives InCK
                // 2, and ck 2 gives 1.
                if (t == QLatin1String("CKDB"))
                    db().exec("INSERT INTO CKDB (BillCode, dDate, IsSH, DBMan, OutCK, InCK) VALUES (:c, :d, :s, :m, :k, :i)",
                              {{"c", p["c"]}, {"d", p["d"]}, {"s", p["s"]}, {"m", p["m"]}, {"k", p["k"]}, {"i", 3 - l.ck}});
                else if (t == QLatin1String("SRDJ") || t == QLatin1String("ZCDJ"))
                    db().exec(QStringLiteral("INSERT INTO %1 (BillCode, dDate, IsSH, %2) VALUES (:c, :d, :s, :m)").arg(t, man),
                              {{"c", p["c"]}, {"d", p["d"]}, {"s", p["s"]}, {"m", p["m"]}});
                else if (t == QLatin1String("SXSK") || t == QLatin1String("JHFK"))
                    db().exec(QStringLiteral("INSERT INTO %1 (BillCode, dDate, IsSH, %2, UnitCode) VALUES (:c, :d, :s, :m, :u)").arg(t, man),
                              {{"c", p["c"]}, {"d", p["d"]}, {"s", p["s"]}, {"m", p["m"]}, {"u", p["u"]}});
                else if (t == QLatin1String("SPRK") || t == QLatin1String("SPCK") || t == QLatin1String("KCPD"))
                    db().exec(QStringLiteral("INSERT INTO %1 (BillCode, dDate, IsSH, %2, CKid) VALUES (:c, :d, :s, :m, :k)").arg(t, man),
                              {{"c", p["c"]}, {"d", p["d"]}, {"s", p["s"]}, {"m", p["m"]}, {"k", p["k"]}});
                else
                    db().exec(QStringLiteral("INSERT INTO %1 (BillCode, dDate, IsSH, %2, UnitCode, CKid) VALUES (:c, :d, :s, :m, :u, :k)").arg(t, man), p);
            }
            ++sh;
            // In the generic line insert below, the money value is bound both as price and as
            // money.
            const db::Params lp{{"c", bill}, {"h", sh}, {"g", QLatin1String(l.goods)}, {"q", QLatin1String(l.qty)}, {"a", QLatin1String(l.money)}};
            if (t == QLatin1String("SRDJ") || t == QLatin1String("ZCDJ"))
                db().exec(QStringLiteral("INSERT INTO %1_2 (BillCode, SH, FeeName, FeeMoney) VALUES (:c, :h, :g, :a)").arg(t),
                          {{"c", lp["c"]}, {"h", lp["h"]}, {"g", lp["g"]}, {"a", lp["a"]}});
            else if (t == QLatin1String("SXSK") || t == QLatin1String("JHFK"))
                db().exec(QStringLiteral("INSERT INTO %1_2 (BillCode, SH, BusBillCode, ThisGet) VALUES (:c, :h, :g, :a)").arg(t),
                          {{"c", lp["c"]}, {"h", lp["h"]}, {"g", lp["g"]}, {"a", lp["a"]}});
            else if (t == QLatin1String("KCPD"))
                db().exec("INSERT INTO KCPD_2 (BillCode, SH, SpCode, SpQty) VALUES (:c, :h, :g, :q)",
                          {{"c", lp["c"]}, {"h", lp["h"]}, {"g", lp["g"]}, {"q", lp["q"]}});
            else
                db().exec(QStringLiteral("INSERT INTO %1_2 (BillCode, SH, SpCode, SpQty, SpPrice, SpMoney) VALUES (:c, :h, :g, :q, :a, :a)").arg(t), lp);
        }
    }

    struct Figures {
        int rows = 0;
        Currency qty, money;
        bool operator==(const Figures& o) const { return rows == o.rows && qty == o.qty && money == o.money; }
    };

    // What the report shows under the filter: its row count and its footer totals.
    Figures shown(const BillDetailReport& r, const ReportFilter& f)
    {
        grid::SqlTableModel m(db());
        m.setColumns(r.query.columns);
        m.setFilter(billDetailConditions(r, f).filter());
        m.open(r.query.listQuery());
        Figures out;
        // resultCount counts the whole result, not just the rows fetched so far.
        out.rows = m.resultCount();
        QList<int> cols;
        for (const QString& field : r.query.footer) cols << m.columnOf(field);
        const auto sums = m.sums(cols);
        for (int c : cols) {
            // A Count-kind footer column goes to qty and any other to money; if two footer columns
            // were money, the last one would win.
            if (r.query.columns[c].kind == grid::ColumnKind::Count) out.qty = sums.value(c);
            else out.money = sums.value(c);
        }
        return out;
    }

    // The same worked out from the lines above.
    static Figures expected(const BillDetailReport& r, const ReportFilter& f)
    {
        const auto has = [&](Box b) { return std::any_of(r.boxes.begin(), r.boxes.end(), [b](const ConditionBox& c) { return c.box == b; }); };
        // Only reports with a goods code box read goods lines, so only they and stocktaking total
        // a quantity.
        const bool goodsLines = has(Box::GoodsCode);
        const bool stocktaking = r.billKind == QLatin1String("KCPD");
        Figures out;
        for (const Line& l : kLines) {
            const QDateTime when = QDateTime::fromString(QLatin1String(l.date), "yyyy-MM-dd HH:mm:ss");
            if (when.date() < f.from || when.date() > f.to) continue;
            // The audit state filters lines only when the report offers that choice.
            if (r.auditChoice && f.audit != AuditChoice::All && l.audited != (f.audit == AuditChoice::Audited)) continue;
            const QString goods = QLatin1String(l.goods);
            // A box the report does not offer reads as empty, so its value in the filter is
            // ignored.
            const auto box = [&](Box b) { return has(b) ? f.boxes.value(b) : QString(); };
            // Party, warehouse and class items are "code)name" strings and only the text before
            // the first ')' is compared; the quoted partner case thus compares "K'01", and
            // "abc)总仓" compares "abc", which equals no warehouse number.
            if (!box(Box::Party).isEmpty() && box(Box::Party).section(')', 0, 0) != QString::fromUtf8(l.party)) continue;
            if (!box(Box::Man).isEmpty() && box(Box::Man) != QString::fromUtf8(l.man)) continue;
            if (!box(Box::GoodsCode).isEmpty() && box(Box::GoodsCode) != goods) continue;
            if (!box(Box::Warehouse).isEmpty() && box(Box::Warehouse).section(')', 0, 0) != QString::number(l.ck)) continue;
            if (!box(Box::GoodsClass).isEmpty() && box(Box::GoodsClass).section(')', 0, 0) != QString::number(classOf(goods))) continue;
            if (!box(Box::FeeName).isEmpty() && box(Box::FeeName) != goods) continue;
            ++out.rows;
            if (goodsLines || stocktaking) out.qty += *Currency::parse(QLatin1String(l.qty));
            // Stocktaking lines carry no money, so only their quantity is added.
            if (!stocktaking) out.money += *Currency::parse(QLatin1String(l.money));
        }
        return out;
    }
};

TEST_P(BillDetailsTest, EveryReportAgreesWithItsBillLinesUnderEveryCondition)
{
    struct Case {
        const char* what;
        AuditChoice audit;
        QMap<Box, QString> boxes;
    };
    // In the injection case both values are compared as plain text, so they match no line and
    // every report must show zero rows.
    const Case cases[] = {
        {"the audited lines of the month, the last evening and deleted goods included", AuditChoice::Audited, {}},
        {"unaudited only", AuditChoice::NotAudited, {}},
        {"every state", AuditChoice::All, {}},
        {"a partner whose code has a quote, picked with its name", AuditChoice::All, {{Box::Party, "K'01)O'Neil (大) 100%"}}},
        {"a handler", AuditChoice::All, {{Box::Man, "张三"}}},
        {"the goods that no longer exist", AuditChoice::All, {{Box::GoodsCode, "S9"}}},
        {"a goods class", AuditChoice::All, {{Box::GoodsClass, "1)文具"}}},
        {"a warehouse", AuditChoice::All, {{Box::Warehouse, "2)分仓"}}},
        {"a fee item", AuditChoice::All, {{Box::FeeName, "S2"}}},
        {"an injection attempt is a value", AuditChoice::All, {{Box::GoodsCode, "x' OR '1'='1"}, {Box::Man, "' OR 1=1 --"}}},
        {"a warehouse that is not a number matches nothing", AuditChoice::All, {{Box::Warehouse, "abc)总仓"}}},
    };
    for (const BillDetailReport& r : billDetailReports()) {
        for (const Case& c : cases) {
            ReportFilter f;
            f.from = QDate(2026, 12, 1);
            f.to = QDate(2026, 12, 31);
            f.audit = c.audit;
            f.boxes = c.boxes;
            const Figures want = expected(r, f), got = shown(r, f);
            EXPECT_EQ(got.rows, want.rows) << r.className.toStdString() << ": " << c.what;
            EXPECT_EQ(got.qty.toString(), want.qty.toString()) << r.className.toStdString() << ": " << c.what;
            EXPECT_EQ(got.money.toString(), want.money.toString()) << r.className.toStdString() << ": " << c.what;
            // A quote in the filter SQL would mean a value was written into the statement rather
            // than bound, so none is allowed for any case.
            EXPECT_FALSE(billDetailConditions(r, f).filter().sql.contains('\'')) << c.what;
        }
    }
}

TEST_P(BillDetailsTest, FootersNeverSumUnitPricesAndEveryColumnIsInTheResult)
{
    for (const BillDetailReport& r : billDetailReports()) {
        for (const grid::Column& c : r.query.columns)
            if (r.query.footer.contains(c.field)) {
                // A footer adding unit prices would total a per-unit figure, so no footer column
                // may be of Price kind.
                EXPECT_NE(c.kind, grid::ColumnKind::Price) << r.className.toStdString();
            }
        grid::SqlTableModel m(db());
        m.setColumns(r.query.columns);
        m.open(r.query.listQuery());
        // Reads the first row with no filter; SetUp gave every report lines, so this row exists.
        const db::Row row = m.record(0);
        for (const grid::Column& c : r.query.columns) EXPECT_TRUE(row.has(c.field)) << r.className.toStdString() << " " << c.field.toStdString();
        for (const ConditionBox& b : r.boxes) EXPECT_TRUE(row.has(b.field)) << r.className.toStdString() << " " << b.field.toStdString();
    }
}

TEST(ReportConditions, PeriodAndPickedItems)
{
    // A start after the end is refused, while a single-day period is accepted.
    EXPECT_TRUE(checkPeriod({QDate(2026, 12, 2), QDate(2026, 12, 1), AuditChoice::All, {}}).refused());
    EXPECT_TRUE(checkPeriod({QDate(2026, 12, 1), QDate(2026, 12, 1), AuditChoice::All, {}}).isOk());
    // The code is the text before the first ')' with the spaces around it trimmed.
    EXPECT_EQ(codeOfItem(" K01 )广州)五金"), "K01");
    EXPECT_EQ(idOfItem("12)总仓"), 12);
    // An id that is not a plain number gives no value instead of being passed on.
    EXPECT_EQ(idOfItem("1 OR 1=1)总仓"), std::nullopt);
}

INSTANTIATE_ON_BOTH_ENGINES(BillDetailsTest);

} // namespace
