#include "bills/MasterHold.h"

#include "bills/BillStore.h"

#include <QSet>

#include <algorithm>

namespace kv::bills {

namespace {

using Reason = BalanceRefusal::Reason;

// The bill's lines in line order.
QList<const BillLine*> inLineOrder(const Bill& bill)
{
    QList<const BillLine*> lines;
    lines.reserve(bill.lines.size());
    for (const BillLine& l : bill.lines) lines << &l;
    std::stable_sort(lines.begin(), lines.end(), [](const BillLine* a, const BillLine* b) { return a->SH < b->SH; });
    return lines;
}

// The bill's goods codes as its line rows store them (trimmed text), each once, sorted:
// every save asks, so no hashing of each code.
QStringList goodsCodes(const Bill& bill)
{
    QStringList codes;
    codes.reserve(bill.lines.size());
    for (const BillLine& l : bill.lines) codes << l.text(QStringLiteral("SpCode"));
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

// The codes as a JSON array of strings.
QString jsonArray(const QStringList& codes)
{
    QString out;
    out.reserve(codes.size() * 10 + 2);
    out += QLatin1Char('[');
    for (qsizetype i = 0; i < codes.size(); ++i) {
        if (i) out += QLatin1Char(',');
        out += QLatin1Char('"');
        for (const QChar c : codes[i]) {
            if (c == QLatin1Char('"') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
            if (c.unicode() < 0x20) out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else out += c;
        }
        out += QLatin1Char('"');
    }
    out += QLatin1Char(']');
    return out;
}

// The goods of the codes in :sGoods (a JSON array), read through their key: a server
// takes them as an array, which it always reads by index; as a join, on statistics of a
// nearly empty set, it read the whole goods table for every bill.
QString goodsWhere(const db::Database& db)
{
    return db.isSqlite() ? QStringLiteral("g.SpCode IN (SELECT value FROM json_each(:sGoods))")
                         : QStringLiteral("g.SpCode = ANY (ARRAY(SELECT jsonb_array_elements_text(CAST(:sGoods AS jsonb))))");
}

// How many of a table's rows `where` finds, holding them on a server: there the rows are
// locked (in key order, `order`), and counting reads the locking sub-select to its end.
// SQLite counts them straight from the index.
QString heldCount(const db::Database& db, const QString& from, const QString& where, const QString& order = {})
{
    if (db.isSqlite()) return QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE %2)").arg(from, where);
    return QStringLiteral("(SELECT COUNT(*) FROM (SELECT 1 FROM %1 WHERE %2%3 FOR KEY SHARE) x)")
        .arg(from, where, order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order);
}

// A master the header names: a warehouse, or the partner.
struct Named {
    QVariant value;
    bool partner = false;
};

} // namespace

std::optional<BalanceRefusal> holdMasters(db::Database& db, const BillKind& kind, const Bill& bill)
{
    const QString lock = db.isSqlite() ? QString() : QStringLiteral(" FOR KEY SHARE");
    db::Params p;
    // One condition per kind of master, true when one it names is missing; the statement
    // answers with the number of the first that is (0: all there). Every row a condition
    // names is held once it is evaluated.
    QStringList missing;
    QStringList codes;
    if (kind.isGoods()) {
        codes = goodsCodes(bill);
        p.insert(QStringLiteral("sGoods"), jsonArray(codes));
        p.insert(QStringLiteral("iGoods"), int(codes.size()));
        // SQLite walks the codes and looks each up by key, where IN first builds a table of them.
        missing << (db.isSqlite() ? QStringLiteral("(SELECT COUNT(*) FROM json_each(:sGoods) j CROSS JOIN ZlSpInfo g ON g.SpCode = j.value)")
                                  : heldCount(db, QStringLiteral("ZlSpInfo g"), goodsWhere(db), QStringLiteral("g.SpCode")))
                + QStringLiteral(" < :iGoods");
    }
    QStringList warehouseColumns;
    for (const StockPosting& sp : kind.postings)
        if (!warehouseColumns.contains(sp.warehouseColumn)) warehouseColumns << sp.warehouseColumn;
    std::sort(warehouseColumns.begin(), warehouseColumns.end());
    QList<Named> named;
    for (const QString& c : warehouseColumns) named.append({columnValue(kind.code, c, bill.header.value(c)), false});
    if (!kind.partnerColumn.isEmpty()) named.append({bill.text(kind.partnerColumn), true});
    QList<Named> looked;
    for (const Named& n : named) {
        if (n.value.isNull() || n.value.toString().trimmed().isEmpty()) continue;
        const QString key = QStringLiteral("vKey%1").arg(looked.size());
        p.insert(key, n.value);
        missing << (n.partner ? heldCount(db, QStringLiteral("ZlCustom"), QStringLiteral("CusCode = :") + key)
                              : heldCount(db, QStringLiteral("ZlCKInfo"), QStringLiteral("ID = :") + key))
                + QStringLiteral(" = 0");
        looked.append(n);
    }
    if (missing.isEmpty()) return std::nullopt;
    QString sql = QStringLiteral("SELECT CASE");
    for (qsizetype i = 0; i < missing.size(); ++i) sql += QStringLiteral(" WHEN %1 THEN %2").arg(missing[i]).arg(i + 1);
    sql += QStringLiteral(" ELSE 0 END");
    const qint64 first = db.firstNumber(sql, p).value_or(0);
    if (first == 0) return std::nullopt;
    if (!kind.isGoods() || first > 1) {
        const Named& n = looked[first - (kind.isGoods() ? 2 : 1)];
        return BalanceRefusal{n.partner ? Reason::NoPartner : Reason::NoWarehouse, n.value.toString().trimmed(), {}};
    }
    // Which goods: read again, as a statement of its own, so that a row deleted while the
    // first waited for its lock is seen gone here too.
    QSet<QString> present;
    for (const db::Row& r : db.rows(QStringLiteral("SELECT g.SpCode FROM ZlSpInfo g WHERE %1 ORDER BY g.SpCode%2").arg(goodsWhere(db), lock),
                                    {{QStringLiteral("sGoods"), p.value(QStringLiteral("sGoods"))}}))
        present.insert(r.text(QStringLiteral("SpCode")));
    for (const BillLine* l : inLineOrder(bill))
        if (const QString code = l->text(QStringLiteral("SpCode")); !present.contains(code)) return BalanceRefusal{Reason::NoGoods, code, {}};
    // Stored again meanwhile: the whole check once more, the masters after the goods too.
    return holdMasters(db, kind, bill);
}

} // namespace kv::bills
