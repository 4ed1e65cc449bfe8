#include "reports/ReportPrinting.h"

#include "reports/ReportError.h"
#include "reports/ReportOutput.h"

#include <QFile>
#include <QPrintDialog>

namespace kv::ui {

void setupPrinter(QPrinter& printer, const reports::ReportTemplate& tpl)
{
    printer.setFullPage(true);
    printer.setPageLayout(reports::pageLayoutOf(tpl.page));
    printer.setDocName(tpl.name);
}

bool runPrintDialog(QPrinter& printer, int pageCount, QWidget* parent)
{
    const QPageLayout form = printer.pageLayout();
    QPrintDialog dlg(&printer, parent);
    dlg.setMinMax(1, std::max(1, pageCount));
    if (dlg.exec() != QDialog::Accepted) return false;
    // The dialog falls back on Letter or A4, whatever the locale says.
    const QPageSize::PageSizeId offered = printer.pageLayout().pageSize().id();
    if (form.pageSize().id() == QPageSize::Custom && (offered == QPageSize::Letter || offered == QPageSize::A4)) {
        // Only the paper goes back: the pages, the printer or file and the copies chosen stay.
        printer.setPageLayout(form);
    }
    return true;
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
