/*
 * Paints report objects laid out in millimetres onto any Qt paint device. paintPage sets render
 * hints and passes each page item to paintObject. paintObject scales the item's rectangle to
 * device pixels with one factor and dispatches on the object's kind to text, line, rectangle,
 * image or barcode painting. It saves and restores the painter around each object, so no pen,
 * brush or font carries over to the next one. reportFont converts point sizes through the device's
 * own vertical resolution, so text keeps its printed size on every device.
 */
#include "reports/ReportPainter.h"

#include "reports/Barcode.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

namespace kv::reports {

namespace {

// Inner horizontal padding of a text box on each side.
constexpr double kTextPaddingMm = 0.6;
// One typographic point in millimetres (1/72 inch, about 0.353 mm).
constexpr double kPointMm = 25.4 / 72.0;
// Widest bar module a linear barcode is drawn with.
constexpr double kMaxModuleMm = 0.5;

QRectF toPx(const QRectF& mm, double s)
{
    // s is device pixels per millimetre: a 10 mm width at 23.6 px/mm becomes 236 px.
    return QRectF(mm.x() * s, mm.y() * s, mm.width() * s, mm.height() * s);
}

QPen penFor(const ReportObject& o, double pxPerMm)
{
    QPen pen(o.color);
    // At least one device pixel, so a 0.2 mm line at 96 dpi (0.76 px) still shows as 1 px.
    pen.setWidthF(std::max(o.lineWidth * pxPerMm, 1.0));
    // Square caps and miter joins let border lines meet at box corners without a notch.
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

int alignmentFlags(const ReportObject& o)
{
    int f = 0;
    switch (o.hAlign) {
    case HAlign::Left: f |= Qt::AlignLeft; break;
    case HAlign::Center: f |= Qt::AlignHCenter; break;
    case HAlign::Right: f |= Qt::AlignRight; break;
    }
    switch (o.vAlign) {
    case VAlign::Top: f |= Qt::AlignTop; break;
    case VAlign::Middle: f |= Qt::AlignVCenter; break;
    case VAlign::Bottom: f |= Qt::AlignBottom; break;
    }
    if (o.wordWrap) f |= Qt::TextWordWrap;
    return f;
}

void paintText(QPainter& p, const ReportObject& o, const QRectF& r, const QString& text, const QString& family, double s)
{
    if (o.fill.isValid()) p.fillRect(r, o.fill);
    if (!text.isEmpty()) {
        p.setFont(reportFont(o, family, s, p.device()));
        p.setPen(o.color);
        // Padding applies only to boxes wider than three paddings (1.8 mm), so narrow boxes keep
        // their full width for text.
        const double pad = r.width() > 3 * kTextPaddingMm * s ? kTextPaddingMm * s : 0;
        p.drawText(r.adjusted(pad, 0, -pad, 0), alignmentFlags(o), text);
    }
    // Borders are drawn after the fill and the text, so they sit on top of both.
    if (o.borders != NoBorder) {
        p.setPen(penFor(o, s));
        if (o.borders & BorderTop) p.drawLine(r.topLeft(), r.topRight());
        if (o.borders & BorderBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
        if (o.borders & BorderLeft) p.drawLine(r.topLeft(), r.bottomLeft());
        if (o.borders & BorderRight) p.drawLine(r.topRight(), r.bottomRight());
    }
}

void paintImage(QPainter& p, const ReportObject& o, const QRectF& r)
{
    QImage img;
    // Missing or undecodable image bytes give a grey dashed frame instead of failing the page.
    if (o.imageData.isEmpty() || !img.loadFromData(o.imageData)) {
        p.setPen(QPen(Qt::gray, 0, Qt::DashLine));
        p.drawRect(r);
        return;
    }
    QRectF target = r;
    if (o.keepAspect && img.width() > 0 && img.height() > 0) {
        // For example, a 400×200 image in a 30×30 box scales to 30×15 and is centred vertically,
        // 7.5 from the top.
        QSizeF sz = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
        target = QRectF(r.center() - QPointF(sz.width() / 2, sz.height() / 2), sz);
    }
    p.drawImage(target, img);
}

void paintBarcode(QPainter& p, const ReportObject& o, const QRectF& r, const QString& data, const QString& family, double s)
{
    const BarcodeSymbol sym = encodeBarcode(o.barcodeType, data);
    // When encoding fails, the encoder's message is shown in red inside a frame, with a 2.5 mm
    // tall font.
    if (!sym.error.isEmpty() || sym.bounds.isEmpty()) {
        QFont f(family);
        f.setPixelSize(std::max(1, int(2.5 * s)));
        p.setFont(f);
        p.setPen(Qt::red);
        p.drawRect(r);
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, sym.error);
        return;
    }
    const bool linear = o.barcodeType != BarcodeType::QrCode;
    QRectF area = r;
    // The caption strip under the bars is 1.2 font heights: 10 pt × 0.353 × 1.2 gives about 4.2
    // mm.
    if (linear && o.showText) area.setHeight(std::max(0.0, r.height() - o.fontSize * kPointMm * s * 1.2));
    // A linear code stretched across a wide box gets bars wider than scanners expect and
    // quiet zones narrower than its own bars: past 0.5 mm a bar it keeps that width, centred.
    if (linear && sym.modules > 0 && area.width() > sym.modules * kMaxModuleMm * s) {
        // For example, a 95-module symbol is capped at 47.5 mm. In an 80 mm box, it then starts
        // 16.25 mm from the left edge.
        const double w = sym.modules * kMaxModuleMm * s;
        area.setLeft(area.left() + (area.width() - w) / 2);
        area.setWidth(w);
    }
    // Bars are given in symbol units, and a linear code is scaled on each axis separately to fill
    // its area.
    double sx = area.width() / sym.bounds.width(), sy = area.height() / sym.bounds.height();
    QPointF origin = area.topLeft();
    if (!linear) { // square modules
        // A QR code takes the smaller of the two scales, keeping modules square, and is centred in
        // the leftover space.
        sx = sy = std::min(sx, sy);
        origin += QPointF((area.width() - sym.bounds.width() * sx) / 2, (area.height() - sym.bounds.height() * sy) / 2);
    }
    for (const QRectF& b : sym.bars)
        p.fillRect(QRectF(origin.x() + (b.x() - sym.bounds.x()) * sx, origin.y() + (b.y() - sym.bounds.y()) * sy,
                          b.width() * sx, b.height() * sy),
                   o.color);
    if (linear && o.showText) {
        // A copy turns off bold for the caption without touching the template's object.
        ReportObject t = o;
        t.bold = false;
        p.setFont(reportFont(t, family, s, p.device()));
        p.setPen(o.color);
        // The caption fills the strip between the bottom of the bars and the bottom of the box.
        p.drawText(QRectF(r.left(), area.bottom(), r.width(), r.bottom() - area.bottom()), Qt::AlignCenter, sym.text);
    }
}

} // namespace

QFont reportFont(const ReportObject& o, const QString& defaultFamily, double pxPerMm, const QPaintDevice* device)
{
    // An empty fontFamily falls back to the template's family.
    QFont f(o.fontFamily.isEmpty() ? defaultFamily : o.fontFamily);
    // A missing device, or one reporting no resolution, is treated as 96 dpi.
    const double dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96.0;
    // Points as the device understands them, so the text is o.fontSize points on paper.
    f.setPointSizeF(std::max(0.5, o.fontSize * 25.4 * pxPerMm / dpi));
    f.setBold(o.bold);
    f.setItalic(o.italic);
    f.setUnderline(o.underline);
    // Shaping swaps digits after Latin letters for glyphs that have no Unicode mapping,
    // which makes bill numbers unsearchable in PDFs; report text needs no shaping.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferNoShaping | QFont::PreferAntialias));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void paintObject(QPainter& p, const ReportObject& o, const QRectF& rectMm, const QString& text, const QString& defaultFamily, double pxPerMm)
{
    // save/restore keeps each object's pen, brush and font from leaking into the next object.
    const QRectF r = toPx(rectMm, pxPerMm);
    p.save();
    switch (o.kind) {
    case ObjectKind::Text:
        paintText(p, o, r, text, defaultFamily, pxPerMm);
        break;
    case ObjectKind::Line:
        p.setPen(penFor(o, pxPerMm));
        // The line runs from the top-left corner by width and height, so a negative height draws a
        // rising line.
        p.drawLine(r.topLeft(), r.topLeft() + QPointF(r.width(), r.height()));
        break;
    case ObjectKind::Rect:
        // A line width of 0 means a rectangle with no outline, only its fill.
        p.setPen(o.lineWidth > 0 ? penFor(o, pxPerMm) : QPen(Qt::NoPen));
        p.setBrush(o.fill.isValid() ? QBrush(o.fill) : QBrush(Qt::NoBrush));
        p.drawRect(r);
        break;
    case ObjectKind::Image:
        paintImage(p, o, r);
        break;
    case ObjectKind::Barcode:
        paintBarcode(p, o, r, text, defaultFamily, pxPerMm);
        break;
    }
    p.restore();
}

void paintPage(QPainter& p, const PageContent& page, const ReportTemplate& tpl, double pxPerMm)
{
    // The hints are set on the caller's painter, so they stay set after the page is painted.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PageItem& item : page.items) paintObject(p, *item.object, item.rect, item.text, tpl.fontFamily, pxPerMm);
}

} // namespace kv::reports
