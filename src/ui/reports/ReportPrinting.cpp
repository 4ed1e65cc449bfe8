#include "reports/ReportPrinting.h"

#include "reports/ReportError.h"
#include "reports/ReportOutput.h"

#include <QFile>

namespace kv::ui {

void setupPrinter(QPrinter& printer, const reports::ReportTemplate& tpl)
{
    printer.setFullPage(true);
    printer.setPageLayout(reports::pageLayoutOf(tpl.page));
    printer.setDocName(tpl.name);
}

void printReport(const reports::PreparedReport& report, QPrinter& printer)
{
    int from = 0, to = -1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage() - 1;
        to = printer.toPage() > 0 ? printer.toPage() - 1 : -1;
    }
    reports::PdfTextNames names;
    reports::renderToDevice(report, printer, from, to, &names);
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        QFile f(printer.outputFileName());
        if (!f.open(QIODevice::ReadWrite)) return;
        QByteArray bytes = f.readAll();
        reports::fixPdfToUnicode(bytes, names.renames()); // same length: rewrite in place
        f.seek(0);
        f.write(bytes);
    }
}

} // namespace kv::ui
