/*
 * Works out the phone pages' figures by running the desktop's own report, list and selection
 * queries, and hands them back as plain structs. ReportStatement wraps a catalogue report as the
 * subquery q with the request's filter applied. The database then totals it or cuts it to its
 * first rows. periodFigures combines three reports with a count of bills. stockLookup runs the
 * goods search, then one stock-view query for each goods found. The remaining functions map rows
 * of existing queries into the header's structs.
 */
#include "web/PhoneFigures.h"

#include "bills/BillSearch.h"
#include "bills/BillStore.h"
#include "session/Tdm.h"
#include "grid/SqlTableModel.h"
#include "masterdata/Selection.h"
#include "money/OpenDocuments.h"
#include "queries/ReportCatalog.h"
#include "session/StockWarning.h"
#include "warehouse/StockListing.h"
#include "warehouse/StockView.h"

namespace kv::web {

namespace {

// A report of the catalogue as its window runs it: its statement with the conditions of
// the request applied to the result. The pages want a total or the first rows of it, so the
// engine works them out rather than handing over every grouped row (a month holds thousands).
struct ReportStatement {
    QString sql; // the rows as the window holds them, under the name q
    db::Params params;
    // The fields the grid sorts by after its main order; periodFigures appends them so that equal
    // amounts come out in the grid's order.
    QStringList tieBreak;
    ReportStatement(const QString& name, const queries::ReportRequest& request)
    {
        const auto run = queries::reportRun(name, request);
        // A name missing from the catalogue throws, rather than yielding zero figures.
        if (!run) throw std::invalid_argument("unknown report");
        const grid::ListQuery list = run->conditions.listQuery(*run->query);
        const grid::Filter filter = run->conditions.filter();
        // The filter is written against the report's result columns, so it can only apply outside
        // the subquery.
        sql = QStringLiteral("SELECT * FROM (") + list.select + QStringLiteral(") q");
        params = list.params;
        if (!filter.isEmpty()) {
            sql += QStringLiteral(" WHERE (") + filter.sql + QStringLiteral(")");
            for (auto it = filter.params.cbegin(); it != filter.params.cend(); ++it) params.insert(it.key(), it.value());
        }
        tieBreak = list.tieBreak;
    }
    // The footer's total of a field: every row's value taken to ten-thousandths, as the
    // grid adds them up.
    Currency total(db::Database& db, const QString& field) const
    {
        // Each row is scaled to ten-thousandths before summing, and fromRaw reads the sum back.
        // For example, 1.2345 and 2.5 give 12345 + 25000 = 37345, which is 3.7345. With no rows,
        // SUM is null and toLongLong yields 0.
        return Currency::fromRaw(
            db.scalar(QStringLiteral("SELECT CAST(SUM(%1) AS BIGINT) FROM (%2) t").arg(queries::tenThousandths(QStringLiteral("t.") + field), sql),
                      params)
                .toLongLong());
    }
};

queries::ReportRequest auditedPeriod(const QDate& from, const QDate& to)
{
    queries::ReportRequest r;
    r.from = from;
    r.to = to;
    r.audit = queries::AuditChoice::Audited;
    return r;
}

// Reads any field of a row as Currency through fromVariant.
Currency money(const db::Row& r, const QString& field) { return Currency::fromVariant(r.value(field)); }

QHash<int, QString> warehouseNames(db::Database& db)
{
    QHash<int, QString> names;
    for (const db::Row& r : db.rows(QStringLiteral("SELECT ID, CKName FROM ZlCKInfo")))
        names.insert(r.integer(QStringLiteral("ID")), r.text(QStringLiteral("CKName")));
    return names;
}

} // namespace

QList<Period> phonePeriods(const QDate& today)
{
    // dayOfWeek runs from 1 (Monday) to 7. On a Thursday (4) this adds −3; on a Sunday (7) it adds
    // −6.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    return {{QStringLiteral("今天"), today, today},
            {QStringLiteral("本周"), monday, monday.addDays(6)},
            {QStringLiteral("本月"), QDate(today.year(), today.month(), 1), QDate(today.year(), today.month(), today.daysInMonth())}};
}

