// Posting a stream of bills in one process, beside the bare statements it writes.
//
// Stream_SaveAndAudit: 200 goods, then 200 purchase-in and 200 sales-out bills of 10 lines
// (random goods, quantities and prices, fixed seed), each saved and audited through the
// core operations as the windows and the command line do (bill number, checks, stock
// with its average cost, negative stock forbidden, the operation log), one transaction
// for the save and one for the audit. Time per line.
//
// Bare_Replay: the same rows written by the same kinds of statements, prepared once, with
// their values computed beforehand, in the same transactions: header, lines and log row;
// then the audit mark, one stock upsert per bill and the log row. No reads at all.
//
// SaveAndAudit_50Lines: one purchase-in bill of 50 lines (50 goods) saved and audited
// through the core operations, per bill. Beside it Bare_50Lines: the same bill's rows
// written bare in one transaction, one multi-row statement per table (the header, the 50
// lines, the 50 stock rows upserted), and BareUpsert_OneStockRow: one committed upsert.
// On a server these are counted in round trips: the bare bill is five (begin, three
// statements, commit).
//
// Clients_SaveAndAudit_320Bills/<n> (PostgreSQL only): n clients, each on a connection
// of its own, save and audit 320 five-line purchase-in bills between them at once;
// bills_per_second is the server's throughput, header_writes_per_bill how often a bill's
// header was written before one stuck (1 when no two clients were handed one number).
//
// Wall time on both engines (a server's time is spent waiting, not on the client's CPU).
#include "BenchEnv.h"
#include "app/AppContext.h"
#include "bills/BillPosting.h"
#include "bills/BillStore.h"
#include "SampleData.h"

#include "db/PgConnInfo.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

using namespace kv;
using namespace kv::bills;

