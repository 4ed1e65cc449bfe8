// Writes the bill and list forms shipped in resources/Reports from their description in
// src/core/reports/BillTemplates.cpp and the list reports'
// columns (src/core/queries/ListReports.cpp). Run after changing that description:
//   build/tools/make_report_templates resources/Reports
#include "labels/LabelSheets.h"
#include "queries/ListReports.h"
#include "reports/BillTemplates.h"
#include "reports/ReportError.h"
#include "reports/TemplateFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

// Exit status 2 means wrong arguments, 1 means a file could not be opened or written, and 0 means
// every file was written; files written before a failure stay in place.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_report_templates <directory>\n");
        return 2;
    }
    // The directory is not created here, so if it is missing the first open fails and the tool
    // exits 1.
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // Four passes, each file named as its template name plus kTemplateExtension: every shipped
    // bill form, every list report's form, a units layout for each report that has one, and the
    // label form.
    for (const QString& name : kv::reports::shippedTemplateNames()) {
        QFile f(dir.filePath(name + kv::reports::kTemplateExtension));
        // QFile::write returns -1 on error, so a negative count is treated as a failed write.
        if (!f.open(QIODevice::WriteOnly) || f.write(kv::reports::serializeTemplate(kv::reports::defaultBillTemplate(name))) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }
    for (const kv::queries::ListReport& r : kv::queries::listReports()) {
        QFile f(dir.filePath(kv::reports::templateName(r.type) + kv::reports::kTemplateExtension));
        if (!f.open(QIODevice::WriteOnly) || f.write(kv::reports::serializeTemplate(kv::queries::listReportTemplate(r.type))) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }
    // A second walk over the same reports: listUnitsTemplate gives nothing for a report that has
    // no units layout, and that report is skipped.
    for (const kv::queries::ListReport& r : kv::queries::listReports()) {
        const auto units = kv::queries::listUnitsTemplate(r.type);
        if (!units) continue;
        // The units layout's file name comes from the report's template name passed through
        // unitsLayout.
        QFile f(dir.filePath(kv::reports::unitsLayout(kv::reports::templateName(r.type)) + kv::reports::kTemplateExtension));
        if (!f.open(QIODevice::WriteOnly) || f.write(kv::reports::serializeTemplate(*units)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }
    QFile labels(dir.filePath(kv::labels::kLabelTemplateName + kv::reports::kTemplateExtension));
    // Only the first entry of labelSheets() is written, as the single label template.
    const auto& sheet = kv::labels::labelSheets().first();
    if (!labels.open(QIODevice::WriteOnly) || labels.write(kv::reports::serializeTemplate(kv::labels::labelTemplate(sheet))) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(labels.fileName()));
        return 1;
    }
    return 0;
}
