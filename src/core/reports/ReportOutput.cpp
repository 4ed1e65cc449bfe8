/*
 * Turns a prepared report into output: a Qt page layout for the template's paper, painting of a
 * page range onto a printer or PDF writer, a whole PDF file, and one raster image per page.
 * renderToDevice is the shared path for paged devices. It asks the report for each page's
 * evaluated content and hands it to paintPage with the device's pixels per millimetre. writePdf
 * builds on it, and writeImages builds on renderPageImage. Pages are evaluated only as they are
 * painted, so a bad expression throws ReportError partway through and stops the output.
 */
#include "reports/ReportOutput.h"

#include "reports/ReportError.h"
#include "reports/ReportPainter.h"

#include <QBuffer>
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace kv::reports {

QPageLayout pageLayoutOf(const PageSetup& page)
{
    // ExactMatch keeps the template's own millimetre size even when it is close to a standard
    // paper. width and height are portrait dimensions, and the orientation is set on the layout.
    const QPageSize size(QSizeF(page.width, page.height), QPageSize::Millimeter, page.paper, QPageSize::ExactMatch);
    QPageLayout layout(size, page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // FullPageMode puts the painter's origin at the paper's edge, which is where the painter's
    // millimetre coordinates start.
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

void renderToDevice(const PreparedReport& report, QPagedPaintDevice& device, int from, int to, PdfTextNames* names)
{
    // A to of −1 or past the end becomes the last page. For a report with no pages, to becomes −1
    // and the loop paints nothing.
    if (to < 0 || to >= report.pageCount()) to = report.pageCount() - 1;
    from = std::max(0, from);
    QPainter p;
    if (!p.begin(&device)) throw ReportError(QStringLiteral("无法开始打印：输出设备不可用。"));
    // The horizontal resolution is used for both axes.
    const double pxPerMm = device.logicalDpiX() / 25.4;
    try {
        for (int i = from; i <= to; ++i) {
            // begin() already opened the first page, so a new page is started only before each
            // later one.
            if (i > from) device.newPage();
            const PageContent page = report.page(i);
            paintPage(p, page, report.reportTemplate(), pxPerMm);
            if (names) names->addPage(page, report.reportTemplate());
        }
    } catch (...) {
        // The painter is ended before the ReportError of a failing page propagates.
        p.end();
        throw;
    }
    p.end();
}

void writePdf(const PreparedReport& report, const QString& path)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PdfTextNames names;
    {
        // The writer lives in an inner scope, so it is gone before the buffer's bytes are taken.
        QPdfWriter writer(&buffer);
        // At 600 dpi one millimetre is about 23.6 device units, and renderToDevice derives its
        // scale from this.
        writer.setResolution(600);
        writer.setPageLayout(pageLayoutOf(report.reportTemplate().page));
        writer.setTitle(report.reportTemplate().name);
        writer.setCreator(QStringLiteral("Korvelta"));
        renderToDevice(report, writer, 0, -1, &names);
    }
    QByteArray bytes = buffer.data();
    // The gathered text names are patched into the PDF in memory, before the target file is
    // touched.
    fixPdfToUnicode(bytes, names.renames());
    // QSaveFile replaces path only on commit, so a failed write leaves any existing file as it
    // was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw ReportError(QStringLiteral("无法写入文件“%1”：%2").arg(path, f.errorString()));
}

QImage renderPageImage(const PreparedReport& report, int page, double dpi, QImage::Format format)
{
    // For example, 150 dpi gives 5.906 px/mm, so an A4 page of 210×297 mm becomes a 1240×1754
    // pixel image.
    const double pxPerMm = dpi / 25.4;
    const QSizeF mm = report.pageSize();
    const double width = mm.width() * pxPerMm, height = mm.height() * pxPerMm;
    // A picture of a page holds at most 100 million pixels: beyond that memory runs out
    // before the page is drawn.
    if (!(width >= 1 && height >= 1 && width * height <= 1e8))
        throw ReportError(QStringLiteral("页面太大，无法输出为图片（%1×%2 像素）。").arg(qRound64(width)).arg(qRound64(height)));
    // Adding 0.5 before truncating rounds the positive size to the nearest pixel.
    QImage img(int(width + 0.5), int(height + 0.5), format);
    // Dots per metre are dpi/0.0254, so 150 dpi is stored as 5906.
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    // Pages paint only their objects, so the background is cleared to paper white first.
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, report.page(page), report.reportTemplate(), pxPerMm);
    return img;
}

QStringList writeImages(const PreparedReport& report, const QString& path, const char* format, double dpi)
{
    const QFileInfo fi(path);
    QStringList files;
    for (int i = 0; i < report.pageCount(); ++i) {
        // For path "out/bill.png", page 1 is written to out/bill.png and page 2 to out/bill_2.png.
        // completeBaseName keeps everything before the last dot.
        const QString file = i == 0 ? path
                                    : fi.dir().filePath(QStringLiteral("%1_%2.%3").arg(fi.completeBaseName()).arg(i + 1).arg(fi.suffix()));
        // A failed save throws at that page. Images already written stay on disk.
        if (!renderPageImage(report, i, dpi).save(file, format))
            throw ReportError(QStringLiteral("无法写入图片“%1”。").arg(file));
        files << file;
    }
    return files;
}

} // namespace kv::reports