namespace {

constexpr int kGoods = 200;
constexpr int kBillsPerKind = 200;
constexpr int kLines = 10;
const QDateTime kNow(QDate(2026, 4, 2), QTime(12, 0));

struct Stream {
    QList<Bill> purchases;
    QList<Bill> sales;
};

QString goodsCode(int n) { return QStringLiteral("S%1").arg(n, 5, 10, QLatin1Char('0')); }

Bill tradeBill(const QString& person, int ck, const QList<std::tuple<int, int, int>>& lines)
{
    Bill b;
    b.header = {{person, QStringLiteral("王五")}, {QStringLiteral("UnitCode"), QStringLiteral("K00001")},
                {QStringLiteral("TheUnit"), QStringLiteral("往来单位1")}, {QStringLiteral("CKid"), ck},
                {QStringLiteral("dDate"), kNow.date()}};
    int sh = 0;
    for (const auto& [goods, qty, cents] : lines) {
        const Currency price = Currency::fromVariant(QString::number(cents / 100.0, 'f', 2));
        const Currency q = Currency::fromVariant(qty);
        BillLine l;
        l.SH = ++sh;
        l.values = {{QStringLiteral("SpCode"), goodsCode(goods)}, {QStringLiteral("SpName"), QStringLiteral("商品%1").arg(goods)},
                    {QStringLiteral("SpDw"), QStringLiteral("件")}, {QStringLiteral("SpQty"), QVariant::fromValue(q)},
                    {QStringLiteral("SpPrice"), QVariant::fromValue(price)}, {QStringLiteral("JK"), 1},
                    {QStringLiteral("JKPrice"), QVariant::fromValue(price)}, {QStringLiteral("SpMoney"), QVariant::fromValue(q * price)}};
        b.lines.append(l);
    }
    return b;
}

// Purchases bring 50..100 of a goods at a time, sales take 1..10 of what is there, so no
// sale is refused for stock.
Stream makeStream(int ck)
{
    QRandomGenerator rnd(20);
    Stream s;
    std::map<int, int> onHand;
    for (int b = 0; b < kBillsPerKind; ++b) {
        QList<std::tuple<int, int, int>> lines;
        for (int l = 0; l < kLines; ++l) {
            const int goods = 1 + rnd.bounded(kGoods), qty = 50 + rnd.bounded(51);
            onHand[goods] += qty;
            lines.append({goods, qty, 100 + rnd.bounded(9900)});
        }
        s.purchases.append(tradeBill(QStringLiteral("JhMan"), ck, lines));
    }
    for (int b = 0; b < kBillsPerKind; ++b) {
        QList<std::tuple<int, int, int>> lines;
        while (lines.size() < kLines) {
            const int goods = 1 + rnd.bounded(kGoods);
            const int qty = std::min(onHand[goods], 1 + rnd.bounded(10));
            if (qty <= 0) continue;
            onHand[goods] -= qty;
            lines.append({goods, qty, 200 + rnd.bounded(9900)});
        }
        s.sales.append(tradeBill(QStringLiteral("SXMan"), ck, lines));
    }
    return s;
}

std::unique_ptr<bench::BenchEnv> makeEnv(db::Engine engine)
{
    auto env = bench::openBenchEnv(engine, QStringLiteral("posting"));
    db::schema::SampleSizes sizes;
    sizes.goods = kGoods;
    sizes.partners = 1;
    sizes.warehouses = 1;
    sizes.lines = 0;
    db::schema::generateSampleData(env->m_tdm->con(), sizes);
    env->m_tdm->settings.load();
    env->m_tdm->currentOperator.name = QStringLiteral("测试员");
    return env;
}

// The stream's bills gone again, so each run starts from the same empty stock.
void clearBills(db::Database& db)
{
    for (const char* t : {"CKJH", "SXCH", "StockInfo", "SysLog"}) db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
}

void perLine(benchmark::State& st, qint64 lines)
{
    st.counters["per_line"] = benchmark::Counter(double(st.iterations()) * double(lines),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ---- the bare replay ----

// One prepared statement on the connection with its values in the engine's bound form.
struct Bare {
    QSqlQuery m_q;
    explicit Bare(db::Database& db, const QString& sql) : m_q(db.handle())
    {
        if (!m_q.prepare(sql)) qFatal("prepare: %s", qPrintable(m_q.lastError().text()));
    }
    void run(const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i) m_q.bindValue(i, values[i]);
        if (!m_q.exec()) qFatal("exec: %s", qPrintable(m_q.lastError().text()));
        m_q.finish();
    }
};

QString marks(int rows, int columns)
{
    const QString one = QLatin1Char('(') + QStringList(columns, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    return QStringList(rows, one).join(QLatin1Char(','));
}

// The rows one bill writes, in bound form.
struct BareBill {
    QVariantList header, lines, saveLog, audit, stock, auditLog;
    int stockRows = 0;
};

struct BareKind {
    const BillKind* kind;
    QStringList headerColumns;
    std::unique_ptr<Bare> header, lines, audit;
    std::map<int, std::unique_ptr<Bare>> stock; // by the number of goods rows
};

void replay(db::Database& db, Bare& log, BareKind& k, const BareBill& b)
{
    db.exec(QStringLiteral("BEGIN"));
    k.header->run(b.header);
    k.lines->run(b.lines);
    log.run(b.saveLog);
    db.exec(QStringLiteral("COMMIT"));
    db.exec(QStringLiteral("BEGIN"));
    k.audit->run(b.audit);
    k.stock.at(b.stockRows)->run(b.stock);
    log.run(b.auditLog);
    db.exec(QStringLiteral("COMMIT"));
}

BareKind bareKind(db::Database& db, const BillKind& kind, int lineRows = kLines)
{
    BareKind k{&kind, {}, {}, {}, {}, {}};
    k.headerColumns = QStringList{QStringLiteral("BillCode")} + kind.enteredColumns()
        + QStringList{kind.totalMoneyColumn, kind.totalQtyColumn, QStringLiteral("IsFp"), QStringLiteral("OperMan"),
                      QStringLiteral("LastDate"), QStringLiteral("InputDate"), QStringLiteral("IsSH"),
                      QStringLiteral("GetedMoney"), QStringLiteral("IsOver")};
    k.header = std::make_unique<Bare>(db, QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                              .arg(kind.code, k.headerColumns.join(QLatin1Char(',')), marks(1, k.headerColumns.size())));
    const QStringList lineColumns = QStringList{QStringLiteral("BillCode"), QStringLiteral("SH")} + kind.lineColumns;
    k.lines = std::make_unique<Bare>(db, QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                             .arg(kind.lineTable, lineColumns.join(QLatin1Char(',')), marks(lineRows, lineColumns.size())));
    k.audit = std::make_unique<Bare>(db, QStringLiteral("UPDATE %1 SET IsSH=TRUE, SHMan=? WHERE BillCode=? AND IsSH=FALSE").arg(kind.code));
    for (int rows = 1; rows <= lineRows; ++rows)
        k.stock[rows] = std::make_unique<Bare>(
        db, QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpName, SpColor, SpKg, SpDW, SpCount, SpMoney, SpCosQty) VALUES %1 "
                           "ON CONFLICT (StockID, SpCode) DO UPDATE SET SpName = excluded.SpName, SpColor = excluded.SpColor, "
                           "SpKg = excluded.SpKg, SpDW = excluded.SpDW, "
                           "SpCount = ROUND(COALESCE(StockInfo.SpCount, 0) + excluded.SpCount, 4), "
                           "SpMoney = ROUND(COALESCE(StockInfo.SpMoney, 0) + excluded.SpMoney, 4), "
                           "SpCosQty = ROUND(COALESCE(StockInfo.SpCosQty, 0) + excluded.SpCosQty, 4)")
                   .arg(marks(rows, 9)));
    return k;
}

// The values the core writes for a bill, computed here once.
BareBill bareBill(db::Engine engine, const BareKind& k, const Bill& bill, const QString& code)
{
    const BillKind& kind = *k.kind;
    auto v = [engine](const QVariant& x) { return db::bindValue(x, engine); };
    BareBill b;
    Currency money, qty;
    for (const BillLine& l : bill.lines) {
        money += l.money(kind.lineMoneyColumn);
        qty += l.money(kind.lineQtyColumn);
    }
    for (const QString& c : k.headerColumns) {
        QVariant x;
        if (c == QLatin1String("BillCode")) x = code;
        else if (c == kind.totalMoneyColumn) x = QVariant::fromValue(money);
        else if (c == kind.totalQtyColumn) x = QVariant::fromValue(qty);
        else if (c == QLatin1String("IsFp") || c == QLatin1String("IsSH") || c == QLatin1String("IsOver")) x = false;
        else if (c == QLatin1String("OperMan")) x = QStringLiteral("测试员");
        else if (c == QLatin1String("LastDate") || c == QLatin1String("InputDate")) x = kNow;
        else if (c == QLatin1String("GetedMoney")) x = QVariant::fromValue(Currency());
        else x = columnValue(kind.code, c, bill.header.value(c));
        b.header << v(x);
    }
    const int ck = bill.header.value(QStringLiteral("CKid")).toInt();
    const StockPosting& p = kind.postings.first();
    // One stock row per goods of the bill, as the core adds the lines of a goods up first.
    std::map<QString, std::tuple<QString, QString, Currency, Currency, Currency>> rows;
    for (const BillLine& l : bill.lines) {
        b.lines << v(code) << v(l.SH);
        for (const QString& c : kind.lineColumns) b.lines << v(columnValue(kind.lineTable, c, l.values.value(c)));
        const Currency q = l.money(kind.lineQtyColumn);
        auto& [name, unit, dq, dm, dc] = rows[l.text(QStringLiteral("SpCode"))];
        name = l.text(QStringLiteral("SpName"));
        unit = l.text(QStringLiteral("SpDw"));
        dq += p.count < 0 ? Currency() - q : q;
        if (p.money) dm += l.money(kind.lineMoneyColumn);
        if (p.cosQty) dc += q;
    }
    for (const auto& [spCode, r] : rows) {
        const auto& [name, unit, dq, dm, dc] = r;
        b.stock << v(ck) << v(spCode) << v(name) << v(QString()) << v(QString()) << v(unit) << v(QVariant::fromValue(dq))
                << v(QVariant::fromValue(dm)) << v(QVariant::fromValue(dc));
    }
    b.stockRows = int(rows.size());
    b.saveLog = {v(kNow), v(QStringLiteral("测试员")), v(QStringLiteral("新增%1 %2").arg(kind.name, code))};
    b.audit = {v(QStringLiteral("测试员")), v(code)};
    b.auditLog = {v(kNow), v(QStringLiteral("测试员")), v(QStringLiteral("审核%1 %2").arg(kind.name, code))};
    return b;
}

// A purchase-in of `lines` lines, one goods each, the same every time.
Bill billOfGoods(int ck, int lines)
{
    QList<std::tuple<int, int, int>> rows;
    for (int g = 1; g <= lines; ++g) rows.append({g, 3, 1050});
    return tradeBill(QStringLiteral("JhMan"), ck, rows);
}

constexpr int kBigBill = 50;

void registerOn(const char* engine, Tdm& tdm)
{
    const int ck = tdm.con().scalar(QStringLiteral("SELECT MIN(ID) FROM ZlCKInfo")).toInt();
    auto reg = [&](const char* name, auto fn) {
        return benchmark::RegisterBenchmark((std::string(engine) + "/" + name).c_str(), [&tdm, fn](benchmark::State& st) {
            app::ScopedClock clock(kNow);
            fn(tdm, st);
        })->Unit(benchmark::kMicrosecond)->UseRealTime();
    };
    const BillKind& CKJH = billKind(QStringLiteral("CKJH"));
    const BillKind& SXCH = billKind(QStringLiteral("SXCH"));
    const Stream stream = makeStream(ck);
    constexpr qint64 streamLines = 2 * kBillsPerKind * kLines;

    reg("Stream_SaveAndAudit_400Bills_10Lines", [&CKJH, &SXCH, stream](Tdm& t, benchmark::State& st) {
        PostingRules rules;
        rules.forbidNegativeStock = true;
        for (auto _ : st) {
            st.PauseTiming();
            clearBills(t.con());
            st.ResumeTiming();
            for (const auto& [kind, bills] : {std::pair{&CKJH, &stream.purchases}, std::pair{&SXCH, &stream.sales}})
                for (const Bill& b : *bills) {
                    const SaveResult r = saveNewBill(t, *kind, b);
                    if (r.outcome != Outcome::Done || auditBill(t.con(), *kind, r.billCode, t.currentOperator.name, rules) != Outcome::Done)
                        qFatal("the stream was refused");
                }
        }
        perLine(st, streamLines);
    })->Iterations(3);

    reg("Bare_Replay_400Bills_10Lines", [&CKJH, &SXCH, stream](Tdm& t, benchmark::State& st) {
        db::Database& db = t.con();
        const db::Engine e = db.engine();
        auto log = std::make_unique<Bare>(db, QStringLiteral("INSERT INTO SysLog(dDate, sUserName, sNote) VALUES (?,?,?)"));
        BareKind in = bareKind(db, CKJH), out = bareKind(db, SXCH);
        QList<BareBill> bills;
        int n = 0;
        for (const Bill& b : stream.purchases) bills << bareBill(e, in, b, QStringLiteral("JH.20260402-%1").arg(++n, 5, 10, QLatin1Char('0')));
        n = 0;
        for (const Bill& b : stream.sales) bills << bareBill(e, out, b, QStringLiteral("SX.20260402-%1").arg(++n, 5, 10, QLatin1Char('0')));
        for (auto _ : st) {
            st.PauseTiming();
            clearBills(db);
            st.ResumeTiming();
            for (qsizetype i = 0; i < bills.size(); ++i) replay(db, *log, i < kBillsPerKind ? in : out, bills[i]);
        }
        perLine(st, streamLines);
    })->Iterations(3);
}

void registerBigBill(const char* engine, Tdm& tdm)
{
    const int ck = tdm.con().scalar(QStringLiteral("SELECT MIN(ID) FROM ZlCKInfo")).toInt();
    auto reg = [&](const char* name, auto fn) {
        return benchmark::RegisterBenchmark((std::string(engine) + "/" + name).c_str(), [&tdm, fn](benchmark::State& st) {
            app::ScopedClock clock(kNow);
            clearBills(tdm.con());
            fn(tdm, st);
        })->Unit(benchmark::kMicrosecond)->UseRealTime();
    };
    const BillKind& CKJH = billKind(QStringLiteral("CKJH"));
    const Bill bill = billOfGoods(ck, kBigBill);

    reg("BareUpsert_OneStockRow", [ck](Tdm& t, benchmark::State& st) {
        Bare upsert(t.con(), QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpName, SpCount, SpMoney, SpCosQty) "
                                            "VALUES (?, 'S00001', 'x', 1, 2, 1) ON CONFLICT (StockID, SpCode) DO UPDATE SET "
                                            "SpCount = StockInfo.SpCount + excluded.SpCount"));
        for (auto _ : st) upsert.run({ck});
    });
    reg("Bare_50Lines", [&CKJH, bill](Tdm& t, benchmark::State& st) {
        db::Database& db = t.con();
        BareKind k = bareKind(db, CKJH, kBigBill);
        // Each bill under its own number; the number is the first value of the header and
        // of every line.
        const BareBill b = bareBill(db.engine(), k, bill, QString());
        const qsizetype lineWidth = b.lines.size() / kBigBill;
        int n = 0;
        for (auto _ : st) {
            st.PauseTiming();
            const QVariant code = QStringLiteral("JH.20260402-%1").arg(++n, 5, 10, QLatin1Char('0'));
            BareBill one = b;
            one.header[0] = code;
            for (qsizetype i = 0; i < one.lines.size(); i += lineWidth) one.lines[i] = code;
            st.ResumeTiming();
            db.exec(QStringLiteral("BEGIN"));
            k.header->run(one.header);
            k.lines->run(one.lines);
            k.stock.at(one.stockRows)->run(one.stock);
            db.exec(QStringLiteral("COMMIT"));
        }
        perLine(st, kBigBill);
    });
    reg("SaveAndAudit_50Lines", [&CKJH, bill](Tdm& t, benchmark::State& st) {
        for (auto _ : st) {
            const SaveResult r = saveNewBill(t, CKJH, bill);
            if (r.outcome != Outcome::Done || auditBill(t.con(), CKJH, r.billCode, t.currentOperator.name) != Outcome::Done)
                qFatal("the bill was refused");
        }
        perLine(st, kBigBill);
    });
}

