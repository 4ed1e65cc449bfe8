#pragma once
#include "reports/ReportTemplate.h"

#include <QStringList>

namespace kv::reports {

// The bill forms the program ships in Reports/: one per bill kind plus the two other
// sales-out layouts. They are made here from a short description of each form (header
// fields, columns, totals) so that all forms share one look; tools/make_report_templates
// writes them to resources/Reports, and a test checks the shipped files match.

// The file names (without extension) of the shipped forms.
QStringList shippedTemplateNames();
// The form of that name; an empty template for an unknown name.
ReportTemplate defaultBillTemplate(const QString& name);

} // namespace kv::reports
