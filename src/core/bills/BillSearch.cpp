#include "bills/BillSearch.h"

#include "bills/Orders.h"
#include "bills/Settlement.h"

#include "db/schema/TextIndexes.h"

#include <QHash>

#include <stdexcept>

namespace kv::bills {

namespace {

QDate dateOf(const QString& text)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) throw std::invalid_argument("not a date: " + text.toStdString());
    return d;
}

QString searchColumn(const BillKind& kind, const QString& field)
{
    for (const TFieldObj& f : kind.searchFields)
        if (f.column.compare(field.trimmed(), Qt::CaseInsensitive) == 0) return f.column;
    throw std::invalid_argument("not a search field of " + kind.code.toStdString() + ": " + field.toStdString());
}

// Amounts derived from a trade bill's settlement columns; a null counts as 0.
const QString kYMoney = QStringLiteral("(COALESCE(BillMoney,0) - COALESCE(NotGetMoney,0))");
const QString kNoPay = QStringLiteral("(COALESCE(BillMoney,0) - COALESCE(NotGetMoney,0) - COALESCE(GetedMoney,0))");

} // namespace

BillListQuery billListQuery(const BillKind& kind, const TSearchObj& filter, const db::Dialect& dialect)
{
    BillListQuery q;
    q.orderBy = QStringLiteral("dDate, BillCode");
    q.select = kind.settled ? QStringLiteral("SELECT *, %1 AS YMoney, %2 AS NoPay FROM %3").arg(kYMoney, kNoPay, kind.code)
             : kind.order   ? QStringLiteral("SELECT %1.*, %2 AS OrderState FROM %1").arg(kind.code, orderStateSql(kind, kind.code))
                            : QStringLiteral("SELECT * FROM %1").arg(kind.code);
    // The end day is included up to its last moment.
    QStringList where{QStringLiteral("dDate >= :dBegin AND dDate < :dAfter")};
    q.params.insert(QStringLiteral("dBegin"), dateOf(filter.beginDate));
    q.params.insert(QStringLiteral("dAfter"), dateOf(filter.endDate).addDays(1));

    const QString value = filter.fieldValue.trimmed();
    if (!filter.fieldName.trimmed().isEmpty() && !value.isEmpty()) {
        const QString column = searchColumn(kind, filter.fieldName);
        if (filter.like) {
            // In the bill table's own WHERE, beside the period its date index serves.
            const db::schema::TextMatch m =
                db::schema::containsAny(dialect, kind.code, {column}, value, QStringLiteral("sValue"), db::schema::RowsOf::Bounded);
            where << m.sql;
            q.params.insert(m.params);
        } else {
            where << column + QStringLiteral(" = :sValue");
            q.params.insert(QStringLiteral("sValue"), value);
        }
    }
    switch (filter.state) {
    case TBillState::bsComfir: where << QStringLiteral("IsSH = TRUE"); break;
    case TBillState::bsCancel: where << QStringLiteral("IsSH = FALSE"); break;
    case TBillState::bsOver:
        if (kind.settled) where << QStringLiteral("COALESCE(GetedMoney,0) = ") + kYMoney;
        break;
    case TBillState::bsNotOver:
        if (kind.settled) where << QStringLiteral("COALESCE(GetedMoney,0) <> ") + kYMoney;
        break;
    case TBillState::bsAll: break;
    }
    q.select += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return q;
}

