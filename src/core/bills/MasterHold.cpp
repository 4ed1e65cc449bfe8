#include "bills/MasterHold.h"

#include "bills/BillStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

namespace kv::bills {

namespace {

using Reason = BalanceRefusal::Reason;

// The bill's goods codes as its line rows store them, each once, in line order.
QStringList goodsCodes(const BillKind& kind, const Bill& bill)
{
    QList<const BillLine*> lines;
    for (const BillLine& l : bill.lines) lines << &l;
    std::stable_sort(lines.begin(), lines.end(), [](const BillLine* a, const BillLine* b) { return a->SH < b->SH; });
    QStringList codes;
    QSet<QString> seen;
    for (const BillLine* l : lines) {
        const QString code = columnValue(kind.lineTable, QStringLiteral("SpCode"), l->values.value(QStringLiteral("SpCode"))).toString();
        if (!seen.contains(code)) codes << code;
        seen.insert(code);
    }
    return codes;
}

// The goods of the codes in :sGoods (a JSON array), read through their key: a server
// takes them as an array, which it always reads by index; as a join, on statistics of a
// nearly empty set, it read the whole goods table for every bill.
QString goodsWhere(const db::Database& db)
{
    return db.isSqlite() ? QStringLiteral("g.SpCode IN (SELECT value FROM json_each(:sGoods))")
                         : QStringLiteral("g.SpCode = ANY (ARRAY(SELECT jsonb_array_elements_text(CAST(:sGoods AS jsonb))))");
}

struct Named {
    QString column;
    QVariant value;
    bool partner = false;
};

} // namespace

std::optional<BalanceRefusal> holdMasters(db::Database& db, const BillKind& kind, const Bill& bill)
{
    const QString lock = db.isSqlite() ? QString() : QStringLiteral(" FOR KEY SHARE");
    db::Params p;
    // Each part counts the rows it found (and locked, on a server): counting reads the
    // part to its end, so every row it names is held whatever the others found.
    QStringList parts;
    QStringList codes;
    if (kind.isGoods()) {
        codes = goodsCodes(kind, bill);
        p.insert(QStringLiteral("sGoods"), QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(codes)).toJson(QJsonDocument::Compact)));
        parts << QStringLiteral("(SELECT COUNT(*) FROM (SELECT 1 FROM ZlSpInfo g WHERE %1 ORDER BY g.SpCode%2) x) AS nGoods").arg(goodsWhere(db), lock);
    }
    QStringList warehouseColumns;
    for (const StockPosting& sp : kind.postings)
        if (!warehouseColumns.contains(sp.warehouseColumn)) warehouseColumns << sp.warehouseColumn;
    std::sort(warehouseColumns.begin(), warehouseColumns.end());
    QList<Named> named;
    for (const QString& c : warehouseColumns) named.append({c, columnValue(kind.code, c, bill.header.value(c)), false});
    if (!kind.partnerColumn.isEmpty())
        named.append({kind.partnerColumn, columnValue(kind.code, kind.partnerColumn, bill.header.value(kind.partnerColumn)), true});
    QList<Named> looked;
    for (const Named& n : named) {
        if (n.value.isNull() || n.value.toString().trimmed().isEmpty()) continue;
        const QString key = QStringLiteral("vKey%1").arg(looked.size());
        p.insert(key, n.value);
        parts << (n.partner ? QStringLiteral("(SELECT COUNT(*) FROM (SELECT 1 FROM ZlCustom WHERE CusCode = :%1%2) x) AS n%1")
                            : QStringLiteral("(SELECT COUNT(*) FROM (SELECT 1 FROM ZlCKInfo WHERE ID = :%1%2) x) AS n%1"))
                     .arg(key, lock);
        looked.append(n);
    }
    if (parts.isEmpty()) return std::nullopt;
    const std::optional<db::Row> found = db.firstRow(QStringLiteral("SELECT ") + parts.join(QStringLiteral(", ")), p);
    if (!found) return std::nullopt;
    if (kind.isGoods() && found->integer(QStringLiteral("nGoods")) < codes.size()) {
        // Which one: read again, as a statement of its own, so that a row deleted while the
        // first waited for its lock is seen gone here too.
        QSet<QString> present;
        for (const db::Row& r : db.rows(QStringLiteral("SELECT g.SpCode FROM ZlSpInfo g WHERE %1 ORDER BY g.SpCode%2").arg(goodsWhere(db), lock),
                                        {{QStringLiteral("sGoods"), p.value(QStringLiteral("sGoods"))}}))
            present.insert(r.text(QStringLiteral("SpCode")));
        for (const QString& code : codes)
            if (!present.contains(code)) return BalanceRefusal{Reason::NoGoods, code, {}};
    }
    for (qsizetype i = 0; i < looked.size(); ++i) {
        if (found->integer(QStringLiteral("nvKey%1").arg(i)) > 0) continue;
        return BalanceRefusal{looked[i].partner ? Reason::NoPartner : Reason::NoWarehouse, looked[i].value.toString().trimmed(), {}};
    }
    return std::nullopt;
}

} // namespace kv::bills
