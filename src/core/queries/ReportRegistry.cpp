/*
 * Lists every report of the program once, each with its window class, menu item, title, print form
 * and a select function that turns a ReportRequest into a statement and its bound conditions.
 * makeRegistry walks each report family's own list, then adds the single reports, both
 * partner-account sides and the stock view; reportRegistry builds it once into a static. The
 * catalogue finds reports through inCatalogue, the windows through reportOfWindow.
 */
#include "queries/ReportRegistry.h"

#include "queries/BillCounts.h"
#include "queries/BillDetails.h"
#include "queries/InOutReports.h"
#include "queries/ProfitReports.h"
#include "queries/SalesReports.h"
#include "warehouse/StockView.h"

#include <algorithm>
#include <stdexcept>

namespace kv::queries {

namespace {

// Aggregate initialisation follows ReportFilter's field order (from, to, audit, boxes); reordering
// those fields would put values in the wrong places.
ReportFilter filterOf(const ReportRequest& r)
{
    return {r.from, r.to, r.audit, r.boxes};
}

// AccountsFilter takes the settlement where ReportFilter takes the audit choice, which these
// reports do not use.
AccountsFilter accountsFilterOf(const ReportRequest& r)
{
    return {r.from, r.to, r.settlement, r.boxes};
}

QList<Report> makeRegistry()
{
    QList<Report> l;
    // Each lambda holds a reference to its family entry, so the list billDetailReports returns
    // must outlive the registry.
    for (const BillDetailReport& r : billDetailReports())
        l << Report{r.className, r.menuItem, r.title, r.printKind, &r.query, true,
                    [&r](const ReportRequest& q) { return ReportSelection{&r.query, billDetailConditions(r, filterOf(q))}; }};
    for (const BillCountReport& r : billCountReports())
        l << Report{r.className, r.menuItem, r.title, std::nullopt, &r.types[0].query, true, [&r](const ReportRequest& q) {
                        // The requested type is clamped into range: with 3 types, 7 runs type 2
                        // and -1 runs type 0; the printed form's columns come from type 0.
                        const int type = std::clamp(q.type, 0, int(r.types.size()) - 1);
                        return ReportSelection{&r.types[type].query, billCountConditions(q.from, q.to, q.audit)};
                    }};
    for (const SalesReport& r : salesReports())
        l << Report{r.className, r.menuItem, r.title, r.printKind, &r.sales, true, [&r](const ReportRequest& q) {
                        // The returns flag picks the sales-return statement of the same report.
                        return ReportSelection{q.returns ? &r.returns : &r.sales, salesConditions(r, filterOf(q))};
                    }};
    l << Report{QStringLiteral("TfrmCustomSale"), QStringLiteral("mmCustomSaleReport"), QStringLiteral("客户销售排行榜"), btCustomReport,
                &customerRanking(), true,
                [](const ReportRequest& q) { return ReportSelection{&customerRanking(), customerRankingConditions(filterOf(q))}; }};
    l << Report{QStringLiteral("TfrmInOutDetail"), QStringLiteral("mmInOutDetail"), QStringLiteral("商品出入库明细报表"), btInOutReport,
                &inOutDetail(), true,
                [](const ReportRequest& q) { return ReportSelection{&inOutDetail(), inOutDetailConditions(filterOf(q))}; }};
    l << Report{QStringLiteral("TfrmInOutSum"), QStringLiteral("N21"), QStringLiteral("商品进出存汇总表"), std::nullopt, &inOutSum(), true,
                [](const ReportRequest& q) { return ReportSelection{&inOutSum(), inOutSumConditions(filterOf(q))}; }};
    // Each side adds a ledger and a statement; the statement prints with the all-partner
    // statement's columns while a run may read the partner statement.
    for (const PartnerAccounts* a : {&receivables(), &payables()}) {
        l << Report{a->ledgerClass, a->ledgerMenu, a->ledgerTitle, a->ledgerPrint, &a->ledger, true,
                    [a](const ReportRequest& q) { return ReportSelection{&a->ledger, ledgerConditions(accountsFilterOf(q))}; }};
        l << Report{a->statementClass, a->statementMenu, a->statementTitle, a->statementPrint, &a->statement, true,
                    [a](const ReportRequest& q) {
                        const AccountsFilter f = accountsFilterOf(q);
                        return ReportSelection{&statementQuery(*a, f), statementConditions(*a, f)};
                    }};
    }
    for (const ProfitReport& r : profitReports())
        l << Report{r.className, r.menuItem, r.title, std::nullopt, &r.query, true,
                    [&r](const ReportRequest& q) { return ReportSelection{&r.query, profitConditions(r, filterOf(q))}; }};
    // The stock view prints the rows its window shows; the command line has `stock` for it.
    l << Report{QStringLiteral("TfrmViewStock"), QStringLiteral("mmViewStock"), QStringLiteral("商品库存报表"), btStockView,
                &warehouse::stockViewQuery(), false, {}, &warehouse::stockViewQuery(true, false)};
    return l;
}

} // namespace

const QList<Report>& reportRegistry()
{
    // Built on the first call; the reports' pointers and captured references depend on the family
    // lists staying alive.
    static const QList<Report> reports = makeRegistry();
    return reports;
}

const Report& reportOfWindow(const QString& className)
{
    // An exact, case-sensitive match on the class name, unlike catalogueReport; reports outside
    // the catalogue, such as the stock view, are found too.
    for (const Report& r : reportRegistry())
        if (r.className == className) return r;
    throw std::invalid_argument("no report shown by " + className.toStdString());
}

} // namespace kv::queries
