/*
 * Fills an account set with generated goods, partners, warehouses and purchase-in and sales-out
 * bills inside one transaction, then posts stock for the audited bills, commits and runs ANALYZE.
 * BatchInsert gathers rows into multi-row prepared INSERT statements, and each line batch is
 * chained to its header batch so that a bill's header is written before any line that refers to
 * it. LargeCache enlarges SQLite's page cache for the duration of the fill and puts the old size
 * back afterwards. generateSampleData first writes goods and partners and keeps the fields that
 * bills copy in memory. It then emits bills until the requested line count is reached and returns
 * what it made.
 */
#include "SampleData.h"

#include "common/Currency.h"
#include "warehouse/StockRebuild.h"

#include <QSqlError>
#include <optional>

namespace kv::db::schema {

namespace {

// Columns that hold the same value in every row, as SQL literals of the program's own.
using Constants = QList<std::pair<QString, QString>>;

// Appends rows to a table through one prepared INSERT of many rows, executed again and
// again; the last, shorter batch gets its own statement. Binding costs per value, so
// columns that never vary are written into the statement instead.
class BatchInsert {
public:
    // Prepares the full-size statement once, up front; only the final partial batch needs a
    // statement of its own.
    BatchInsert(Database& db, QString table, QStringList columns, int rowsPerStatement, Constants constants = {})
        : m_db(db), m_table(std::move(table)), m_columns(std::move(columns)), m_constants(std::move(constants)),
          m_rows(rowsPerStatement), m_full(prepare(rowsPerStatement))
    {
        // Values are kept flat in row order, one entry per column, matching the order of the
        // positional placeholders.
        m_values.reserve(m_rows * m_columns.size());
    }

    // Runs before each statement of this batch: a line batch first writes out the
    // headers its lines refer to.
    void runFirst(BatchInsert* other) { m_first = other; }

    void add(std::initializer_list<QVariant> row)
    {
        for (const QVariant& v : row) m_values.append(bindValue(v, m_db.engine()));
        // A row is taken to hold exactly one value per column, so this equality means the batch is
        // full. With 11 columns and 100 rows, the 1,100th value triggers the run.
        if (m_values.size() == m_rows * m_columns.size()) run(m_full);
    }

    void flush()
    {
        // Nothing is pending, so no empty INSERT is prepared. This also makes a second flush
        // harmless.
        if (m_values.isEmpty()) return;
        // Sizes a statement to the leftover rows. For example, 250 goods at 100 per statement give
        // two full runs, and then a 50-row statement here.
        QSqlQuery last = prepare(int(m_values.size() / m_columns.size()));
        run(last);
    }

private:
    QSqlQuery prepare(int rows)
    {
        QStringList names = m_columns;
        // One "?" per varying column. The constants follow as literals, so a row looks like
        // (?,?,…,'个',1) for lines.
        QStringList row(m_columns.size(), QStringLiteral("?"));
        for (const auto& [name, literal] : m_constants) {
            names << name;
            row << literal;
        }
        const QString one = QLatin1Char('(') + row.join(QLatin1Char(',')) + QLatin1Char(')');
        QSqlQuery q(m_db.handle());
        // Repeats the one-row tuple `rows` times, giving VALUES (…),(…),… with positional indexes
        // running across all rows.
        const QString sql = QStringLiteral("INSERT INTO %1(%2) VALUES %3")
                                .arg(m_table, names.join(QLatin1Char(',')), QStringList(rows, one).join(QLatin1Char(',')));
        if (!q.prepare(sql)) throw DbError(q.lastError().text());
        return q;
    }

    void run(QSqlQuery& q)
    {
        // Lines reference BillCode in their header table, so every header added so far is written
        // before this statement, even as a shorter partial header statement.
        if (m_first) m_first->flush();
        for (int i = 0; i < m_values.size(); ++i) q.bindValue(i, m_values[i]);
        if (!q.exec()) throw DbError(q.lastError().databaseText());
        // Clearing only after success keeps the failed values, but the exception leaves the batch
        // unusable mid-transaction anyway.
        m_values.clear();
    }

