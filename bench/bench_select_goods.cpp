// The goods selection dialog at volume: 100,000 goods with Chinese names, pinyin short codes,
// brands, colours, models and barcodes.
//
//   bench_select_goods                                        SQLite only
//   KORVELTA_TEST_PG="host=... port=... user=..." bench_select_goods   and PostgreSQL
//
// BM_Search runs a keyword search as the dialog does (the condition of goodsSearch, bound,
// through Database, reading the first page the grid shows; through the trigram index when
// the key has three characters between wildcards); BM_Bare runs the same statement with
// the keyword written into it on a plain QSqlQuery; BM_Like the dialog's columns searched
// with LIKE '%key%' alone, as before the index; BM_InUse is the dialog opening
// on the tree root (its first page), BM_InUseAllRows the same read to the last row.
// BM_ShortCodeWhileTyping makes the pinyin short code after every
// keystroke of a name, as the record dialogs do.

#include "db/PgConnInfo.h"
#include "db/schema/Schema.h"
#include "grid/SearchCondition.h"
#include "masterdata/Goods.h"
#include "masterdata/RecordRules.h"
#include "masterdata/Selection.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

using namespace kv;
using namespace kv::db;
using namespace kv::masterdata;

namespace {

constexpr int kGoods = 100000;
constexpr int kPage = 128; // rows the grid reads at a time

std::optional<PgOptions> server() { return testServerFromEnvironment(); }

QTemporaryDir& tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString dbName() { return QStringLiteral("kvbench_select_%1").arg(QCoreApplication::applicationPid()); }

const QStringList kBrands = {QStringLiteral("康师傅"), QStringLiteral("统一"), QStringLiteral("娃哈哈"), QStringLiteral("农夫山泉"),
                             QStringLiteral("蒙牛"), QStringLiteral("伊利"), QStringLiteral("联想"), QStringLiteral("海尔")};
const QStringList kWords = {QStringLiteral("红烧牛肉面"), QStringLiteral("绿茶"), QStringLiteral("纯净水"), QStringLiteral("酸奶"),
                            QStringLiteral("笔记本电脑"), QStringLiteral("冰箱"), QStringLiteral("不锈钢螺丝"), QStringLiteral("女式凉鞋"),
                            QStringLiteral("毛巾"), QStringLiteral("牙刷"), QStringLiteral("洗衣粉"), QStringLiteral("矿泉水")};
const QStringList kColours = {QStringLiteral("红色"), QStringLiteral("蓝色"), QStringLiteral("白色"), QStringLiteral("黑色")};

// Inserts the goods 200 rows per statement in one transaction.
void fillGoods(Database& db)
{
    db.exec(QStringLiteral("INSERT INTO ZlSpClass(ParentID, ClassName) VALUES(0, '商品')"));
    const int perStatement = 200;
    QStringList rows;
    for (int r = 0; r < perStatement; ++r)
        rows << QStringLiteral("(:c%1, :n%1, :k%1, 1, :p%1, :o%1, :b%1, :s%1, :i%1, :st%1)").arg(r);
    const QString sql = QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpKg, ClassID, SpPinPai, SpColor, SpSN, SpDw, IMCode, "
                                       "SpState) VALUES ")
        + rows.join(QLatin1Char(','));
    Transaction t(db);
    for (int start = 1; start <= kGoods; start += perStatement) {
        Params p;
        for (int r = 0; r < perStatement; ++r) {
            const int i = start + r;
            const QString name = kBrands[i % kBrands.size()] + kWords[(i / 8) % kWords.size()] + QString::number(i % 500);
            const QString n = QString::number(r);
            p.insert(QStringLiteral("c") + n, QStringLiteral("S%1").arg(i, 6, 10, QLatin1Char('0')));
            p.insert(QStringLiteral("n") + n, name);
            p.insert(QStringLiteral("k") + n, QStringLiteral("%1ml").arg(100 * (i % 12 + 1)));
            p.insert(QStringLiteral("p") + n, kBrands[i % kBrands.size()]);
            p.insert(QStringLiteral("o") + n, kColours[i % kColours.size()]);
            p.insert(QStringLiteral("b") + n, QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')));
            p.insert(QStringLiteral("s") + n, QStringLiteral("个"));
            p.insert(QStringLiteral("i") + n, shortCode(name));
            p.insert(QStringLiteral("st") + n, i % 10 == 0 ? QStringLiteral("停用") : QStringLiteral("启用"));
        }
        db.exec(sql, p);
    }
    t.commit();
    db.exec(db.isSqlite() ? QStringLiteral("ANALYZE") : QStringLiteral("ANALYZE ZlSpInfo"));
}

// Closed before the application object goes, which the SQL drivers need.
std::map<Engine, std::unique_ptr<Database>>& databases()
{
    static std::map<Engine, std::unique_ptr<Database>> dbs;
    return dbs;
}

Database& data(Engine engine)
{
    std::unique_ptr<Database>& db = databases()[engine];
    if (!db) {
        if (engine == Engine::SQLite) {
            db = Database::openSqlite(tempDir().filePath(dbName() + QStringLiteral(".db")), Database::OpenMode::Create);
        } else {
            auto admin = Database::openPostgres(*server());
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(dbName()));
            admin->exec(QStringLiteral("CREATE DATABASE %1").arg(dbName()));
            PgOptions o = *server();
            o.database = dbName();
            db = Database::openPostgres(o);
        }
        schema::createAccountSet(*db);
        fillGoods(*db);
    }
    return *db;
}

