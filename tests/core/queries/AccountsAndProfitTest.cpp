/*
 * Checks the partner account reports and the profit reports by inserting bill headers, opening
 * balances and goods lines directly with SQL, then reading each report through a SqlTableModel.
 * The rows helper opens the model with a report's columns, filter and list query and turns every
 * row into a field-to-text map, printing numeric money columns with Currency. The tests compare
 * the ledger against the per-bill statement, check partner filtering across every branch of the
 * statement's union, and check profit over net sales at today's average cost.
 */
#include "DbFixture.h"

#include "grid/SqlTableModel.h"
#include "queries/PartnerAccounts.h"
#include "queries/ProfitReports.h"

using namespace kv;
using namespace kv::queries;

namespace {

class AccountsAndProfitTest : public test::DbTest {
protected:
    // Writes a bill header straight into the table; the handler column is SXMan for sales tables,
    // JhMan for CKJH and ThMan otherwise, and the partner code also fills TheUnit.
    void bill(const QString& table, const char* code, const char* date, bool audited, const char* party, const char* money, const char* cut,
              const char* got, const char* man = "张三")
    {
        const QString manField = table.startsWith("SX") ? "SXMan" : table == "CKJH" ? "JhMan" : "ThMan";
        db().exec(QStringLiteral("INSERT INTO %1 (BillCode, dDate, IsSH, UnitCode, TheUnit, %2, BillMoney, NotGetMoney, GetedMoney, CKid) "
                                 "VALUES (:c, :d, :s, :u, :u, :m, :b, :n, :g, 1)").arg(table, manField),
                  {{"c", code}, {"d", QDateTime::fromString(date, "yyyy-MM-dd HH:mm:ss")}, {"s", audited}, {"u", party}, {"m", QString::fromUtf8(man)},
                   {"b", money}, {"n", cut}, {"g", got}});
    }
    void opening(const char* code, int type, bool audited, const char* party, const char* money, const char* got)
    {
        // Every opening is dated 1 December 2026, inside the month the tests query.
        db().exec("INSERT INTO ZlInitMoney (BillCode, BillType, dDate, UnitCode, TheUnit, BillMoney, GetedMoney, IsSH) "
                  "VALUES (:c, :t, :d, :u, :u, :b, :g, :s)",
                  {{"c", code}, {"t", type}, {"d", QDateTime(QDate(2026, 12, 1), QTime(0, 0))}, {"u", party}, {"b", money}, {"g", got}, {"s", audited}});
    }
    void line(const QString& table, const char* code, int sh, const char* goods, const char* qty, const char* money)
    {
        // Goods lines go to the table's _2 detail table, with the goods code also used as its
        // name.
        db().exec(QStringLiteral("INSERT INTO %1_2 (BillCode, SH, SpCode, SpName, SpQty, SpMoney) VALUES (:c, :h, :g, :g, :q, :m)").arg(table),
                  {{"c", code}, {"h", sh}, {"g", goods}, {"q", qty}, {"m", money}});
    }
    // field → value of every row, in the report's order.
    QList<QMap<QString, QString>> rows(const QueryDescriptor& d, const Conditions& c)
    {
        grid::SqlTableModel m(db());
        m.setColumns(d.columns);
        m.setFilter(c.filter());
        m.open(c.listQuery(d));
        QList<QMap<QString, QString>> out;
        // Fetching everything first makes rowCount cover the whole result.
        m.fetchAll();
        for (int r = 0; r < m.rowCount(); ++r) {
            QMap<QString, QString> row;
            for (int col = 0; col < d.columns.size(); ++col) {
                const QVariant v = m.data(m.index(r, col), Qt::EditRole);
                // Money columns are printed with Currency's toString, e.g. 1100 rather than
                // 1100.0000, which the expectations rely on.
                row.insert(d.columns[col].field, v.canConvert<Currency>() && grid::isNumeric(d.columns[col].kind) ? v.value<Currency>().toString() : v.toString());
            }
            out << row;
        }
        return out;
    }
};

TEST_P(AccountsAndProfitTest, ReceivableLedgerAndStatementAgreeBillByBill)
{
    // Sales of 1000 (discount 50, received 950), an unrefunded return of 200, an audited
    // opening balance half received, one not yet audited, and another customer's bill
    // outside the month.
    bill("SXCH", "SX.1", "2026-12-05 10:00:00", true, "K'1", "1000", "50", "950");
    // Dated late on the last day, so the range's end date must take in the whole day.
    bill("SXTH", "ST.1", "2026-12-31 23:30:00", true, "K'1", "200", "0", "0");
    opening("YS.1", 1, true, "K'1", "300", "150");
    opening("YS.2", 1, false, "K2", "80", "0");
    bill("SXCH", "SX.2", "2026-11-30 23:59:59", true, "K2", "70", "0", "0");
    bill("SXCH", "SX.3", "2026-12-06 10:00:00", false, "K'1", "999", "0", "0");
    const PartnerAccounts& a = receivables();
    // December 2026 drops SX.2 of 30 November, and only audited rows count, dropping SX.3 and
    // YS.2; the one ledger row is K'1's, whose quote must pass through as a value.
    AccountsFilter f{QDate(2026, 12, 1), QDate(2026, 12, 31), Settlement::All, {}};

    const auto ledger = rows(a.ledger, ledgerConditions(f));
    ASSERT_EQ(ledger.size(), 1);
    EXPECT_EQ(ledger[0]["BillMoney"], "1100");   // 1000 − 200 + 300
    EXPECT_EQ(ledger[0]["NotGetMoney"], "50");
    EXPECT_EQ(ledger[0]["Due"], "1050");
    // 950 received on SX.1 plus 150 on YS.1; nothing has been refunded on the return.
    EXPECT_EQ(ledger[0]["GetedMoney"], "1100");
    // Due less received, 1050 - 1100: the unrefunded return of 200 outweighs YS.1's 150 still
    // open.
    EXPECT_EQ(ledger[0]["OpenMoney"], "-50");

    // The statement's rows of the customer add up to the ledger row.
    f.boxes = {{Box::Party, "K'1)客户"}};
    const auto statement = rows(statementQuery(a, f), statementConditions(a, f));
    QStringList states;
    Currency open, due;
    for (const auto& r : statement) {
        states << r["BillCode"] + ':' + r["SettleState"];
        // Per bill, YS.1 leaves 150 open, SX.1 0 and ST.1 -200, summing to the ledger's -50; dues
        // of 300 + 950 - 200 give 1050.
        open += *Currency::parse(r["OpenMoney"]);
        due += *Currency::parse(r["Due"]);
    }
    EXPECT_EQ(states, QStringList({"YS.1:未结算", "SX.1:已结算", "ST.1:未结算"}));
    EXPECT_EQ(open.toString(), ledger[0]["OpenMoney"]);
    EXPECT_EQ(due.toString(), ledger[0]["Due"]);

    // The unrefunded return is open, in the filter as in the shown state.
    f.settlement = Settlement::Settled;
    // Only SX.1 counts as settled, so the settled ledger holds just its 1000.
    EXPECT_EQ(rows(statementQuery(a, f), statementConditions(a, f)).size(), 1);
    const auto settledLedger = rows(a.ledger, ledgerConditions(f));
    ASSERT_EQ(settledLedger.size(), 1);
    EXPECT_EQ(settledLedger[0]["BillMoney"], "1000");
    f.settlement = Settlement::Open;
    EXPECT_EQ(rows(statementQuery(a, f), statementConditions(a, f)).size(), 2);
    EXPECT_EQ(rows(a.ledger, ledgerConditions(f))[0]["OpenMoney"], "-50"); // −200 + 150

    // A handler with a quote is a value.
    f.settlement = Settlement::All;
    f.boxes = {{Box::Man, "' OR '1'='1"}};
    // Matching no rows shows the quote was compared as text instead of changing the query's
    // condition.
    EXPECT_TRUE(rows(a.statement, statementConditions(a, f)).isEmpty());
    // The kind follows the code's prefix: ST gives the sales return table and YF the payable
    // openings, even for a code with no row.
    EXPECT_EQ(statementBillKind(a, "ST.1"), "SXTH");
    EXPECT_EQ(statementBillKind(payables(), "YF.9"), "YF");
}

// With a partner chosen the statement reads that partner's bills only, in every part of
// the union; without one it reads everyone's.
TEST_P(AccountsAndProfitTest, StatementReadsEveryPartnerOrTheChosenOne)
{
    bill("SXCH", "SX.1", "2026-12-05 10:00:00", true, "K1", "100", "0", "0");
    bill("SXCH", "SX.2", "2026-12-06 10:00:00", true, "K2", "200", "0", "0");
    bill("SXCH", "SX.3", "2026-11-06 10:00:00", true, "K1", "300", "0", "0");
    bill("SXTH", "ST.1", "2026-12-07 10:00:00", true, "K1", "10", "0", "0");
    // K2% shares K2's prefix; the K2 filter must leave ST.2 out.
    bill("SXTH", "ST.2", "2026-12-08 10:00:00", true, "K2%", "20", "0", "0");
    opening("YS.1", 1, true, "K2", "50", "0");
    bill("CKJH", "JH.1", "2026-12-05 10:00:00", true, "G1", "70", "0", "0");
    bill("CKTH", "TH.1", "2026-12-06 10:00:00", true, "G2", "7", "0", "0");
    opening("YF.1", 2, true, "G1", "5", "0");
    // An empty party reads every partner on that side; SX.3 of November never appears, K9 matches
    // nothing, and payables read only purchase bills and YF openings.
    const struct {
        const PartnerAccounts& accounts;
        const char* party;
        QStringList codes;
    } cases[] = {
        {receivables(), "", {"YS.1", "SX.1", "SX.2", "ST.1", "ST.2"}},
        {receivables(), "K1)客户一", {"SX.1", "ST.1"}},
        {receivables(), "K2)", {"YS.1", "SX.2"}},
        {receivables(), "K9)", {}},
        {payables(), "", {"YF.1", "JH.1", "TH.1"}},
        {payables(), "G1)", {"YF.1", "JH.1"}},
    };
    for (const auto& c : cases) {
        AccountsFilter f{QDate(2026, 12, 1), QDate(2026, 12, 31), Settlement::All, {}};
        // Only a non-empty party adds the box, so the first case of each side runs unfiltered.
        if (*c.party) f.boxes.insert(Box::Party, QString::fromUtf8(c.party));
        QStringList codes;
        for (const auto& r : rows(statementQuery(c.accounts, f), statementConditions(c.accounts, f))) codes << r["BillCode"];
        EXPECT_EQ(codes, c.codes) << c.party;
    }
}

TEST_P(AccountsAndProfitTest, ProfitValuesNetSalesAtTodaysAverageCost)
{
    // Headers carry 0 money; the profit figures come from the goods lines.
    bill("SXCH", "SX.1", "2026-12-05 10:00:00", true, "K1", "0", "0", "0", "王五");
    line("SXCH", "SX.1", 1, "S1", "10", "500");
    line("SXCH", "SX.1", 2, "S2", "3", "33.3333");
    bill("SXTH", "ST.1", "2026-12-06 10:00:00", true, "K1", "0", "0", "0", "王五");
    line("SXTH", "ST.1", 1, "S1", "2", "100");
    bill("SXCH", "SX.2", "2026-12-07 10:00:00", false, "K1", "0", "0", "0", "王五");
    line("SXCH", "SX.2", 1, "S1", "99", "99");
    // S1 costs 30 today; S2 has no stock row.
    db().exec("INSERT INTO StockInfo (StockID, SpCode, SpCount, SpMoney, SpCosQty) VALUES (1, 'S1', 5, 900, 30)");
    ReportFilter f{QDate(2026, 12, 1), QDate(2026, 12, 31), AuditChoice::Audited, {}};
    // Every profit report must agree on these figures.
    for (const ProfitReport& r : profitReports()) {
        const auto got = rows(r.query, profitConditions(r, f));
        ASSERT_EQ(got.size(), 2) << r.className.toStdString();
        EXPECT_EQ(got[0]["SpCode"], "S1");
        EXPECT_EQ(got[0]["SumQty"], "8");
        EXPECT_EQ(got[0]["SumMoney"], "400");
        EXPECT_EQ(got[0]["Profit"], "160") << r.className.toStdString();
        EXPECT_EQ(got[1]["Profit"], "33.3333"); // no stock row: no cost
    }
    f.boxes = {{Box::GoodsCode, "S2"}};
    EXPECT_EQ(rows(profitReports()[0].query, profitConditions(profitReports()[0], f)).size(), 1);
    EXPECT_TRUE(profitHelpText().contains(QStringLiteral("平均成本")));
}

INSTANTIATE_ON_BOTH_ENGINES(AccountsAndProfitTest);

} // namespace