PeriodFigures periodFigures(db::Database& db, const QDate& from, const QDate& to, int bestCount)
{
    PeriodFigures f;
    // The count summary's third statistic type (totals by goods) holds the same audited
    // sales-out lines of the period as the daily sales report, so its grand total is the
    // report's: one reading gives the best sellers, ordered as its grid sorts them by
    // amount, and the sales total beside each of them.
    queries::ReportRequest byGoods = auditedPeriod(from, to);
    byGoods.type = 2;
    const ReportStatement goods(QStringLiteral("TfrmSXCHCount"), byGoods);
    QStringList order{QStringLiteral("t.SumMoney DESC NULLS FIRST")};
    for (const QString& field : goods.tieBreak) order << QStringLiteral("t.") + field;
    // SUM OVER () is computed before LIMIT, so every returned row carries the grand total of all
    // rows. LIMIT is at least 1, so even with bestCount 0 one row brings the total.
    const QString best = QStringLiteral("SELECT t.*, CAST(SUM(%1) OVER () AS BIGINT) AS kvAllMoney FROM (%2) t ORDER BY %3 LIMIT %4")
                             .arg(queries::tenThousandths(QStringLiteral("t.SumMoney")), goods.sql, order.join(QStringLiteral(", ")))
                             .arg(qMax(bestCount, 1));
    int shown = 0;
    for (const db::Row& r : db.rows(best, goods.params)) {
        // Each row holds the same total. With no rows the loop never runs and sales stays zero.
        f.sales = Currency::fromRaw(r.value(QStringLiteral("kvAllMoney")).toLongLong());
        // With bestCount 0 or less, the single row read adds nothing to best.
        if (shown++ < bestCount)
            f.best << GoodsSales{r.text(QStringLiteral("SpCode")), r.text(QStringLiteral("SpName")), r.text(QStringLiteral("SpKg")),
                                 r.text(QStringLiteral("SpDw")), money(r, QStringLiteral("SumQty")), money(r, QStringLiteral("SumMoney"))};
    }

    queries::ReportRequest returns = auditedPeriod(from, to);
    // The flag selects the same report's sales-return type.
    returns.returns = true;
    f.returns = ReportStatement(QStringLiteral("TfrmDaySale"), returns).total(db, QStringLiteral("SumMoney"));
    f.profit = ReportStatement(QStringLiteral("TfrmCountSpCos"), auditedPeriod(from, to)).total(db, QStringLiteral("Profit"));

    bills::TSearchObj search;
    search.beginDate = from.toString(Qt::ISODate);
    search.endDate = to.toString(Qt::ISODate);
    // bsComfir restricts the count to audited bills. The count is taken over the bill list's own
    // select, so it matches that list's filters.
    search.state = bills::TBillState::bsComfir;
    const bills::BillListQuery list = bills::billListQuery(bills::billKind(QStringLiteral("SXCH")), search, db.dialect());
    f.bills = db.scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) x").arg(list.select), list.params).toInt();
    return f;
}