// The first page of the dialog's grid for a condition, as the list model asks for it.
QString pageSql(const Condition& c)
{
    return QStringLiteral("SELECT * FROM (%1) q WHERE %2 ORDER BY q.SpCode LIMIT %3").arg(goodsSelectionSql(), c.sql).arg(kPage);
}

struct Keyword {
    const char* label;
    const char* text;
};
// Pinyin initials of a brand and word (many hits), a rare full short code, a code, a barcode
// tail, a text nothing holds (every row is read), a piece of a name (a few hundred hits) and
// a two-character word the trigrams cannot serve.
const Keyword kKeywords[] = {{"initials", "whhlc"}, {"shortcode", "KSFHSNRM96"}, {"code", "S099999"},
                             {"barcode", "0000012345"}, {"nohit", "zzzz"}, {"namepart", "烧牛肉面49"},
                             {"twochars", "绿茶"}};

bool skipWithoutServer(benchmark::State& state, Engine engine)
{
    if (engine == Engine::PostgreSQL && !server()) {
        state.SkipWithError("KORVELTA_TEST_PG not set");
        return true;
    }
    return false;
}

void BM_Search(benchmark::State& state, Engine engine, Keyword k)
{
    if (skipWithoutServer(state, engine)) return;
    Database& db = data(engine);
    int rows = 0;
    for (auto _ : state) {
        const Condition c = goodsSearch(QString::fromUtf8(k.text), db.dialect());
        QSqlQuery q = db.cursor(pageSql(c), c.params);
        rows = 0;
        while (q.next()) ++rows;
    }
    state.counters["rows"] = rows;
}

// The same statement with the values written in, run bare.
void BM_Bare(benchmark::State& state, Engine engine, Keyword k)
{
    if (skipWithoutServer(state, engine)) return;
    Database& db = data(engine);
    Condition c = goodsSearch(QString::fromUtf8(k.text), db.dialect());
    QString sql = pageSql(c);
    sql.replace(QStringLiteral(":sState"), quoteLiteral(QStringLiteral("启用")));
    if (c.params.contains(QStringLiteral("sKeyFts")))
        sql.replace(QStringLiteral(":sKeyFts"), quoteLiteral(c.params.value(QStringLiteral("sKeyFts")).toString()));
    sql.replace(QStringLiteral(":sKey"), quoteLiteral(QStringLiteral("%") + QString::fromUtf8(k.text) + QStringLiteral("%")));
    int rows = 0;
    for (auto _ : state) {
        QSqlQuery q(db.handle());
        q.setForwardOnly(true);
        if (!q.exec(sql)) state.SkipWithError("bare query failed");
        rows = 0;
        while (q.next()) ++rows;
    }
    state.counters["rows"] = rows;
}

// The dialog's columns, any of them LIKE the key, without the index.
void BM_Like(benchmark::State& state, Engine engine, Keyword k)
{
    if (skipWithoutServer(state, engine)) return;
    Database& db = data(engine);
    QStringList parts;
    for (const char* col : {"SpCode", "SpName", "SpKg", "SpSN", "IMCode", "SpPinPai", "SpColor"})
        parts << QStringLiteral("%1 %2 :sKey").arg(QLatin1String(col), db.dialect().ilike());
    const Condition c{QStringLiteral("SpState=:sState AND (%1)").arg(parts.join(QStringLiteral(" OR "))),
                      {{QStringLiteral("sState"), QStringLiteral("启用")},
                       {QStringLiteral("sKey"), QStringLiteral("%") + QString::fromUtf8(k.text) + QStringLiteral("%")}}};
    int rows = 0;
    for (auto _ : state) {
        QSqlQuery q = db.cursor(pageSql(c), c.params);
        rows = 0;
        while (q.next()) ++rows;
    }
    state.counters["rows"] = rows;
}

