// Keyword searches beside the goods dialog's (bench_select_goods): the partner dialog at
// 100,000 partners and a bill list's search field on the generated set of KV_BENCH_LINES
// bill lines (1,000,000 unless set: 100,000 bills, half of them sales-out bills).
//
//   bench_keyword_search                                        SQLite only
//   KORVELTA_TEST_PG="host=... port=... user=..." bench_keyword_search   and PostgreSQL
//
// BM_Partner is the partner dialog's search (partnerSearch, the first page of 128 rows its
// grid reads); BM_PartnerBare the same statement with its values written in, on a plain
// query; BM_PartnerLike the dialog's columns searched with LIKE '%key%' alone.
// BM_BillList is the sales-out list's search field ("包含" ticked) over a month or a year:
// the first page the grid reads, then its footer sums over every matching bill;
// BM_BillListBare the same two statements with their values written in;
// BM_BillListLike the field searched with LIKE '%key%' alone.

#include "BenchEnv.h"
#include "bills/BillKind.h"
#include "bills/BillSearch.h"
#include "SampleData.h"
#include "masterdata/RecordRules.h"
#include "masterdata/Selection.h"

#include <QSqlQuery>
#include <QRegularExpression>
#include <benchmark/benchmark.h>

using namespace kv;
using namespace kv::db;

namespace {

constexpr int kPartners = 100000;
constexpr int kPage = 128; // rows the grids read at a time

const QStringList kCities = {QStringLiteral("杭州"), QStringLiteral("宁波"), QStringLiteral("温州"), QStringLiteral("绍兴"),
                             QStringLiteral("上海"), QStringLiteral("苏州"), QStringLiteral("南京"), QStringLiteral("合肥")};
const QStringList kTrades = {QStringLiteral("五金"), QStringLiteral("食品"), QStringLiteral("服装"), QStringLiteral("电器"),
                             QStringLiteral("建材"), QStringLiteral("文具"), QStringLiteral("日化"), QStringLiteral("机电"),
                             QStringLiteral("水果"), QStringLiteral("茶叶"), QStringLiteral("家具"), QStringLiteral("纸业")};
const QStringList kSurnames = {QStringLiteral("王"), QStringLiteral("李"), QStringLiteral("张"), QStringLiteral("刘"),
                               QStringLiteral("陈"), QStringLiteral("杨"), QStringLiteral("赵")};
const QStringList kStreets = {QStringLiteral("解放路"), QStringLiteral("人民路"), QStringLiteral("中山路"), QStringLiteral("建设路"),
                              QStringLiteral("延安路")};

// 100,000 partners, 200 rows a statement in one transaction; one in ten not in use.
void fillPartners(Database& db)
{
    db.exec(QStringLiteral("INSERT INTO ZlCustomClass(ParentID, ClassName) VALUES(0, '往来单位')"));
    const int perStatement = 200;
    const QStringList cols = {QStringLiteral("CusCode"), QStringLiteral("CusName"), QStringLiteral("CusMan"),
                              QStringLiteral("CusAddr"), QStringLiteral("CusPhone"), QStringLiteral("CusEmail"),
                              QStringLiteral("CusFax"), QStringLiteral("CusBank"), QStringLiteral("CusAccNo"),
                              QStringLiteral("CusTaxNo"), QStringLiteral("IMCode"), QStringLiteral("CusState")};
    QStringList rows;
    for (int r = 0; r < perStatement; ++r) {
        QStringList marks;
        for (int c = 0; c < cols.size(); ++c) marks << QStringLiteral(":p%1_%2").arg(c).arg(r);
        rows << QStringLiteral("(%1, 1)").arg(marks.join(QLatin1Char(',')));
    }
    const QString sql = QStringLiteral("INSERT INTO ZlCustom (%1, ClassID) VALUES ").arg(cols.join(QLatin1Char(','))) + rows.join(QLatin1Char(','));
    Transaction t(db);
    for (int start = 1; start <= kPartners; start += perStatement) {
        Params p;
        for (int r = 0; r < perStatement; ++r) {
            const int i = start + r;
            const QString name = kCities[i % kCities.size()] + kTrades[(i / 8) % kTrades.size()] + QStringLiteral("商行")
                + QString::number(i % 700);
            const QStringList values = {QStringLiteral("K%1").arg(i, 6, 10, QLatin1Char('0')),
                                        name,
                                        kSurnames[i % kSurnames.size()] + QStringLiteral("经理"),
                                        kCities[i % kCities.size()] + kStreets[i % kStreets.size()] + QString::number(i % 300) + QStringLiteral("号"),
                                        QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0')),
                                        QStringLiteral("k%1@example.com").arg(i),
                                        QStringLiteral("0571-%1").arg(i, 8, 10, QLatin1Char('0')),
                                        QStringLiteral("工商银行") + kCities[i % kCities.size()] + QStringLiteral("支行"),
                                        QStringLiteral("6222%1").arg(i, 12, 10, QLatin1Char('0')),
                                        QStringLiteral("91330%1").arg(i, 13, 10, QLatin1Char('0')),
                                        masterdata::shortCode(name),
                                        i % 10 == 0 ? QStringLiteral("停用") : QStringLiteral("启用")};
            for (int c = 0; c < cols.size(); ++c) p.insert(QStringLiteral("p%1_%2").arg(c).arg(r), values[c]);
        }
        db.exec(sql, p);
    }
    t.commit();
    db.exec(db.isSqlite() ? QStringLiteral("ANALYZE") : QStringLiteral("ANALYZE ZlCustom"));
}

std::unique_ptr<bench::BenchEnv> makeEnv(Engine engine)
{
    auto env = bench::openBenchEnv(engine, QStringLiteral("keyword"));
    Database& db = env->m_tdm->con();
    schema::SampleSizes sizes;
    const int lines = qEnvironmentVariableIntValue("KV_BENCH_LINES");
    sizes.lines = lines > 0 ? lines : 1000000;
    sizes.partners = 1000;
    schema::generateSampleData(db, sizes);
    // The sample's partners make way for the dialog's hundred thousand; bills keep their copies.
    db.exec(QStringLiteral("DELETE FROM ZlCustom"));
    db.exec(QStringLiteral("DELETE FROM ZlCustomClass"));
    fillPartners(db);
    return env;
}

// Every bound value written into the statement, longest name first, as a bare query runs it.
QString writtenIn(QString sql, const Params& params)
{
    QStringList names = params.keys();
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& n : names) {
        const QVariant v = params.value(n);
        const QString literal = v.metaType().id() == QMetaType::QDate ? quoteLiteral(v.toDate().toString(Qt::ISODate))
                                                                      : quoteLiteral(v.toString());
        sql.replace(QLatin1Char(':') + n, literal);
    }
    return sql;
}

