#pragma once
#include "reports/PdfTextNames.h"
#include "reports/ReportEngine.h"

#include <QImage>
#include <QPageLayout>
#include <QStringList>

class QPagedPaintDevice;

namespace kv::reports {

// The paper of a template as Qt's page layout, without margins: the report places
// everything itself from the paper's edge.
QPageLayout pageLayoutOf(const PageSetup& page);

// Paints pages [from, to] (0-based, inclusive; to −1 = last) on a paged device that is
// already set up (a printer or PDF writer with pageLayoutOf and full-page coordinates).
// names, when given, gathers what was drawn, for a PDF's text names (fixPdfToUnicode).
void renderToDevice(const PreparedReport& report, QPagedPaintDevice& device, int from = 0, int to = -1,
                    PdfTextNames* names = nullptr);

// The PDF: real text with the fonts embedded. Throws ReportError when the file cannot
// be written.
void writePdf(const PreparedReport& report, const QString& path);

QImage renderPageImage(const PreparedReport& report, int page, double dpi, QImage::Format format = QImage::Format_RGB32);
// One picture per page ("PNG" or "JPG"): the first page under path, the others with
// "_2", "_3", ... before the extension. Returns the files written; throws ReportError.
QStringList writeImages(const PreparedReport& report, const QString& path, const char* format = "PNG", double dpi = 150);

} // namespace kv::reports