// The goods list's search panel: one field, the list's statement cut to its limit.
struct PanelSearch {
    const char* label;
    const char* field;
    const char* key;
};
const PanelSearch kPanelSearches[] = {{"name", "SpName", "烧牛肉面49"}, {"code", "SpCode", "S09999"}, {"shortcode", "IMCode", "whhlc"}};

int readPanel(Database& db, const grid::Filter& f)
{
    const Query q = goodsListQuery({f.sql, f.params});
    QSqlQuery c = db.cursor(q.sql, q.params);
    int rows = 0;
    while (c.next()) ++rows;
    return rows;
}

// BM_Panel: as the list searches (through the index where it holds the field);
// BM_PanelLike: CAST(field AS TEXT) LIKE '%key%' alone, as before.
void BM_Panel(benchmark::State& state, Engine engine, PanelSearch p, bool indexed)
{
    if (skipWithoutServer(state, engine)) return;
    Database& db = data(engine);
    const QString field = QString::fromUtf8(p.field), key = QString::fromUtf8(p.key);
    // The goods list puts its filter in the table's own WHERE.
    const grid::SearchSource source = indexed ? grid::SearchSource{QStringLiteral("ZlSpInfo"), schema::RowsOf::Table} : grid::SearchSource{};
    const grid::Filter f = grid::searchCondition(field, QStringLiteral("字段"), key, false, db.dialect(), source).filter;
    int rows = 0;
    for (auto _ : state) rows = readPanel(db, f);
    state.counters["rows"] = rows;
}

void BM_InUse(benchmark::State& state, Engine engine)
{
    if (skipWithoutServer(state, engine)) return;
    Database& db = data(engine);
    for (auto _ : state) {
        const Condition c = selectionClassFilter(MasterKind::Goods, 0);
        QSqlQuery q = db.cursor(pageSql(c), c.params);
        while (q.next()) benchmark::DoNotOptimize(q.value(0));
    }
}

// Every goods row in use read to the end: what opening the dialog would cost if the grid
// read the whole list instead of the pages it shows.
void BM_InUseAllRows(benchmark::State& state, Engine engine)
{
    if (skipWithoutServer(state, engine)) return;
    Database& db = data(engine);
    int rows = 0;
    for (auto _ : state) {
        const Condition c = selectionClassFilter(MasterKind::Goods, 0);
        QSqlQuery q = db.cursor(QStringLiteral("SELECT * FROM (%1) q WHERE %2 ORDER BY q.SpCode").arg(goodsSelectionSql(), c.sql), c.params);
        rows = 0;
        while (q.next()) ++rows;
    }
    state.counters["rows"] = rows;
}

// Typing "康师傅红烧牛肉面500克装" one character at a time: one short code per keystroke.
void BM_ShortCodeWhileTyping(benchmark::State& state)
{
    const QString name = QStringLiteral("康师傅红烧牛肉面500克装");
    for (auto _ : state)
        for (int n = 1; n <= name.size(); ++n) benchmark::DoNotOptimize(shortCode(name.left(n)));
    state.SetItemsProcessed(state.iterations() * name.size());
}

void registerAll()
{
    const std::pair<Engine, const char*> engines[] = {{Engine::SQLite, "SQLite"}, {Engine::PostgreSQL, "PostgreSQL"}};
    for (const auto& [engine, ename] : engines) {
        for (const Keyword& k : kKeywords) {
            const std::string suffix = std::string("/") + ename + "/" + k.label;
            benchmark::RegisterBenchmark(("BM_Search" + suffix).c_str(), BM_Search, engine, k)->Unit(benchmark::kMillisecond)->UseRealTime();
            benchmark::RegisterBenchmark(("BM_Bare" + suffix).c_str(), BM_Bare, engine, k)->Unit(benchmark::kMillisecond)->UseRealTime();
            benchmark::RegisterBenchmark(("BM_Like" + suffix).c_str(), BM_Like, engine, k)->Unit(benchmark::kMillisecond)->UseRealTime();
        }
        for (const PanelSearch& p : kPanelSearches) {
            const std::string suffix = std::string("/") + ename + "/" + p.label;
            benchmark::RegisterBenchmark(("BM_Panel" + suffix).c_str(), BM_Panel, engine, p, true)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("BM_PanelLike" + suffix).c_str(), BM_Panel, engine, p, false)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
        benchmark::RegisterBenchmark((std::string("BM_InUse/") + ename).c_str(), BM_InUse, engine)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark((std::string("BM_InUseAllRows/") + ename).c_str(), BM_InUseAllRows, engine)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("BM_ShortCodeWhileTyping", BM_ShortCodeWhileTyping)->Unit(benchmark::kMicrosecond);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    databases().clear();
    if (server()) {
        try {
            Database::openPostgres(*server())->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(dbName()));
        } catch (const DbError&) {
        }
    }
    return 0;
}