namespace {

// The lines with the unit columns and the order columns joined, as a bill has them.
QString joinedLinesSql(const BillKind& kind, bool units, bool linked)
{
    QString columns = QStringLiteral("l.*"), joins;
    if (units) {
        columns += QStringLiteral(", u.UnitName, u.UnitRate, u.UnitQty, u.UnitPrice, u.UnitJKPrice");
        joins += QStringLiteral(" LEFT JOIN BillUnit u ON u.BillCode = l.BillCode AND u.SH = l.SH");
    }
    if (linked) {
        columns += QStringLiteral(", k.OrderCode, k.OrderSH");
        joins += QStringLiteral(" LEFT JOIN BillOrderLink k ON k.BillCode = l.BillCode AND k.SH = l.SH");
    }
    return QStringLiteral("SELECT %1 FROM %2 l%3 WHERE l.BillCode=:sCode ORDER BY l.SH").arg(columns, kind.lineTable, joins);
}

// True where the bill has rows in the table (units or order links). It names the bill, not
// a line, so each engine runs it once per read.
QString billHasRows(const QString& table) { return QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE BillCode=:sCode)").arg(table); }

// What a goods bill has besides its lines, as a number: 1 lines in a further unit, 2 lines
// made from an order.
QString extrasSql(const BillKind& kind)
{
    const QString units = QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(billHasRows(QStringLiteral("BillUnit")));
    if (kind.orderKind.isEmpty()) return units;
    return units + QStringLiteral(" + CASE WHEN %1 THEN 2 ELSE 0 END").arg(billHasRows(QStringLiteral("BillOrderLink")));
}

// The lines of a bill that has neither: none for one that has.
QString plainLinesSql(const BillKind& kind)
{
    QString sql = QStringLiteral("SELECT l.* FROM %1 l WHERE l.BillCode=:sCode AND NOT %2").arg(kind.lineTable, billHasRows(QStringLiteral("BillUnit")));
    if (!kind.orderKind.isEmpty()) sql += QStringLiteral(" AND NOT ") + billHasRows(QStringLiteral("BillOrderLink"));
    return sql + QStringLiteral(" ORDER BY l.SH");
}

} // namespace

QString billLinesSql(db::Database& db, const BillKind& kind, const QString& code)
{
    // What a receipt or payment settles is worth showing as the documents stand now.
    if (kind.family == BillFamily::Settle) return settledLinesSql(kind);
    const QString plain = QStringLiteral("SELECT * FROM %1 WHERE BillCode=:sCode ORDER BY SH").arg(kind.lineTable);
    if (!kind.isGoods()) return plain;
    // Joined columns cost every read of the lines, even empty: asked for only when there.
    const int extras = db.scalar(QStringLiteral("SELECT ") + extrasSql(kind), {{QStringLiteral("sCode"), code.trimmed()}}).toInt();
    return extras == 0 ? plain : joinedLinesSql(kind, extras & 1, extras & 2);
}

QList<db::Row> billLines(db::Database& db, const BillKind& kind, const QString& code)
{
    const db::Params p{{QStringLiteral("sCode"), code.trimmed()}};
    if (kind.family == BillFamily::Settle || !kind.isGoods()) return db.rows(billLinesSql(db, kind, code), p);
    // Nearly every bill has neither units nor orders: its lines are read as stored by one
    // statement. None read, the bill has such lines (or no lines at all). The text is made
    // once per kind, as a bill's lines are read often.
    thread_local QHash<QString, QString> texts;
    QString& plain = texts[kind.code];
    if (plain.isEmpty()) plain = plainLinesSql(kind);
    QList<db::Row> lines = db.rows(plain, p);
    return lines.isEmpty() ? db.rows(billLinesSql(db, kind, code), p) : lines;
}

Period monthOf(const QDate& day)
{
    const QDate first(day.year(), day.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}

const QStringList& yearItems()
{
    static const QStringList items{QStringLiteral("上一年"), QStringLiteral("下一年"), QStringLiteral("前年"),
                                   QStringLiteral("去年"), QStringLiteral("今年")};
    return items;
}

const QStringList& monthItems()
{
    static const QStringList items = [] {
        QStringList l;
        for (int m = 1; m <= 12; ++m) l << QStringLiteral("%1月份").arg(m);
        return l << QStringLiteral("全年") << QStringLiteral("上半年") << QStringLiteral("下半年");
    }();
    return items;
}

std::optional<Period> periodOfYearItem(const QString& item, const QDate& currentBegin, const QDate& today)
{
    const qsizetype i = yearItems().indexOf(item.trimmed());
    if (i < 0) return std::nullopt;
    const int offsets[] = {-1, +1, -2, -1, 0};
    const int year = (i < 2 ? currentBegin.year() : today.year()) + offsets[i];
    return Period{QDate(year, 1, 1), QDate(year, 12, 31)};
}

std::optional<Period> periodOfMonthItem(const QString& item, const QDate& currentBegin)
{
    const qsizetype i = monthItems().indexOf(item.trimmed());
    if (i < 0) return std::nullopt;
    const int year = currentBegin.year();
    if (i < 12) return monthOf(QDate(year, int(i) + 1, 1));
    if (i == 12) return Period{QDate(year, 1, 1), QDate(year, 12, 31)};
    if (i == 13) return Period{QDate(year, 1, 1), QDate(year, 6, 30)};
    return Period{QDate(year, 7, 1), QDate(year, 12, 31)};
}

} // namespace kv::bills