constexpr int kClientBills = 320;

void registerClients(const char* engine, Tdm& tdm)
{
    if (tdm.con().isSqlite()) return;
    const int ck = tdm.con().scalar(QStringLiteral("SELECT MIN(ID) FROM ZlCKInfo")).toInt();
    for (const int clients : {1, 16}) {
        const std::string name = std::string(engine) + "/Clients_SaveAndAudit_320Bills/" + std::to_string(clients);
        benchmark::RegisterBenchmark(name.c_str(), [&tdm, ck, clients](benchmark::State& st) {
            app::ScopedClock clock(kNow);
            const BillKind& CKJH = billKind(QStringLiteral("CKJH"));
            db::PgOptions options = db::pgOptionsFromConnInfo(qEnvironmentVariable("KORVELTA_TEST_PG"));
            options.database = tdm.con().location();
            std::atomic<int> headerWrites{0};
            double seconds = 0;
            for (auto _ : st) {
                clearBills(tdm.con());
                headerWrites = 0;
                // Every client connects first (a connection lives in its thread); the
                // clock runs from the signal to go until the last bill is audited.
                std::mutex m;
                std::condition_variable cv;
                int ready = 0;
                bool go = false;
                std::atomic<bool> failed{false};
                std::vector<std::thread> threads;
                for (int c = 0; c < clients; ++c)
                    threads.emplace_back([&, c] {
                        Tdm clerk(tdm.appDir, tdm.settings.credentialsPath());
                        clerk.setConnection(db::Database::openPostgres(options));
                        clerk.settings.load();
                        clerk.currentOperator.name = QStringLiteral("客户端%1").arg(c);
                        clerk.con().setStatementObserver([&](const QString& sql) {
                            if (sql.startsWith(QLatin1String("INSERT INTO CKJH ("))) ++headerWrites;
                        });
                        QRandomGenerator rnd(quint32(c + 1));
                        {
                            std::unique_lock<std::mutex> lock(m);
                            ++ready;
                            cv.notify_all();
                            cv.wait(lock, [&] { return go; });
                        }
                        for (int i = c; i < kClientBills; i += clients) {
                            QList<std::tuple<int, int, int>> lines;
                            for (int l = 0; l < 5; ++l) lines.append({1 + rnd.bounded(kGoods), 1 + rnd.bounded(20), 100 + rnd.bounded(9900)});
                            const SaveResult r = saveNewBill(clerk, CKJH, tradeBill(QStringLiteral("JhMan"), ck, lines));
                            if (r.outcome != Outcome::Done || auditBill(clerk.con(), CKJH, r.billCode, clerk.currentOperator.name) != Outcome::Done)
                                failed = true;
                        }
                    });
                std::chrono::steady_clock::time_point start;
                {
                    std::unique_lock<std::mutex> lock(m);
                    cv.wait(lock, [&] { return ready == clients; });
                    go = true;
                    start = std::chrono::steady_clock::now();
                }
                cv.notify_all();
                for (auto& t : threads) t.join();
                const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                seconds += took;
                st.SetIterationTime(took);
                if (failed) st.SkipWithError("a bill was refused");
            }
            st.counters["bills_per_second"] = double(st.iterations()) * kClientBills / seconds;
            st.counters["header_writes_per_bill"] = double(headerWrites) / kClientBills;
        })->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnBothEngines(argc, argv, &makeEnv, [](const char* engine, Tdm& tdm) {
        registerOn(engine, tdm);
        registerBigBill(engine, tdm);
        registerClients(engine, tdm);
    });
}
