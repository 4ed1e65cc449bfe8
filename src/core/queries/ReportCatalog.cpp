/*
 * Finds reports in the registry by name for callers outside the windows and turns a request into a
 * run; only reports with a select function are offered.
 */
#include "queries/ReportCatalog.h"

namespace kv::queries {

QStringList reportNames()
{
    QStringList l;
    for (const Report& r : reportRegistry())
        if (r.inCatalogue()) l << r.className;
    return l;
}

const Report* catalogueReport(const QString& name)
{
    // Matches the class name or the menu item, ignoring case; the first match in registry order
    // wins.
    for (const Report& r : reportRegistry())
        if (r.inCatalogue()
            && (name.compare(r.className, Qt::CaseInsensitive) == 0 || name.compare(r.menuItem, Qt::CaseInsensitive) == 0))
            return &r;
    return nullptr;
}

std::optional<ReportRun> reportRun(const QString& name, const ReportRequest& request)
{
    const Report* r = catalogueReport(name);
    if (!r) return std::nullopt;
    ReportSelection s = r->select(request);
    // The query pointer points into the registry's static data, not into the run.
    return ReportRun{r->className, r->title, r->menuItem, s.query, std::move(s.conditions), r->printKind};
}

} // namespace kv::queries
