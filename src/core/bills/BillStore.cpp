#include "bills/BillStore.h"

#include "session/SysLog.h"
#include "app/AppContext.h"
#include "bills/BillNumbers.h"
#include "bills/BillSearch.h"
#include "bills/ByKey.h"
#include "bills/FreshNumber.h"
#include "bills/LineUnits.h"
#include "bills/MasterHold.h"
#include "bills/Orders.h"
#include "bills/Settlement.h"
#include "db/Retry.h"
#include "db/schema/TableDef.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>

namespace kv::bills {

namespace {

using db::Params;
const QString kBillCode = QStringLiteral("BillCode");

// Rows per INSERT: few statements (one round trip each on a server), and few different
// texts to keep prepared, since every full statement has the same text.
constexpr int kRowsPerInsert = 25;

const db::schema::ColumnDef& columnDef(const QString& table, const QString& column)
{
    const db::schema::TableDef* t = db::schema::findTable(table);
    const db::schema::ColumnDef* c = t ? t->column(column) : nullptr;
    if (!c) throw std::invalid_argument(("no column " + table + "." + column).toStdString());
    return *c;
}

struct Totals {
    Currency money;
    Currency qty;
};

Totals totalsOf(const BillKind& kind, const Bill& bill)
{
    Totals t;
    for (const BillLine& l : bill.lines) {
        if (!kind.lineMoneyColumn.isEmpty()) t.money += l.money(kind.lineMoneyColumn);
        if (!kind.totalQtyColumn.isEmpty()) t.qty += l.money(kind.lineQtyColumn);
    }
    return t;
}

// The header columns every save writes, with their values: what the window entered,
// the totals of the lines, the invoice flag, the operator and the time of saving.
QList<std::pair<QString, QVariant>> headerValues(const Tdm& tdm, const BillKind& kind, const Bill& bill)
{
    QList<std::pair<QString, QVariant>> out;
    for (const QString& c : kind.enteredColumns()) out.append({c, columnValue(kind.code, c, bill.header.value(c))});
    const Totals totals = totalsOf(kind, bill);
    if (!kind.totalMoneyColumn.isEmpty()) out.append({kind.totalMoneyColumn, QVariant::fromValue(totals.money)});
    if (!kind.totalQtyColumn.isEmpty()) out.append({kind.totalQtyColumn, QVariant::fromValue(totals.qty)});
    if (kind.family == BillFamily::Trade) out.append({QStringLiteral("IsFp"), !bill.text(QStringLiteral("FpCode")).isEmpty()});
    out.append({QStringLiteral("OperMan"), tdm.currentOperator.name});
    out.append({QStringLiteral("LastDate"), app::Clock::now()});
    return out;
}

Params paramsOf(const QList<std::pair<QString, QVariant>>& values)
{
    Params p;
    for (const auto& [c, v] : values) p.insert(c, v);
    return p;
}

QVariant valueOf(const db::schema::ColumnDef& c, const QVariant& value);

// The INSERT of `rows` lines of a kind and the parameter name of each line's cells
// (names[row][column], column 0 the line number), made once per kind and row count.
struct LineInsert {
    QString sql;
    QList<QStringList> names;
};

const LineInsert& lineInsert(const BillKind& kind, int rows)
{
    // Clients on other threads (each with its own connection) save bills too.
    static std::mutex lock;
    static std::map<std::pair<QString, int>, LineInsert> made;
    const std::lock_guard<std::mutex> hold(lock);
    LineInsert& li = made[{kind.lineTable, rows}];
    if (!li.sql.isEmpty()) return li;
    const QStringList columns = QStringList{kBillCode, QStringLiteral("SH")} + kind.lineColumns;
    QStringList values;
    for (int r = 0; r < rows; ++r) {
        const QString row = QString::number(r);
        QStringList names{QStringLiteral("SH_") + row};
        for (const QString& c : kind.lineColumns) names << c + QLatin1Char('_') + row;
        values << QStringLiteral("(:sCode,:") + names.join(QStringLiteral(",:")) + QLatin1Char(')');
        li.names << names;
    }
    li.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(kind.lineTable, columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
    return li;
}

void insertLines(db::Database& db, const BillKind& kind, const QString& billCode, const QList<BillLine>& lines)
{
    // The column types are looked up once per save, not once per cell.
    QList<const db::schema::ColumnDef*> defs;
    for (const QString& c : kind.lineColumns) defs << &columnDef(kind.lineTable, c);
    for (qsizetype first = 0; first < lines.size(); first += kRowsPerInsert) {
        const qsizetype last = std::min(lines.size(), first + kRowsPerInsert);
        const LineInsert& li = lineInsert(kind, int(last - first));
        Params p{{QStringLiteral("sCode"), billCode}};
        for (qsizetype i = first; i < last; ++i) {
            const BillLine& line = lines[i];
            const QStringList& names = li.names[i - first];
            p.insert(names[0], line.SH);
            for (qsizetype k = 0; k < kind.lineColumns.size(); ++k)
                p.insert(names[k + 1], valueOf(*defs[k], line.values.value(kind.lineColumns[k])));
        }
        // The header is stored and holds the number: on a server the lines travel with the
        // next statement or the COMMIT.
        db.execDeferred(li.sql, p);
    }
}

// A receipt or payment names audited documents of its own partner, and keeps them
// audited until it is stored.
std::optional<BalanceRefusal> holdDocuments(db::Database& db, const BillKind& kind, const QString& code)
{
    if (kind.family != BillFamily::Settle) return std::nullopt;
    return holdSettledDocuments(db, kind, code);
}

} // namespace

Outcome auditState(db::Database& db, const BillKind& kind, const QString& billCode)
{
    auto r = db.firstRow(QStringLiteral("SELECT IsSH FROM %1 WHERE BillCode=:sCode").arg(kind.code),
                         {{QStringLiteral("sCode"), billCode.trimmed()}});
    if (!r) return Outcome::NotFound;
    return r->boolean(QStringLiteral("IsSH")) ? Outcome::Audited : Outcome::NotAudited;
}

QVariant columnValue(const QString& table, const QString& column, const QVariant& value)
{
    return valueOf(columnDef(table, column), value);
}

namespace {

QVariant valueOf(const db::schema::ColumnDef& c, const QVariant& value)
{
    using T = db::schema::ColumnType;
    switch (c.type) {
    case T::Money:
    case T::Float:
        return QVariant::fromValue(Currency::fromVariant(value));
    case T::Boolean:
        return db::toBool(value);
    case T::Integer: {
        bool ok = false;
        const int n = value.toString().trimmed().toInt(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    case T::DateTime:
        // Business dates are stored as the date only.
        if (value.metaType().id() == QMetaType::QDate) return value;
        return c.name.compare(QStringLiteral("dDate"), Qt::CaseInsensitive) == 0 ? QVariant(db::toDateTime(value).date())
                                                                                 : QVariant(db::toDateTime(value));
    default:
        return value.isNull() ? QVariant() : QVariant(value.toString().trimmed());
    }
}

} // namespace

namespace {

SaveResult saveNewBillOnce(Tdm& tdm, const BillKind& kind, const Bill& entered)
{
    db::Database& db = tdm.con();
    const Bill bill = inBaseUnits(kind, entered);
    QList<std::pair<QString, QVariant>> values = headerValues(tdm, kind, bill);
    values.append({QStringLiteral("InputDate"), app::Clock::now()});
    values.append({QStringLiteral("IsSH"), false});
    if (kind.family == BillFamily::Trade) {
        values.append({QStringLiteral("GetedMoney"), QVariant::fromValue(Currency())});
        values.append({QStringLiteral("IsOver"), false});
    }
    QStringList columns{kBillCode}, marks{QStringLiteral(":BillCode")};
    for (const auto& [c, v] : values) {
        columns << c;
        marks << QLatin1Char(':') + c;
    }
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (BillCode) DO NOTHING")
                               .arg(kind.code, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    Params p = paramsOf(values);

    BillNumbers numbers(tdm, kind);
    db::Transaction t(db);
    if (auto gone = holdMasters(db, kind, bill)) return {Outcome::MasterGone, {}, *gone};
    // Another client may store the same number first; the insert then changes nothing
    // and the next free number is taken.
    const QString code = insertUnderFreshNumber([&] { return numbers.next(); },
                                                [&](const QString& number) {
                                                    p.insert(kBillCode, number);
                                                    return db.exec(insert, p) == 1;
                                                });
    // A number no header held has no units or order links either: deleting a bill takes
    // them with it, so there is nothing to replace.
    insertLines(db, kind, code, bill.lines);
    if (auto gone = storeLineUnits(db, kind, code, bill, false)) return {Outcome::MasterGone, {}, *gone};
    if (auto why = storeOrderLinks(db, kind, code, bill, false)) return {Outcome::BalanceRefused, {}, *why};
    if (auto why = holdDocuments(db, kind, code)) return {Outcome::BalanceRefused, {}, *why};
    admin::writeSysLog(db, tdm.currentOperator.name, QStringLiteral("新增%1 %2").arg(kind.name, code));
    t.commit();
    return {Outcome::Done, code, {}};
}

SaveResult saveEditedBillOnce(Tdm& tdm, const BillKind& kind, const Bill& entered)
{
    db::Database& db = tdm.con();
    const Bill bill = inBaseUnits(kind, entered);
    const QString code = bill.BillCode.trimmed();
    const QList<std::pair<QString, QVariant>> values = headerValues(tdm, kind, bill);
    QStringList sets;
    for (const auto& [c, v] : values) sets << c + QStringLiteral("=:") + c;
    Params p = paramsOf(values);
    p.insert(QStringLiteral("sCode"), code);

    db::Transaction t(db);
    // Only an unaudited bill may change: another client may have audited it since it was opened.
    if (db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE BillCode=:sCode AND IsSH=FALSE")
                    .arg(kind.code, sets.join(QLatin1Char(','))),
                p)
        != 1)
        return {auditState(db, kind, code), code, {}};
    if (auto gone = holdMasters(db, kind, bill)) return {Outcome::MasterGone, code, *gone};
    // The bill's lines are exactly those handed in: lines deleted or emptied in the grid go,
    // with their units and order links.
    db.execDeferred(QStringLiteral("DELETE FROM %1 WHERE BillCode=:sCode").arg(kind.lineTable), {{QStringLiteral("sCode"), code}});
    insertLines(db, kind, code, bill.lines);
    if (auto gone = storeLineUnits(db, kind, code, bill, true)) return {Outcome::MasterGone, code, *gone};
    if (auto why = storeOrderLinks(db, kind, code, bill, true)) return {Outcome::BalanceRefused, code, *why};
    if (auto why = holdDocuments(db, kind, code)) return {Outcome::BalanceRefused, code, *why};
    admin::writeSysLog(db, tdm.currentOperator.name, QStringLiteral("修改%1 %2").arg(kind.name, code));
    t.commit();
    return {Outcome::Done, code, {}};
}

Outcome deleteBillOnce(db::Database& db, const BillKind& kind, const QString& billCode, const QString& who)
{
    const QString code = billCode.trimmed();
    db::Transaction t(db);
    // The lines go with the header (cascading key).
    if (db.exec(QStringLiteral("DELETE FROM %1 WHERE BillCode=:sCode AND IsSH=FALSE").arg(kind.code),
                {{QStringLiteral("sCode"), code}})
        != 1)
        return auditState(db, kind, code);
    if (kind.isGoods()) dropLineUnits(db, code);
    if (!kind.orderKind.isEmpty()) dropOrderLinks(db, code);
    admin::writeSysLog(db, who, QStringLiteral("删除%1 %2").arg(kind.name, code));
    t.commit();
    return Outcome::Done;
}

} // namespace

SaveResult saveNewBill(Tdm& tdm, const BillKind& kind, const Bill& bill)
{
    return db::retryOnConflict(tdm.con(), [&] { return saveNewBillOnce(tdm, kind, bill); });
}

SaveResult saveEditedBill(Tdm& tdm, const BillKind& kind, const Bill& bill)
{
    return db::retryOnConflict(tdm.con(), [&] { return saveEditedBillOnce(tdm, kind, bill); });
}

SaveResult saveBill(Tdm& tdm, const BillKind& kind, const Bill& bill, bool isNew)
{
    return isNew ? saveNewBill(tdm, kind, bill) : saveEditedBill(tdm, kind, bill);
}

std::optional<StoredBill> loadBill(db::Database& db, const BillKind& kind, const QString& billCode)
{
    const Params p{{QStringLiteral("sCode"), billCode.trimmed()}};
    auto header = db.firstRow(QStringLiteral("SELECT * FROM %1 WHERE BillCode=:sCode").arg(kind.code), p);
    if (!header) return std::nullopt;
    // The lines as the kind shows them: a receipt's or payment's lines carry the figures of
    // the documents they settle, which the line rows themselves do not keep.
    return StoredBill{*header, billLines(db, kind, billCode)};
}

Bill toBill(const BillKind& kind, const StoredBill& stored)
{
    Bill b;
    b.BillCode = stored.header.text(kBillCode);
    for (const QString& c : kind.enteredColumns()) b.header.insert(c, columnValue(kind.code, c, stored.header.value(c)));
    for (const db::Row& r : stored.lines) {
        BillLine l;
        l.SH = r.integer(QStringLiteral("SH"));
        for (const QString& c : kind.lineColumns) l.values.insert(c, columnValue(kind.lineTable, c, enteredValue(r, c)));
        if (r.has(kOrderCode) && !r.text(kOrderCode).isEmpty()) {
            l.values.insert(kOrderCode, r.text(kOrderCode));
            l.values.insert(kOrderSH, r.integer(kOrderSH));
        }
        if (r.has(kUnitName) && !r.text(kUnitName).isEmpty()) {
            l.values.insert(kUnitName, r.text(kUnitName));
            l.values.insert(kUnitRate, r.integer(kUnitRate));
            // The line row keeps the base unit; the entered unit is the line's unit.
            l.values.insert(QStringLiteral("SpDw"), r.text(QStringLiteral("SpDw")));
        }
        b.lines.append(l);
    }
    return b;
}

Outcome deleteBill(db::Database& db, const BillKind& kind, const QString& billCode, const QString& who)
{
    return db::retryOnConflict(db, [&] { return deleteBillOnce(db, kind, billCode, who); });
}

Outcome updateInvoice(db::Database& db, const BillKind& kind, const QString& billCode, const QString& fpCode, const QString& who)
{
    const QString fp = fpCode.trimmed();
    db::Transaction t(db);
    const int n = db.exec(QStringLiteral("UPDATE %1 SET FpCode=:sFp, IsFp=:bFp WHERE BillCode=:sCode").arg(kind.code),
                          {{QStringLiteral("sFp"), fp}, {QStringLiteral("bFp"), !fp.isEmpty()},
                           {QStringLiteral("sCode"), billCode.trimmed()}});
    if (n != 1) return Outcome::NotFound;
    admin::writeSysLog(db, who, QStringLiteral("更新%1 %2 的发票号码：%3").arg(kind.name, billCode.trimmed(), fp));
    t.commit();
    return Outcome::Done;
}

} // namespace kv::bills