QList<GoodsStock> stockLookup(db::Database& db, const QString& key, int maxGoods)
{
    QList<GoodsStock> out;
    // A blank key returns an empty list without querying.
    if (key.trimmed().isEmpty()) return out;
    grid::SqlTableModel goods(db);
    const masterdata::Condition c = masterdata::goodsSearch(key.trimmed(), db.dialect());
    goods.setFilter({c.sql, c.params});
    // The selection is ordered by SpCode, so readRows(0, maxGoods) gives the first maxGoods codes.
    goods.open({masterdata::goodsSelectionSql(), {}, QStringLiteral("SpCode")});
    for (const db::Row& g : goods.readRows(0, maxGoods)) {
        GoodsStock s{g.text(QStringLiteral("SpCode")), g.text(QStringLiteral("SpName")), g.text(QStringLiteral("SpKg")),
                     g.text(QStringLiteral("SpDW")), g.text(QStringLiteral("SpSN")), {}, {}};
        // The stock view with "精确查询" on the goods code.
        warehouse::StockViewFilter filter;
        filter.searchField = QStringLiteral("商品编码");
        filter.searchText = s.code;
        // Exact matching keeps out goods whose codes merely contain this one.
        filter.exact = true;
        const queries::Conditions conditions = warehouse::stockViewConditions(filter, db.dialect());
        grid::SqlTableModel stock(db);
        stock.setColumns(warehouse::stockViewQuery().columns);
        stock.setFilter(conditions.filter());
        stock.open(conditions.listQuery(warehouse::stockViewQuery()));
        stock.forEachRow([&](const db::Row& r) {
            const Currency count = money(r, QStringLiteral("SpCount"));
            s.places << StockPlace{r.text(QStringLiteral("CKName")), count};
            // total adds up the goods' stock across every warehouse row the view returned.
            s.total = s.total + count;
            return true;
        });
        out << s;
    }
    return out;
}

QList<PartnerBalance> partnerBalances(db::Database& db)
{
    QList<PartnerBalance> out;
    for (const db::Row& r : money::partnerBalances(db))
        out << PartnerBalance{r.text(QStringLiteral("CusCode")), r.text(QStringLiteral("CusName")), money(r, QStringLiteral("Receivable")),
                              money(r, QStringLiteral("Payable")), money(r, QStringLiteral("YsMoney")), money(r, QStringLiteral("YfMoney"))};
    return out;
}

QList<db::Row> partnerOpenBills(db::Database& db, const QString& partnerCode)
{
    money::OpenDocumentFilter f;
    f.partner = partnerCode.trimmed();
    // The sales side is read first, then the other side, and both are appended into one list.
    f.sales = true;
    QList<db::Row> rows = money::openDocuments(db, f);
    f.sales = false;
    rows += money::openDocuments(db, f);
    return rows;
}

QList<StockWarning> stockWarnings(db::Database& db)
{
    // The names are read once for all rows. A StockID with no warehouse gets an empty name,
    // QHash::value's default.
    const QHash<int, QString> names = warehouseNames(db);
    QList<StockWarning> out;
    for (const db::Row& r : warehouse::stockWarningRows(db))
        out << StockWarning{names.value(r.integer(QStringLiteral("StockID"))), r.text(QStringLiteral("SpCode")), r.text(QStringLiteral("SpName")),
                            r.text(QStringLiteral("SpKg")), r.text(QStringLiteral("SpDW")), money(r, QStringLiteral("SpLow")),
                            money(r, QStringLiteral("SpHi")), money(r, QStringLiteral("SpCount"))};
    return out;
}

std::optional<BillView> billView(db::Database& db, const QString& billCode)
{
    // The kind is recognised from the number itself. An unrecognised number returns nullopt before
    // any bill is read.
    const bills::BillKind* kind = bills::kindOfNumber(billCode.trimmed());
    if (!kind) return std::nullopt;
    auto stored = bills::loadBill(db, *kind, billCode.trimmed());
    if (!stored) return std::nullopt;
    BillView v;
    v.kind = kind;
    v.bill = *stored;
    // Kinds without a warehouse column leave the name empty.
    if (!kind->warehouseColumn.isEmpty())
        v.warehouse = warehouseNames(db).value(stored->header.integer(kind->warehouseColumn));
    v.trade = kind->family == bills::BillFamily::Trade;
    if (v.trade) {
        const db::Row& h = stored->header;
        // due and open come from CaleField, while settled is read straight from GetedMoney.
        const auto cale = Tdm::CaleField(money(h, QStringLiteral("BillMoney")), money(h, QStringLiteral("NotGetMoney")),
                                         money(h, QStringLiteral("GetedMoney")));
        v.due = cale.YMoney;
        v.settled = money(h, QStringLiteral("GetedMoney"));
        v.open = cale.NoPay;
    }
    return v;
}

} // namespace kv::web
