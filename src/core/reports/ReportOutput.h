#pragma once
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
void renderToDevice(const PreparedReport& report, QPagedPaintDevice& device, int from = 0, int to = -1);

// The PDF: real text with the fonts embedded. Throws ReportError when the file cannot
// be written.
void writePdf(const PreparedReport& report, const QString& path);

QImage renderPageImage(const PreparedReport& report, int page, double dpi, QImage::Format format = QImage::Format_RGB32);
// One picture per page ("PNG" or "JPG"): the first page under path, the others with
// "_2", "_3", ... before the extension. Returns the files written; throws ReportError.
QStringList writeImages(const PreparedReport& report, const QString& path, const char* format = "PNG", double dpi = 150);

// Qt names a glyph shared by a CJK ideograph and a Kangxi radical after the radical
// (入 as ⼊), so text copied or searched in the PDF would not match. Rewrites such
// entries of the PDF's ToUnicode maps to the ideograph, in place (same length).
void fixPdfToUnicode(QByteArray& pdf);
// The unified ideograph a radical stands for (⼊ → 入, ⻆ → 角); 0 for other characters.
char16_t ideographOfRadical(char16_t c);

} // namespace kv::reports