int drain(QSqlQuery& q)
{
    int rows = 0;
    while (q.next()) ++rows;
    return rows;
}

int runBare(Database& db, const QString& sql, benchmark::State& state)
{
    QSqlQuery q(db.handle());
    q.setForwardOnly(true);
    if (!q.exec(sql)) state.SkipWithError("bare query failed");
    return drain(q);
}

// ---- partner dialog ----

struct Keyword {
    const char* label;
    const char* text;
};
// Pinyin initials of a city and trade (many hits), a code, a phone tail, a piece of a name
// (a few dozen hits), a text nothing holds (every row is read), a two-character word the
// trigrams cannot serve.
const Keyword kPartnerKeys[] = {{"initials", "hzsp"}, {"code", "K099999"}, {"phone", "00012345"},
                                {"namepart", "五金商行69"}, {"nohit", "zzzz"}, {"twochars", "五金"}};

QString partnerPage(const masterdata::Condition& c)
{
    return QStringLiteral("SELECT * FROM (%1) q WHERE (%2) ORDER BY q.CusCode LIMIT %3").arg(masterdata::partnerSelectionSql(), c.sql).arg(kPage);
}

masterdata::Condition partnerLike(const QString& key, const Dialect& dialect)
{
    QStringList parts;
    for (const char* col : {"CusCode", "CusName", "CusMan", "CusPhone", "CusAddr", "IMCode"})
        parts << QStringLiteral("%1 %2 :sKey").arg(QLatin1String(col), dialect.ilike());
    return {QStringLiteral("CusState=:sState AND (%1)").arg(parts.join(QStringLiteral(" OR "))),
            {{QStringLiteral("sState"), QStringLiteral("启用")}, {QStringLiteral("sKey"), QLatin1Char('%') + key + QLatin1Char('%')}}};
}

enum class Form { Program, Bare, Like };

void partnerCase(benchmark::State& state, Database& db, Keyword k, Form form)
{
    const QString key = QString::fromUtf8(k.text);
    const masterdata::Condition c = form == Form::Like ? partnerLike(key, db.dialect()) : masterdata::partnerSearch(key, db.dialect());
    const QString bare = writtenIn(partnerPage(c), c.params);
    int rows = 0;
    for (auto _ : state) {
        if (form == Form::Bare) {
            rows = runBare(db, bare, state);
        } else {
            const masterdata::Condition now = form == Form::Like ? partnerLike(key, db.dialect()) : masterdata::partnerSearch(key, db.dialect());
            QSqlQuery q = db.cursor(partnerPage(now), now.params);
            rows = drain(q);
        }
    }
    state.counters["rows"] = rows;
}