    Database& m_db;
    QString m_table;
    QStringList m_columns;
    Constants m_constants;
    int m_rows;
    QSqlQuery m_full;
    QVariantList m_values;
    // A non-owning link to another batch. It must outlive this one, which holds here because both
    // sit in vectors in the same scope.
    BatchInsert* m_first = nullptr;
};

// The indexes of a million lines outgrow SQLite's small page cache, which would then
// spill to the log again and again inside the one transaction. 256 MiB while filling.
class LargeCache {
public:
    explicit LargeCache(Database& db) : m_db(db)
    {
        // m_old stays empty on other engines, so the destructor then does nothing.
        if (!db.isSqlite()) return;
        m_old = db.scalar(QStringLiteral("PRAGMA cache_size")).toInt();
        // In SQLite a negative cache_size is a size in KiB: 262144 KiB is 256 MiB.
        db.exec(QStringLiteral("PRAGMA cache_size=-262144"));
    }
    ~LargeCache()
    {
        try {
            // Runs after the Transaction object in generateSampleData is destroyed, because cache
            // is declared before tx.
            if (m_old) m_db.exec(QStringLiteral("PRAGMA cache_size=%1").arg(*m_old));
        } catch (const DbError&) {
            // Only a cache size; the connection works on either way.
        }
    }

private:
    Database& m_db;
    std::optional<int> m_old;
};

QVariant money(qint64 raw) { return QVariant::fromValue(Currency::fromRaw(raw)); }

// Pads the number to five digits, e.g. code('K', 7) gives "K00007". Numbers above 99999 simply
// grow longer.
QString code(char prefix, int n) { return QStringLiteral("%1%2").arg(QLatin1Char(prefix)).arg(n, 5, 10, QLatin1Char('0')); }

} // namespace

SampleCounts generateSampleData(Database& db, const SampleSizes& s)
{
    // The line total is not checked: a zero or negative s.lines skips the bill loop and yields no
    // bills.
    if (s.goods <= 0 || s.partners <= 0 || s.warehouses <= 0 || s.linesPerBill <= 0 || s.billsPerDay <= 0)
        throw DbError(QStringLiteral("样本数据的数量必须大于 0。"));
    SampleCounts counts;
    // Goods and partners all share this creation time: the first day at 09:00.
    const QDateTime stamp(s.firstDay, QTime(9, 0, 0));
    LargeCache cache(db);
    Transaction tx(db);

    db.exec(QStringLiteral("INSERT INTO ZlSpClass(ParentID, ClassName) VALUES(0, '商品')"));
    db.exec(QStringLiteral("INSERT INTO ZlCustomClass(ParentID, ClassName) VALUES(0, '往来单位')"));
    for (int w = 1; w <= s.warehouses; ++w)
        db.exec(QStringLiteral("INSERT INTO ZlCKInfo(CKName) VALUES(:sName)"), {{QStringLiteral("sName"), QStringLiteral("仓库%1").arg(w)}});
    // These take the smallest ID in each table as the class and the first warehouse that generated
    // rows use.
    const int spClass = db.scalar(QStringLiteral("SELECT MIN(MainID) FROM ZlSpClass")).toInt();
    const int cusClass = db.scalar(QStringLiteral("SELECT MIN(MainID) FROM ZlCustomClass")).toInt();
    const int firstCK = db.scalar(QStringLiteral("SELECT MIN(ID) FROM ZlCKInfo")).toInt();

    // Lines copy code, name, model, unit and price from the goods.
    struct Goods { QVariant code, name, kg; qint64 price; };
    std::vector<Goods> catalogue;
    catalogue.reserve(s.goods);
    const QString unitName = QStringLiteral("个");
    const QVariant unit = unitName;
    const QString unitLiteral = quoteLiteral(unitName);
    {
        BatchInsert goods(db, QStringLiteral("ZlSpInfo"),
                          {QStringLiteral("SpCode"), QStringLiteral("SpName"), QStringLiteral("SpKg"), QStringLiteral("ClassID"),
                           QStringLiteral("SpDw"), QStringLiteral("SpPrice"), QStringLiteral("SpOutPrice"),
                           QStringLiteral("SpState"), QStringLiteral("SpSN"), QStringLiteral("InputDate"),
                           QStringLiteral("LastModDate")},
                          100);
        for (int i = 1; i <= s.goods; ++i) {
            // Price is in Currency raw units and varies with i % 997. For i = 1 it is 10000 + 1234
            // = 11234, and the out price is 11234 × 13 / 10 = 14604 after integer division.
            const Goods g{code('S', i), QStringLiteral("商品%1").arg(i), QStringLiteral("规格%1").arg(i % 20),
                          10000 + (i % 997) * 1234};
            goods.add({g.code, g.name, g.kg, spClass, unit, money(g.price), money(g.price * 13 / 10), QStringLiteral("启用"),
                       QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')), stamp, stamp});
            catalogue.push_back(g);
        }
        goods.flush();
        counts.goods = s.goods;
    }
    // Bills copy code and name of their partner: partners[i] is K0000i (index 0 unused).
    std::vector<std::pair<QVariant, QVariant>> partners(1);
    {
        BatchInsert rows(db, QStringLiteral("ZlCustom"),
                             {QStringLiteral("CusCode"), QStringLiteral("CusName"), QStringLiteral("CusMan"),
                              QStringLiteral("CusPhone"), QStringLiteral("CusAddr"), QStringLiteral("CusState"),
                              QStringLiteral("ClassID"), QStringLiteral("InputDate"), QStringLiteral("LastModDate")},
                             100);
        for (int i = 1; i <= s.partners; ++i) {
            const std::pair<QVariant, QVariant> p{code('K', i), QStringLiteral("往来单位%1").arg(i)};
            rows.add({p.first, p.second, QStringLiteral("联系人%1").arg(i),
                      QStringLiteral("0571-%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("地址%1").arg(i),
                      QStringLiteral("启用"), cusClass, stamp, stamp});
            partners.push_back(p);
        }
        rows.flush();
        counts.partners = s.partners;
    }

    // Bills alternate purchase-in and sales-out (unless purchases only); each day holds
    // billsPerDay of each.
    struct Kind { const char* header; const char* lines; const char* prefix; const char* man; const char* note; };
    const Kind kinds[2] = {{"CKJH", "CKJH_2", "JH.", "JhMan", "JhNote"}, {"SXCH", "SXCH_2", "SX.", "SXMan", "SXNote"}};
    const int billsPerStatement = 50;
    std::vector<std::unique_ptr<BatchInsert>> headers, lines;
    for (const Kind& k : kinds) {
        headers.push_back(std::make_unique<BatchInsert>(
            db, QString::fromLatin1(k.header),
            QStringList{QStringLiteral("BillCode"), QStringLiteral("dDate"), QString::fromLatin1(k.man),
                        QStringLiteral("UnitCode"), QStringLiteral("TheUnit"), QStringLiteral("BillMoney"),
                        QStringLiteral("BillQty"), QString::fromLatin1(k.note), QStringLiteral("IsSH"),
                        QStringLiteral("OperMan"), QStringLiteral("InputDate"), QStringLiteral("LastDate"),
                        QStringLiteral("CKid"), QStringLiteral("SHMan")},
            billsPerStatement));
        lines.push_back(std::make_unique<BatchInsert>(
            db, QString::fromLatin1(k.lines),
            QStringList{QStringLiteral("BillCode"), QStringLiteral("SH"), QStringLiteral("SpCode"), QStringLiteral("SpName"),
                        QStringLiteral("SpKg"), QStringLiteral("SpQty"), QStringLiteral("SpPrice"), QStringLiteral("JKPrice"),
                        QStringLiteral("SpMoney")},
            billsPerStatement * s.linesPerBill, Constants{{QStringLiteral("SpDw"), unitLiteral}, {QStringLiteral("JK"), QStringLiteral("1")}}));
    }

    // Chains each kind's lines to its own headers, so a line statement first writes out that
    // kind's pending headers.
    for (int k = 0; k < 2; ++k) lines[k]->runFirst(headers[k].get());

    const QString man = QStringLiteral("张三");
    const QString oper = QStringLiteral("超级管理员");
    // Date texts as the engines take them, made once a day rather than once a row.
    struct DayTexts {
        DayTexts() = default;
        explicit DayTexts(const QDate& d)
            : day(d), compact(d.toString(QStringLiteral("yyyyMMdd"))),
              date(d.toString(QStringLiteral("yyyy-MM-dd 00:00:00"))), saved(d.toString(QStringLiteral("yyyy-MM-dd 09:00:00"))) {}
        QDate day;
        QString compact;
        QVariant date, saved;
    } dayTexts;
    struct Line { const Goods* goods; qint64 qty; };
    std::vector<Line> billLines;
    qint64 bill = 0;
    while (counts.lines < s.lines) {
        // With sales bills, even bill numbers are purchases and odd ones are sales. Serial counts
        // each kind separately. With billsPerDay = 100, bill 205 is a sale with serial 102, which
        // falls on day 1 with number 3, giving SX.<date>-00003.
        const int kind = s.salesBills ? int(bill % 2) : 0;
        const qint64 serial = s.salesBills ? bill / 2 : bill; // per kind
        const QDate day = s.firstDay.addDays(serial / s.billsPerDay);
        if (day != dayTexts.day) dayTexts = DayTexts(day);
        const int n = int(serial % s.billsPerDay) + 1;
        const QVariant billCode = QString::fromLatin1(kinds[kind].prefix) + dayTexts.compact
            + QStringLiteral("-%1").arg(n, 5, 10, QLatin1Char('0'));
        // Cycles partners from 1, matching the placeholder at index 0.
        const size_t partner = size_t(bill % s.partners) + 1;
        billLines.clear();
        qint64 total = 0;
        qint64 qtyTotal = 0;
        // The last bill is cut short so that counts.lines ends exactly at s.lines.
        for (qint64 i = 0; i < s.linesPerBill && counts.lines + i < s.lines; ++i) {
            // Goods step by 7 per bill and 131 per line, modulo the catalogue size. Quantities run
            // from 1 to 20.
            const Line l{&catalogue[size_t((bill * 7 + i * 131) % s.goods)], 1 + (bill + i) % 20};
            total += l.qty * l.goods->price;
            // The quantity total is scaled to Currency raw units so that money() can carry it.
            qtyTotal += l.qty * Currency::kScale;
            billLines.push_back(l);
        }
        headers[kind]->add({billCode, dayTexts.date, man, partners[partner].first, partners[partner].second, money(total),
                            money(qtyTotal), QString(), bill % 3 != 0, oper, dayTexts.saved, dayTexts.saved,
                            firstCK + int(bill % s.warehouses),
                            oper});
        int sh = 0;
        for (const Line& l : billLines) {
            const QVariant price = money(l.goods->price);
            lines[kind]->add({billCode, ++sh, l.goods->code, l.goods->name, l.goods->kg, double(l.qty), price, price,
                              money(l.qty * l.goods->price)});
        }
        counts.lines += sh;
        counts.lastDay = day;
        ++bill;
    }
    counts.bills = bill;
    // Flushing lines first pulls their pending headers out through runFirst. The header flush that
    // follows then handles any headers still pending.
    for (auto& l : lines) l->flush(); // headers first, through runFirst
    for (auto& h : headers) h->flush();
    // A third of the bills are left unaudited; the rest count in stock as their audit
    // would have posted them.
    warehouse::postAuditedStock(db);
    tx.commit();
    // Runs after the commit, so the planner statistics reflect the committed rows.
    db.exec(QStringLiteral("ANALYZE"));
    return counts;
}

} // namespace kv::db::schema
