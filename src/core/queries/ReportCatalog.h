#pragma once
#include "queries/PartnerAccounts.h"

#include <optional>

namespace kv::queries {

// What a caller outside the windows (the command line) asks of a report: the conditions
// of its panel in one record.
struct ReportRequest {
    QDate from;
    QDate to;
    AuditChoice audit = AuditChoice::Audited;
    QMap<Box, QString> boxes;
    int type = 0;          // count summaries: the statistic type, from 0
    bool returns = false;  // day, month and year sales: the sales-return report type
    Settlement settlement = Settlement::All;
};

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

// The window class names of every report: "TfrmSXCHDetail", "TfrmYsSum", ...
QStringList reportNames();
// The run of the named report (its class name or menu item); nullopt for an unknown name.
std::optional<ReportRun> reportRun(const QString& name, const ReportRequest& request);

} // namespace kv::queries