// ---- bill list ----

struct BillKey {
    const char* label;
    const char* field;
    const char* key;
    bool year; // the whole year rather than one month
};
// A partner's name (a tenth of the bills of a period), a piece every bill's partner holds,
// a text no bill holds, a bill number's day, a two-character word.
const BillKey kBillKeys[] = {
    {"partner", "TheUnit", "往来单位12", false}, {"everyone", "TheUnit", "往来单位", false}, {"nohit", "TheUnit", "无此单位", false},
    {"billday", "BillCode", "20150315", false},  {"twochars", "TheUnit", "单位", false},      {"partner_year", "TheUnit", "往来单位12", true},
    {"nohit_year", "TheUnit", "无此单位", true},
};

bills::TSearchObj billFilter(const BillKey& k)
{
    return {k.year ? QStringLiteral("2015-01-01") : QStringLiteral("2015-03-01"),
            k.year ? QStringLiteral("2015-12-31") : QStringLiteral("2015-03-31"),
            QString::fromUtf8(k.field),
            QString::fromUtf8(k.key),
            true,
            bills::TBillState::bsAll};
}

// The first page and the footer sums of the list, as the grid asks for them.
QString billPage(const bills::BillListQuery& q) { return QStringLiteral("SELECT * FROM (%1) q LIMIT %2").arg(q.sql()).arg(kPage); }
QString billSums(const bills::BillListQuery& q)
{
    QStringList parts;
    for (const char* f : {"BillMoney", "NotGetMoney", "YMoney", "GetedMoney", "NoPay", "BillQty"})
        parts << QStringLiteral("CAST(SUM(CAST(ROUND(CAST(q.%1 AS NUMERIC) * 10000) AS BIGINT)) AS BIGINT)").arg(QLatin1String(f));
    return QStringLiteral("SELECT %1 FROM (%2) q").arg(parts.join(QStringLiteral(", ")), q.select);
}

bills::BillListQuery billLike(const bills::BillKind& kind, const BillKey& k, const Dialect& dialect)
{
    bills::TSearchObj f = billFilter(k);
    f.fieldValue.clear();
    bills::BillListQuery q = bills::billListQuery(kind, f, dialect);
    q.select += QStringLiteral(" AND %1 %2 :sValue").arg(QString::fromUtf8(k.field), dialect.ilike());
    q.params.insert(QStringLiteral("sValue"), QStringLiteral("%%1%").arg(QString::fromUtf8(k.key)));
    return q;
}

void billCase(benchmark::State& state, Database& db, BillKey k, Form form)
{
    const bills::BillKind& kind = bills::billKind(QStringLiteral("SXCH"));
    auto query = [&] { return form == Form::Like ? billLike(kind, k, db.dialect()) : bills::billListQuery(kind, billFilter(k), db.dialect()); };
    const bills::BillListQuery q0 = query();
    const QString barePage = writtenIn(billPage(q0), q0.params), bareSums = writtenIn(billSums(q0), q0.params);
    int rows = 0;
    for (auto _ : state) {
        if (form == Form::Bare) {
            rows = runBare(db, barePage, state);
            runBare(db, bareSums, state);
        } else {
            const bills::BillListQuery q = query();
            QSqlQuery page = db.cursor(billPage(q), q.params);
            rows = drain(page);
            benchmark::DoNotOptimize(db.firstRow(billSums(q), q.params));
        }
    }
    state.counters["rows"] = rows;
}

void registerOn(const char* engine, Tdm& tdm)
{
    Database* db = &tdm.con();
    const std::pair<Form, const char*> forms[] = {{Form::Program, ""}, {Form::Bare, "Bare"}, {Form::Like, "Like"}};
    for (const Keyword& k : kPartnerKeys)
        for (const auto& [form, name] : forms)
            benchmark::RegisterBenchmark((std::string("BM_Partner") + name + "/" + engine + "/" + k.label).c_str(),
                                         [db, k, form = form](benchmark::State& st) { partnerCase(st, *db, k, form); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    for (const BillKey& k : kBillKeys)
        for (const auto& [form, name] : forms)
            benchmark::RegisterBenchmark((std::string("BM_BillList") + name + "/" + engine + "/" + k.label).c_str(),
                                         [db, k, form = form](benchmark::State& st) { billCase(st, *db, k, form); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
}

} // namespace

int main(int argc, char** argv) { return bench::runOnBothEngines(argc, argv, &makeEnv, &registerOn); }
