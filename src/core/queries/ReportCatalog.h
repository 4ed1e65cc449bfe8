#pragma once
#include "queries/ReportRegistry.h"

#include <optional>

namespace kv::queries {

// One run of a report: its statement, the conditions of the request, the rights it needs
// and the form it prints with (none for the summaries that do not print).
struct ReportRun {
    QString className;
    QString title;
    QString menuItem;
    const QueryDescriptor* query = nullptr;
    Conditions conditions;
    std::optional<TBillType> printKind;
};

// The window class names of every report the catalogue runs: "TfrmSXCHDetail", "TfrmYsSum", ...
QStringList reportNames();
// The report the catalogue runs by its class name or menu item, ignoring case; nullptr for
// an unknown name.
const Report* catalogueReport(const QString& name);
// The run of the named report; nullopt for an unknown name.
std::optional<ReportRun> reportRun(const QString& name, const ReportRequest& request);

} // namespace kv::queries
