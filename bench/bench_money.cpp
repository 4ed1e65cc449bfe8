// Money on both engines: the audit and cancel of a receipt settling 50 documents beside
// the bare incrementing UPDATEs that move the same rows; the bank ledger's first screen of
// one account over a year of 1,000,000 money bills beside its bare statement; "更新余额"
// beside the bare aggregate that computes the same totals.
// SQLite always; PostgreSQL when KORVELTA_TEST_PG names a server. KV_BENCH_MONEY_ROWS sets
// another number of money bills.
#include "BenchEnv.h"
#include "bills/BillKind.h"
#include "bills/BillPosting.h"
#include "bills/BillStore.h"
#include "grid/SqlTableModel.h"
#include "money/BankBalances.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace kv;

namespace {

// kDocuments is both the number of sales bills the receipt settles and the divisor behind
// per_document_us; kScreenRows is how many rows count as the first screen in both ledger cases.
constexpr int kDocuments = 50;
constexpr int kAccounts = 5;
constexpr int kScreenRows = 40;

qint64 moneyRows()
{
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so any
    // value that is not positive falls back to 1,000,000 bills.
    const qint64 n = qEnvironmentVariableIntValue("KV_BENCH_MONEY_ROWS");
    return n > 0 ? n : 1000000;
}

// `count` rows numbered 1.. through the engine's own row generator, into `insert` (%1).
void generate(db::Database& db, const QString& insert, qint64 count)
{
    // Both sources yield a column named n that the INSERT's SELECT uses. The count is filled in
    // first and the source then replaces the insert's %1, so a count of 250000 gives a recursive
    // CTE stopping at n < 250000 on SQLite and generate_series(1, 250000) on PostgreSQL.
    if (db.isSqlite())
        db.exec(insert.arg(QStringLiteral("(WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %1) SELECT n FROM s)").arg(count)));
    else
        db.exec(insert.arg(QStringLiteral("generate_series(1, %1) AS s(n)").arg(count)));
}

// Builds the accounts, one customer, a year of money bills, 50 sales bills and one receipt saved
// through the core. ANALYZE runs last so the planner has statistics on every row. Each benchmark
// registered later gets a pointer to the Tdm that the returned env owns.
std::unique_ptr<bench::BenchEnv> make(db::Engine engine)
{
    auto env = bench::openBenchEnv(engine, QStringLiteral("money"));
    Tdm& tdm = *env->m_tdm;
    db::Database& db = tdm.con();
    tdm.currentOperator = {QStringLiteral("admin"), QStringLiteral("测试员")};
    // Bills below point at BankID 1 + n % kAccounts, which ranges from 1 to 5, so these five
    // accounts are the only ones they reference.
    for (int i = 1; i <= kAccounts; ++i)
        db.exec(QStringLiteral("INSERT INTO ZlBank (BankName, BankCode, BankMoney, BankInitMoney) VALUES (:n, :c, 0, 0)"),
                {{QStringLiteral("n"), QStringLiteral("帐户%1").arg(i)}, {QStringLiteral("c"), QStringLiteral("6222-%1").arg(i)}});
    db.exec(QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName, YsMoney, YfMoney) VALUES ('K00001', '客户', 0, 0)"));

    // A year of audited money bills, a quarter of each kind, spread over the accounts and days.
    const qint64 quarter = moneyRows() / 4;
    // Adds n % 365 days to 2015-01-01: n = 1 gives 2015-01-02 and n = 365 gives 2015-01-01, so the
    // rows cover the days of 2015 and no other year.
    const QString day = db.isSqlite() ? QStringLiteral("date('2015-01-01', '+' || (n % 365) || ' days')")
                                      : QStringLiteral("DATE '2015-01-01' + (n % 365)::int");
    // %1 to %4 take the table, remark column, code prefix and day expression. The next arg fills
    // %5 with kAccounts, and the one after puts a literal %1 back in place of %6 for generate to
    // replace. Money 1 + n % 500 lies in 1..500, and codes come out like 'SR.7'.
    const QString fee = QStringLiteral("INSERT INTO %1 (BillCode, dDate, BillMoney, IsSH, BankID, BankName, BankCode, %2) "
                                       "SELECT '%3' || n, %4, 1 + n % 500, TRUE, 1 + n % %5, '帐户', '6222', '摘要' FROM %6");
    generate(db, fee.arg(QStringLiteral("SRDJ"), QStringLiteral("SRRemark"), QStringLiteral("SR."), day).arg(kAccounts).arg(QStringLiteral("%1")), quarter);
    generate(db, fee.arg(QStringLiteral("ZCDJ"), QStringLiteral("ZCRemark"), QStringLiteral("ZC."), day).arg(kAccounts).arg(QStringLiteral("%1")), quarter);
    generate(db, QStringLiteral("INSERT INTO SXSK (BillCode, dDate, UnitCode, TheUnit, GetedMoney, IsSH, BankID, BankName, BankCode, IFYS, SKNote) "
                                "SELECT 'SK.' || n, %1, 'K00001', '客户', 1 + n % 300, TRUE, 1 + n % %2, '帐户', '6222', FALSE, '收款' FROM %3")
                     .arg(day).arg(kAccounts).arg(QStringLiteral("%1")),
             quarter);
    // BillType 1 + n % 2 alternates between 1 and 2 as n runs.
    generate(db, QStringLiteral("INSERT INTO YSYFMoney (BillCode, dDate, CusCode, CusName, BillType, yyMoney, ISSH, BankID, BankName, BankCode, yyNote) "
                                "SELECT 'RS.' || n, %1, 'K00001', '客户', 1 + n % 2, 1 + n % 200, TRUE, 1 + n % %2, '帐户', '6222', '预收' FROM %3")
                     .arg(day).arg(kAccounts).arg(QStringLiteral("%1")),
             quarter);
    // Balances are rebuilt once here so the accounts start from the generated movements. The
    // rebuild benchmark times this same call.
    money::rebuildBankMoney(db, QStringLiteral("测试员"));

    // Fifty audited sales bills of the customer and one receipt settling 1 of each.
    generate(db, QStringLiteral("INSERT INTO SXCH (BillCode, dDate, UnitCode, TheUnit, BillMoney, NotGetMoney, GetedMoney, IsSH) "
                                "SELECT 'SX.' || (10000 + n), '2015-06-01', 'K00001', '客户', 1000000, 0, 0, TRUE FROM %1"),
             kDocuments);
    const bills::BillKind& sk = bills::billKind(QStringLiteral("SXSK"));
    bills::Bill b;
    b.header = {{QStringLiteral("SKMan"), QStringLiteral("测试员")}, {QStringLiteral("UnitCode"), QStringLiteral("K00001")},
                {QStringLiteral("TheUnit"), QStringLiteral("客户")}, {QStringLiteral("BankID"), 1}, {QStringLiteral("IFYS"), false},
                {QStringLiteral("dDate"), QDate(2015, 6, 2)}};
    // Each line settles 1 against one sales bill, and line i matches bill SX.(10000 + i).
    for (int i = 1; i <= kDocuments; ++i)
        b.lines << bills::BillLine{i, {{QStringLiteral("BusBillCode"), QStringLiteral("SX.%1").arg(10000 + i)},
                                       {QStringLiteral("BillType"), QStringLiteral("销售出货单")}, {QStringLiteral("ThisGet"), QStringLiteral("1")}}};
    const bills::SaveResult saved = bills::saveNewBill(tdm, sk, b);
    // qFatal stops the whole run, since the audit benchmark has no receipt to work on without this
    // one.
    if (saved.outcome != bills::Outcome::Done) qFatal("the benchmark receipt was not saved");
    db.exec(QStringLiteral("ANALYZE"));
    return env;
}

// The generated receipts are 'SK.' followed by a bare number with no dash, so the pattern leaves
// them out and picks the receipt that saveNewBill stored.
QString receiptCode(Tdm& tdm) { return tdm.con().scalar(QStringLiteral("SELECT BillCode FROM SXSK WHERE UnitCode = 'K00001' AND BillCode LIKE 'SK.%-%'")).toString(); }

void auditAndCancel(benchmark::State& state, Tdm* tdm)
{
    const bills::BillKind& sk = bills::billKind(QStringLiteral("SXSK"));
    const QString code = receiptCode(*tdm);
    // Audit and cancel come in pairs, so every iteration starts from the same unaudited receipt.
    for (auto _ : state) {
        if (bills::auditBill(tdm->con(), sk, code, QStringLiteral("测试员")) != bills::Outcome::Done) state.SkipWithError("audit refused");
        if (bills::cancelAudit(tdm->con(), sk, code, QStringLiteral("测试员")) != bills::Outcome::Done) state.SkipWithError("cancel refused");
    }
    // The rate counter multiplies by iterations and divides by time, and kInvert turns that into
    // time per document. For example, 10 ms per iteration over 50 documents shows 0.2 ms.
    state.counters["per_document_us"] = benchmark::Counter(double(kDocuments), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The same rows moved by bare incrementing UPDATEs: each document up and down once, the
// account up and down once, the receipt's mark twice, in two transactions.
void bareUpdates(benchmark::State& state, Tdm* tdm)
{
    db::Database& db = tdm->con();
    for (auto _ : state) {
        // +1 then -1 returns every row to its starting value, so iterations do not drift the
        // balances.
        for (int sign : {+1, -1}) {
            db::Transaction t(db);
            for (int i = 1; i <= kDocuments; ++i)
                db.exec(QStringLiteral("UPDATE SXCH SET GetedMoney = GetedMoney + :d WHERE BillCode = :c"),
                        {{QStringLiteral("d"), sign}, {QStringLiteral("c"), QStringLiteral("SX.%1").arg(10000 + i)}});
            // The account moves by sign * 50, which is the total of fifty settlements of 1 each.
            db.exec(QStringLiteral("UPDATE ZlBank SET BankMoney = BankMoney + :d WHERE iID = 1"), {{QStringLiteral("d"), sign * kDocuments}});
            t.commit();
        }
    }
    state.counters["per_document_us"] = benchmark::Counter(double(kDocuments), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ledgerFirstScreen(benchmark::State& state, Tdm* tdm)
{
    const auto& d = money::bankLedgerQuery();
    for (auto _ : state) {
        // The model is built and opened inside the loop, so opening the statement counts in the
        // time. Calling data() on the first rows forces them to be fetched. Fewer than 40 rows
        // simply stop the loop early.
        grid::SqlTableModel m(tdm->con());
        m.setColumns(d.columns);
        m.open(money::bankLedgerListQuery(QDate(2015, 1, 1), QDate(2015, 12, 31), 2));
        for (int r = 0; r < kScreenRows && r < m.rowCount(); ++r)
            for (int c = 0; c < m.columnCount(); ++c) benchmark::DoNotOptimize(m.index(r, c).data());
    }
}

// The ledger statement of one account for the year, its first rows in its order, read bare.
void bareLedger(benchmark::State& state, Tdm* tdm)
{
    // The statement and its parameters are built once, outside the timed loop. Each iteration adds
    // the ordering and LIMIT 40 and reads the first eight values of each row.
    const grid::ListQuery q = money::bankLedgerListQuery(QDate(2015, 1, 1), QDate(2015, 12, 31), 2);
    for (auto _ : state) {
        QSqlQuery r = tdm->con().cursor(q.select + QStringLiteral(" ORDER BY dDate, BillCode LIMIT %1").arg(kScreenRows), q.params);
        int n = 0;
        while (r.next()) {
            for (int c = 0; c < 8; ++c) benchmark::DoNotOptimize(r.value(c));
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}

void rebuild(benchmark::State& state, Tdm* tdm)
{
    for (auto _ : state) benchmark::DoNotOptimize(money::rebuildBankMoney(tdm->con(), QStringLiteral("测试员")));
}

// The movements statement becomes a derived table whose Amount values are summed per BankID and
// rounded to 4 places. Rows are only counted so the result is consumed.
void bareAggregate(benchmark::State& state, Tdm* tdm)
{
    for (auto _ : state) {
        QSqlQuery r = tdm->con().cursor(
            QStringLiteral("SELECT BankID, ROUND(SUM(Amount), 4) FROM (%1) k GROUP BY BankID").arg(money::bankMovementsSql()));
        int n = 0;
        while (r.next()) ++n;
        benchmark::DoNotOptimize(n);
    }
}

void registerOn(const char* engine, Tdm& tdm)
{
    const std::string e = engine;
    // Every case shares one Tdm and uses wall time. The two full-table cases are fixed at 3
    // iterations.
    benchmark::RegisterBenchmark((e + "/bare_increment_50_documents").c_str(), bareUpdates, &tdm)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark((e + "/receipt_50_documents_audit_cancel").c_str(), auditAndCancel, &tdm)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark((e + "/bare_ledger_first_rows").c_str(), bareLedger, &tdm)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark((e + "/ledger_first_screen").c_str(), ledgerFirstScreen, &tdm)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark((e + "/bare_bank_aggregate").c_str(), bareAggregate, &tdm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    benchmark::RegisterBenchmark((e + "/rebuild_bank_money").c_str(), rebuild, &tdm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}

} // namespace

int main(int argc, char** argv) { return bench::runOnBothEngines(argc, argv, make, registerOn); }
