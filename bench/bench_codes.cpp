// Next record code and next bill number on tables of 1,000,000 rows, beside a bare
// primary-key lookup on the same table: both must stay close to an index seek. The
// partners hold K00001..K200000, so that their next code lies past K99999, where every
// five-digit code sorts among the six-digit ones.
// SQLite always; PostgreSQL when KORVELTA_TEST_PG names a server.
#include "BenchEnv.h"
#include "app/AppContext.h"
#include "db/PgConnInfo.h"
#include "session/Tdm.h"
#include "db/schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace kv;

namespace {

constexpr int kRows = 1000000;
constexpr int kBatch = 250;
// CKJH: 1000 days of 1000 bills; the clock stands on the last day.
const QDate kFirstDay(2013, 1, 1);
constexpr int kBillsPerDay = 1000;
// ZlSpInfo: S00001..S60000, a thousand hand-typed "SX" codes above them, the rest
// imported goods with codes of their own.
constexpr int kSCodes = 60000;
constexpr int kSxCodes = 1000;
constexpr int kPartners = 200000;

QString billCode(int i)
{
    return QStringLiteral("JH.%1-%2").arg(kFirstDay.addDays(i / kBillsPerDay).toString(QStringLiteral("yyyyMMdd")))
        .arg(i % kBillsPerDay + 1, 5, 10, QLatin1Char('0'));
}

QString goodsCode(int i)
{
    if (i < kSCodes) return QStringLiteral("S%1").arg(i + 1, 5, 10, QLatin1Char('0'));
    if (i < kSCodes + kSxCodes) return QStringLiteral("SX%1").arg(i);
    return QStringLiteral("G%1").arg(i, 7, 10, QLatin1Char('0'));
}

QString partnerCode(int i)
{
    return QStringLiteral("K%1").arg(i + 1, 5, 10, QLatin1Char('0'));
}

// Multi-row INSERTs of kBatch rows in one transaction.
void fill(db::Database& db, const QString& table, const QString& column, QString (*code)(int), int rows = kRows)
{
    db::Transaction tx(db);
    for (int start = 0; start < rows; start += kBatch) {
        QString sql = QStringLiteral("INSERT INTO %1(%2) VALUES ").arg(table, column);
        db::Params p;
        for (int i = start; i < start + kBatch; ++i) {
            const QString name = QStringLiteral("c%1").arg(i - start);
            sql += (i > start ? QStringLiteral(",(:") : QStringLiteral("(:")) + name + QLatin1Char(')');
            p.insert(name, code(i));
        }
        db.exec(sql, p);
    }
    tx.commit();
    db.exec(db.isSqlite() ? QStringLiteral("ANALYZE") : QStringLiteral("ANALYZE %1").arg(table));
}

std::unique_ptr<bench::BenchEnv> makeEnv(db::Engine engine)
{
    auto env = bench::openBenchEnv(engine, QStringLiteral("codes"));
    db::Database& db = env->m_tdm->con();
    fill(db, QStringLiteral("CKJH"), QStringLiteral("BillCode"), &billCode);
    fill(db, QStringLiteral("ZlSpInfo"), QStringLiteral("SpCode"), &goodsCode);
    fill(db, QStringLiteral("ZlCustom"), QStringLiteral("CusCode"), &partnerCode, kPartners);
    env->m_tdm->settings.load();
    return env;
}

void registerOn(const char* engine, Tdm& tdm)
{
    const QDateTime lastDay(kFirstDay.addDays(kRows / kBillsPerDay - 1), QTime(12, 0));
    auto reg = [&](const char* name, auto fn, QDateTime when) {
        benchmark::RegisterBenchmark((std::string(engine) + "/" + name).c_str(), [&tdm, fn, when](benchmark::State& st) {
            app::ScopedClock clock(when);
            for (auto _ : st) benchmark::DoNotOptimize(fn(tdm));
        })->Unit(benchmark::kMicrosecond)->UseRealTime();
    };
    reg("BillCode_PrimaryKeyLookup", [](Tdm& t) {
        return t.con().scalar(QStringLiteral("SELECT BillCode FROM CKJH WHERE BillCode=:c"), {{QStringLiteral("c"), billCode(kRows / 2)}});
    }, lastDay);
    auto nextJH = [](Tdm& t) { return t.GetBillCode(QStringLiteral("CKJH"), QStringLiteral("BillCode"), QStringLiteral("JH.")); };
    reg("GetBillCode", nextJH, lastDay);
    reg("GetBillCode_FirstOfDay", nextJH, lastDay.addDays(1));
    reg("SpCode_PrimaryKeyLookup", [](Tdm& t) {
        return t.con().scalar(QStringLiteral("SELECT SpCode FROM ZlSpInfo WHERE SpCode=:c"), {{QStringLiteral("c"), goodsCode(kRows / 2)}});
    }, lastDay);
    reg("GetAutoCode", [](Tdm& t) { return t.GetAutoCode(QStringLiteral("ZlSpInfo"), QStringLiteral("SpCode"), QStringLiteral("S")); }, lastDay);
    reg("GetAutoCode_PastK99999", [](Tdm& t) { return t.GetAutoCode(QStringLiteral("ZlCustom"), QStringLiteral("CusCode"), QStringLiteral("K")); }, lastDay);
}

} // namespace

int main(int argc, char** argv) { return bench::runOnBothEngines(argc, argv, &makeEnv, &registerOn); }
