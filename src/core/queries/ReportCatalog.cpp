#include "queries/ReportCatalog.h"

#include "queries/BillCounts.h"
#include "queries/BillDetails.h"
#include "queries/InOutReports.h"
#include "queries/ProfitReports.h"
#include "queries/SalesReports.h"

namespace kv::queries {

namespace {

ReportFilter filterOf(const ReportRequest& r)
{
    return {r.from, r.to, r.audit, r.boxes};
}

bool named(const QString& name, const QString& className, const QString& menuItem)
{
    return name.compare(className, Qt::CaseInsensitive) == 0 || name.compare(menuItem, Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList reportNames()
{
    QStringList l;
    for (const auto& r : billDetailReports()) l << r.className;
    for (const auto& r : billCountReports()) l << r.className;
    for (const auto& r : salesReports()) l << r.className;
    l << QStringLiteral("TfrmCustomSale") << QStringLiteral("TfrmInOutDetail") << QStringLiteral("TfrmInOutSum");
    for (const PartnerAccounts* a : {&receivables(), &payables()}) l << a->ledgerClass << a->statementClass;
    for (const auto& r : profitReports()) l << r.className;
    return l;
}

std::optional<ReportRun> reportRun(const QString& name, const ReportRequest& q)
{
    const ReportFilter f = filterOf(q);
    for (const auto& r : billDetailReports())
        if (named(name, r.className, r.menuItem)) return ReportRun{r.className, r.title, r.menuItem, &r.query, billDetailConditions(r, f), r.printKind};
    for (const auto& r : billCountReports())
        if (named(name, r.className, r.menuItem)) {
            const int type = std::clamp(q.type, 0, int(r.types.size()) - 1);
            return ReportRun{r.className, r.title, r.menuItem, &r.types[type].query, billCountConditions(q.from, q.to, q.audit), std::nullopt};
        }
    for (const auto& r : salesReports())
        if (named(name, r.className, r.menuItem))
            return ReportRun{r.className, r.title, r.menuItem, q.returns ? &r.returns : &r.sales, salesConditions(r, f), r.printKind};
    if (named(name, QStringLiteral("TfrmCustomSale"), QStringLiteral("mmCustomSaleReport")))
        return ReportRun{QStringLiteral("TfrmCustomSale"), QStringLiteral("客户销售排行榜"), QStringLiteral("mmCustomSaleReport"), &customerRanking(),
                         customerRankingConditions(f), btCustomReport};
    if (named(name, QStringLiteral("TfrmInOutDetail"), QStringLiteral("mmInOutDetail")))
        return ReportRun{QStringLiteral("TfrmInOutDetail"), QStringLiteral("商品出入库明细报表"), QStringLiteral("mmInOutDetail"), &inOutDetail(),
                         inOutDetailConditions(f), btInOutReport};
    if (named(name, QStringLiteral("TfrmInOutSum"), QStringLiteral("N21")))
        return ReportRun{QStringLiteral("TfrmInOutSum"), QStringLiteral("商品进出存汇总表"), QStringLiteral("N21"), &inOutSum(), inOutSumConditions(f),
                         std::nullopt};
    for (const PartnerAccounts* a : {&receivables(), &payables()}) {
        const AccountsFilter af{q.from, q.to, q.settlement, q.boxes};
        if (named(name, a->ledgerClass, a->ledgerMenu))
            return ReportRun{a->ledgerClass, a->ledgerTitle, a->ledgerMenu, &a->ledger, ledgerConditions(af), a->ledgerPrint};
        if (named(name, a->statementClass, a->statementMenu))
            return ReportRun{a->statementClass, a->statementTitle, a->statementMenu, &statementQuery(*a, af), statementConditions(*a, af), a->statementPrint};
    }
    for (const auto& r : profitReports())
        if (named(name, r.className, r.menuItem)) return ReportRun{r.className, r.title, r.menuItem, &r.query, profitConditions(r, f), std::nullopt};
    return std::nullopt;
}

} // namespace kv::queries
