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
    const QPageSize size(QSizeF(page.width, page.height), QPageSize::Millimeter, page.paper, QPageSize::ExactMatch);
    QPageLayout layout(size, page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

void renderToDevice(const PreparedReport& report, QPagedPaintDevice& device, int from, int to)
{
    if (to < 0 || to >= report.pageCount()) to = report.pageCount() - 1;
    from = std::max(0, from);
    QPainter p;
    if (!p.begin(&device)) throw ReportError(QStringLiteral("无法开始打印：输出设备不可用。"));
    const double pxPerMm = device.logicalDpiX() / 25.4;
    try {
        for (int i = from; i <= to; ++i) {
            if (i > from) device.newPage();
            paintPage(p, report.page(i), report.reportTemplate(), pxPerMm);
        }
    } catch (...) {
        p.end();
        throw;
    }
    p.end();
}

void writePdf(const PreparedReport& report, const QString& path)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        writer.setPageLayout(pageLayoutOf(report.reportTemplate().page));
        writer.setTitle(report.reportTemplate().name);
        writer.setCreator(QStringLiteral("Korvelta"));
        renderToDevice(report, writer);
    }
    QByteArray bytes = buffer.data();
    fixPdfToUnicode(bytes);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw ReportError(QStringLiteral("无法写入文件“%1”：%2").arg(path, f.errorString()));
}

QImage renderPageImage(const PreparedReport& report, int page, double dpi, QImage::Format format)
{
    const double pxPerMm = dpi / 25.4;
    const QSizeF mm = report.pageSize();
    const double width = mm.width() * pxPerMm, height = mm.height() * pxPerMm;
    // A picture of a page holds at most 100 million pixels: beyond that memory runs out
    // before the page is drawn.
    if (!(width >= 1 && height >= 1 && width * height <= 1e8))
        throw ReportError(QStringLiteral("页面太大，无法输出为图片（%1×%2 像素）。").arg(qRound64(width)).arg(qRound64(height)));
    QImage img(int(width + 0.5), int(height + 0.5), format);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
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
        const QString file = i == 0 ? path
                                    : fi.dir().filePath(QStringLiteral("%1_%2.%3").arg(fi.completeBaseName()).arg(i + 1).arg(fi.suffix()));
        if (!renderPageImage(report, i, dpi).save(file, format))
            throw ReportError(QStringLiteral("无法写入图片“%1”。").arg(file));
        files << file;
    }
    return files;
}

#include "reports/RadicalEquivalents.inc"

char16_t ideographOfRadical(char16_t c)
{
    if (c < 0x2E80 || c > 0x2FDF) return 0;
    const auto* end = std::end(kRadicalEquivalents);
    const auto* it = std::lower_bound(std::begin(kRadicalEquivalents), end, c,
                                      [](const unsigned short(&e)[2], char16_t v) { return e[0] < v; });
    return it != end && (*it)[0] == c ? char16_t((*it)[1]) : 0;
}

namespace {

int hexValue(const QByteArray& s)
{
    bool ok = false;
    const int v = s.toInt(&ok, 16);
    return ok ? v : -1;
}

// Rewrites the destination codes of one bfchar/bfrange section; sourceTokens is how
// many codes at the start of each line are glyph codes (1 for bfchar, 2 for bfrange).
void fixSection(QByteArray& pdf, qsizetype begin, qsizetype end, int sourceTokens)
{
    qsizetype lineStart = begin;
    while (lineStart < end) {
        qsizetype lineEnd = pdf.indexOf('\n', lineStart);
        if (lineEnd < 0 || lineEnd > end) lineEnd = end;
        // "<lo> <hi> <dst>" with lo < hi maps a run to consecutive codes: leave those alone.
        const QByteArray line = pdf.mid(lineStart, lineEnd - lineStart);
        const QList<QByteArray> words = line.simplified().split(' ');
        if (sourceTokens == 2 && !line.contains('[') && words.size() >= 2 && words[0] != words[1]) {
            lineStart = lineEnd + 1;
            continue;
        }
        int token = 0;
        for (qsizetype i = lineStart; i < lineEnd; ++i) {
            if (pdf[i] != '<') continue;
            const qsizetype close = pdf.indexOf('>', i);
            if (close < 0 || close > lineEnd) break;
            if (token++ >= sourceTokens && close - i - 1 == 4) {
                const int code = hexValue(pdf.mid(i + 1, 4));
                if (const char16_t ideograph = code > 0 ? ideographOfRadical(char16_t(code)) : 0)
                    pdf.replace(i + 1, 4, QByteArray::number(ideograph, 16).toUpper().rightJustified(4, '0'));
            }
            i = close;
        }
        lineStart = lineEnd + 1;
    }
}

} // namespace

void fixPdfToUnicode(QByteArray& pdf)
{
    qsizetype pos = 0;
    while ((pos = pdf.indexOf("begincmap", pos)) >= 0) {
        const qsizetype cmapEnd = pdf.indexOf("endcmap", pos);
        if (cmapEnd < 0) return;
        for (const auto& [beginTag, endTag, sources] : {std::tuple{"beginbfchar", "endbfchar", 1}, std::tuple{"beginbfrange", "endbfrange", 2}}) {
            qsizetype s = pos;
            while ((s = pdf.indexOf(beginTag, s)) >= 0 && s < cmapEnd) {
                const qsizetype e = pdf.indexOf(endTag, s);
                if (e < 0 || e > cmapEnd) break;
                fixSection(pdf, s + qsizetype(strlen(beginTag)), e, sources);
                s = e;
            }
        }
        pos = cmapEnd;
    }
}

} // namespace kv::reports
