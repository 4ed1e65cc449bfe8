/*
 * Draws a template's bands stacked vertically, each as a caption strip above a white body scaled
 * from millimetres by pxPerMm, and turns mouse, key, wheel and drop input into calls on the shared
 * TemplateEditor. Nothing is cached: bandBody recomputes each band's position from the heights of
 * the bands before it, and painting, hit-testing and dragging all go through it. A press stores a
 * Hit and picks a Drag mode; each move reapplies the total cursor offset to values saved at press
 * time; release settles moved objects, possibly into another band. Observers learn of edits
 * through changed and selectionChanged, emitted after the editor has been updated.
 */
#include "reports/DesignerCanvas.h"

#include "reports/ReportPainter.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

namespace kv::ui {

using reports::BandType;
using reports::ObjectKind;
using reports::ObjectRef;
using reports::ReportObject;
using reports::TemplateEditor;

namespace {

// These offsets stay in screen pixels at every zoom; only millimetre values from the template are
// multiplied by pxPerMm.
constexpr double kLeft = 28;     // px left of the paper
constexpr double kTop = 12;      // px above the first band
constexpr double kCaption = 20;  // px of each band's caption strip
constexpr double kGap = 4;       // px between bands
constexpr double kHandle = 7;    // px, size of a resize handle
constexpr double kEdgeGrip = 4;  // px around a band's bottom edge

// Caption text for each band type; the empty string after the switch is returned only for a value
// outside the listed enumerators.
QString bandHint(BandType t)
{
    switch (t) {
    case BandType::Title: return QStringLiteral("报表标题：第一页顶部打印一次");
    case BandType::PageHeader: return QStringLiteral("页眉：每页顶部");
    case BandType::Master: return QStringLiteral("主表：单据表头，打印一次");
    case BandType::ColumnHeader: return QStringLiteral("列标题：明细之前，每页重复");
    case BandType::Detail: return QStringLiteral("明细：从表每行打印一次");
    case BandType::Padding: return QStringLiteral("补空行：补足空行");
    case BandType::Summary: return QStringLiteral("汇总：明细之后，最后一页");
    case BandType::PageFooter: return QStringLiteral("页脚：每页底部");
    }
    return {};
}

// Barcodes in the designer show sample data: their expressions are not values yet.
QString sampleBarcode(reports::BarcodeType t)
{
    if (t == reports::BarcodeType::Auto) return QStringLiteral("6901234567892");
    // Every barcode type other than Auto and Ean13 shares the same alphanumeric sample.
    return t == reports::BarcodeType::Ean13 ? QStringLiteral("690123456789") : QStringLiteral("KV12345678");
}

// Projects p onto the line through a and b, clamps the parameter to [0,1] so points past an end
// measure to that end, then returns the length. Example: a=(0,0), b=(10,0), p=(15,3) gives t=1.5,
// clamped to 1, so the distance is from (10,0), √34≈5.83. A zero-length segment takes t=0, the
// distance to a.
double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    double t = len2 > 0 ? ((p - a).x() * d.x() + (p - a).y() * d.y()) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = a + t * d - p;
    return std::sqrt(q.x() * q.x() + q.y() * q.y());
}

} // namespace

// Strong focus lets arrows, Tab and Delete reach keyPressEvent, mouse tracking updates hover
// cursors with no button held, and refresh sizes the widget before its first paint.
DesignerCanvas::DesignerCanvas(reports::TemplateEditor& editor, QWidget* parent) : QWidget(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("DesignerCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    refresh();
}

// While a tool is set, the next left press in a band goes to createAt instead of selecting.
void DesignerCanvas::setTool(std::optional<ObjectKind> kind)
{
    m_tool = kind;
    setCursor(kind ? Qt::CrossCursor : Qt::ArrowCursor);
}

void DesignerCanvas::setZoom(double zoom)
{
    // Wheel zoom multiplies by 1.25 or 0.8, so it stops at these bounds.
    m_zoom = std::clamp(zoom, 0.3, 5.0);
    refresh();
}

double DesignerCanvas::pxPerMm() const
{
    // Zoom times horizontal logical DPI over 25.4 mm per inch; at 96 DPI and zoom 1 that is about
    // 3.78 px/mm. The same factor is used vertically.
    return m_zoom * logicalDpiX() / 25.4;
}

void DesignerCanvas::refresh()
{
    // A fixed size lets an enclosing scroll area scroll over the whole stack; it must follow every
    // change of zoom, band count or band height, or lower bands are cut off.
    setFixedSize(sizeHint());
    update();
}

QSize DesignerCanvas::sizeHint() const
{
    const auto& t = m_editor.tpl();
    double h = kTop;
    // Each band takes its caption, scaled height and gap; 60 px are added below and kLeft on both
    // sides of the page. Example: two 20 mm bands at 3.78 px/mm give 12 + 2 × (20 + 75.6 + 4) =
    // 211.2, so a height of ceil(271.2) = 272.
    for (const auto& b : t.bands) h += kCaption + b.height * pxPerMm() + kGap;
    return QSize(qCeil(2 * kLeft + t.page.pageSize().width() * pxPerMm()), qCeil(h + 60));
}

QRectF DesignerCanvas::bandBody(int band) const
{
    const auto& t = m_editor.tpl();
    double y = kTop;
    // The body top is kTop plus caption, scaled height and gap of every earlier band, then this
    // band's own caption; horizontally the body covers only the page's content rect, leaving the
    // margins outside.
    for (int i = 0; i < band; ++i) y += kCaption + t.bands[i].height * pxPerMm() + kGap;
    const QRectF content = t.page.contentRect();
    return QRectF(kLeft + content.left() * pxPerMm(), y + kCaption, content.width() * pxPerMm(), t.bands[band].height * pxPerMm());
}

QPointF DesignerCanvas::toCanvas(int band, QPointF mm) const
{
    // Millimetre (0,0) is the top-left of the band body, inside the page margins.
    return bandBody(band).topLeft() + mm * pxPerMm();
}

QRectF DesignerCanvas::objectRect(ObjectRef r) const
{
    // Normalized so an object with negative width or height, such as a line drawn up or left,
    // still maps to a positive rectangle.
    const QRectF mm = m_editor.object(r).rect.normalized();
    return QRectF(toCanvas(r.band, mm.topLeft()), mm.size() * pxPerMm());
}

QList<QRectF> DesignerCanvas::handles(const QRectF& r) const
{
    // Handle order sets the cursor in mouseMoveEvent: 1 and 5 are top and bottom middles, 3 and 7
    // left and right middles, even indices are corners.
    const QPointF pts[8] = {r.topLeft(), {r.center().x(), r.top()}, r.topRight(), {r.right(), r.center().y()},
                            r.bottomRight(), {r.center().x(), r.bottom()}, r.bottomLeft(), {r.left(), r.center().y()}};
    QList<QRectF> out;
    for (const QPointF& p : pts) out << QRectF(p - QPointF(kHandle / 2, kHandle / 2), QSizeF(kHandle, kHandle));
    return out;
}

int DesignerCanvas::bandAt(QPointF pos) const
{
    const auto& t = m_editor.tpl();
    for (int i = 0; i < t.bands.size(); ++i) {
        const QRectF body = bandBody(i);
        // A band's zone runs from its caption top to the end of its gap, which is where the next
        // caption begins, so the zones tile the stack; -1 is returned only above the first caption
        // or below the last gap.
        if (pos.y() >= body.top() - kCaption && pos.y() < body.bottom() + kGap) return i;
    }
    return -1;
}

DesignerCanvas::Hit DesignerCanvas::hitTest(QPointF pos) const
{
    Hit h;
    h.band = bandAt(pos);
    if (h.band < 0) return h;
    const QRectF body = bandBody(h.band);
    // Computed for any position in the zone, so on the caption it is negative in y; callers clamp
    // before use.
    h.mm = (pos - body.topLeft()) / pxPerMm();
    // Checked before any object so the band edge wins over objects lying on it; the x test leaves
    // out the left gutter.
    if (std::abs(pos.y() - body.bottom()) <= kEdgeGrip && pos.x() >= kLeft) {
        h.bandEdge = true;
        return h;
    }
    // Handles of the one selected object come first, then objects from the top down.
    if (const auto s = m_editor.single()) {
        const ReportObject& o = m_editor.object(*s);
        const QList<QRectF> hs = handles(objectRect(*s));
        for (int i = 0; i < hs.size(); ++i) {
            // A line has just two handles, its start and end, reported as 0 and 4 so the Resize
            // branch knows which end moves; for lines the loop ends on its first pass.
            if (o.kind == ObjectKind::Line) {
                const QPointF a = toCanvas(s->band, o.rect.topLeft());
                const QPointF b = toCanvas(s->band, o.rect.topLeft() + QPointF(o.rect.width(), o.rect.height()));
                if (QRectF(a - QPointF(kHandle, kHandle) / 2, QSizeF(kHandle, kHandle)).contains(pos)) { h.object = *s; h.handle = 0; return h; }
                if (QRectF(b - QPointF(kHandle, kHandle) / 2, QSizeF(kHandle, kHandle)).contains(pos)) { h.object = *s; h.handle = 4; return h; }
                break;
            }
            if (hs[i].contains(pos)) {
                h.object = *s;
                h.handle = i;
                return h;
            }
        }
    }
    const auto& t = m_editor.tpl();
    // Scanned in reverse of paint order, so the object drawn on top is the one hit.
    for (int b = int(t.bands.size()) - 1; b >= 0; --b) {
        const auto& objs = t.bands[b].objects;
        for (int i = int(objs.size()) - 1; i >= 0; --i) {
            const ObjectRef r{b, i};
            const ReportObject& o = objs[i];
            bool hit;
            if (o.kind == ObjectKind::Line) {
                const QPointF a = toCanvas(b, o.rect.topLeft());
                // Lines have no area, so a press within 4 px of the segment counts.
                hit = distanceToSegment(pos, a, a + QPointF(o.rect.width(), o.rect.height()) * pxPerMm()) <= 4;
            } else {
                // A 2 px margin keeps thin or zero-size boxes clickable.
                hit = objectRect(r).adjusted(-2, -2, 2, 2).contains(pos);
            }
            if (hit) {
                h.object = r;
                return h;
            }
        }
    }
    return h;
}

void DesignerCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xd5, 0xd8, 0xdc));
    const auto& t = m_editor.tpl();
    const double pageW = t.page.pageSize().width() * pxPerMm();
    // With no bands there is nothing to lay out, so only a hint to add one is drawn.
    if (t.bands.isEmpty()) {
        p.setPen(Qt::darkGray);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("还没有带区：请用“带区”菜单添加。"));
        return;
    }
    // Bands come first so page edges, selection frames and the rubber band stay above every band's
    // objects.
    for (int i = 0; i < t.bands.size(); ++i) paintBand(p, i);
    // The page edge on both sides of the bands.
    p.setPen(QPen(QColor(0x9a, 0x9f, 0xa6), 1));
    // The edges stop 40 px above the bottom, inside the 60 px that sizeHint adds.
    p.drawLine(QPointF(kLeft, kTop), QPointF(kLeft, height() - 40));
    p.drawLine(QPointF(kLeft + pageW, kTop), QPointF(kLeft + pageW, height() - 40));
    paintSelection(p);
    if (m_drag == Drag::Rubber) {
        p.setPen(QPen(QColor(0x30, 0x70, 0xd0), 1, Qt::DashLine));
        p.setBrush(QColor(0x30, 0x70, 0xd0, 30));
        p.drawRect(m_rubber.normalized());
    }
}

void DesignerCanvas::paintBand(QPainter& p, int bi) const
{
    const auto& t = m_editor.tpl();
    const auto& band = t.bands[bi];
    const QRectF body = bandBody(bi);
    const double s = pxPerMm();
    const double pageW = t.page.pageSize().width() * s;
    // The current band gets a blue caption and bold text.
    const bool current = bi == m_editor.currentBand();

    // Caption strip across the paper.
    const QRectF caption(kLeft, body.top() - kCaption, pageW, kCaption);
    p.fillRect(caption, current ? QColor(0xb8, 0xd4, 0xf4) : QColor(0xe4, 0xe8, 0xee));
    p.setPen(current ? QColor(0x10, 0x40, 0x80) : QColor(0x50, 0x58, 0x60));
    QFont f = font();
    f.setPointSizeF(9);
    f.setBold(current);
    p.setFont(f);
    QString title = bandHint(band.type);
    // Padding captions also show the row count the band fills up to.
    if (band.type == BandType::Padding) title += QStringLiteral("到 %1 行").arg(band.rows);
    p.drawText(caption.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
    p.drawText(caption.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("高 %1 毫米").arg(band.height));

    // Paper with the margins shaded, the grid every 5 mm.
    p.fillRect(QRectF(kLeft, body.top(), pageW, body.height()), QColor(0xf4, 0xf4, 0xf4));
    // The full page width is filled grey first, then the content body white, which leaves the
    // margins shaded.
    p.fillRect(body, Qt::white);
    // Dots every 5 mm are skipped below zoom 0.6, where they would crowd, and for zero-height
    // bands.
    if (m_zoom >= 0.6 && body.height() > 0) {
        p.setPen(QPen(QColor(0xc8, 0xd0, 0xdc), 1));
        for (double x = 0; x <= body.width(); x += 5 * s)
            for (double y = 0; y <= body.height(); y += 5 * s) p.drawPoint(QPointF(body.left() + x, body.top() + y));
    }
    p.setPen(QPen(QColor(0xa0, 0xa8, 0xb4), 1, Qt::DotLine));
    // This dotted line is the bottom edge that hitTest lets the user drag.
    p.drawLine(body.bottomLeft(), QPointF(kLeft + pageW, body.bottom()));

    p.save();
    // After translating, paintObject draws in band millimetres scaled by s, so objects use their
    // stored rect unchanged.
    p.translate(body.topLeft());
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (int i = 0; i < band.objects.size(); ++i) {
        const ReportObject& o = band.objects[i];
        // Barcodes get sample text; every other kind draws its own text as written, expressions
        // included.
        const QString text = o.kind == ObjectKind::Barcode ? sampleBarcode(o.barcodeType) : o.text;
        reports::paintObject(p, o, o.rect, text, t.fontFamily, s);
        // Every box shows faintly, so that empty texts can be found and grabbed.
        if (o.kind != ObjectKind::Line && (o.kind != ObjectKind::Text || o.borders != reports::BorderAll)) {
            p.setPen(QPen(QColor(0x90, 0xa0, 0xb8), 0, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            // A pen width of 0 draws a one-pixel line at every zoom.
            p.drawRect(QRectF(o.rect.topLeft() * s, o.rect.size() * s));
        }
    }
    // Restoring drops the translation and render hints, so the next band and paintSelection start
    // from the canvas origin.
    p.restore();

    // m_dropBand is set while a field is dragged over the canvas; the green frame marks where it
    // would land.
    if (bi == m_dropBand) {
        p.setPen(QPen(QColor(0x30, 0x90, 0x30), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(body);
    }
}

void DesignerCanvas::paintSelection(QPainter& p) const
{
    // Antialiasing is turned off so dashed frames and handles sit crisply on the pixel grid.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const ObjectRef& r : m_editor.selection()) {
        const ReportObject& o = m_editor.object(r);
        p.setPen(QPen(QColor(0x1a, 0x6f, 0xd8), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        QList<QRectF> hs;
        if (o.kind == ObjectKind::Line) {
            const QPointF a = toCanvas(r.band, o.rect.topLeft());
            // Ends come from the raw rect, not the normalized one, so a line drawn up or left
            // keeps its start and end apart.
            const QPointF b = toCanvas(r.band, o.rect.topLeft() + QPointF(o.rect.width(), o.rect.height()));
            for (const QPointF& pt : {a, b}) hs << QRectF(pt - QPointF(kHandle, kHandle) / 2, QSizeF(kHandle, kHandle));
        } else {
            const QRectF rc = objectRect(r);
            p.drawRect(rc);
            hs = handles(rc);
        }
        p.setPen(QPen(QColor(0x1a, 0x6f, 0xd8), 1));
        // Handles are white with one object selected and filled with several; hitTest offers
        // handles only for the object from single().
        p.setBrush(m_editor.selection().size() == 1 ? QBrush(Qt::white) : QBrush(QColor(0x1a, 0x6f, 0xd8)));
        for (const QRectF& h : hs) p.drawRect(h);
    }
}

// Edits go through here so the widget size follows band heights before observers hear of the
// change.
void DesignerCanvas::emitChanged()
{
    refresh();
    emit changed();
}

// Requires m_tool to be set, as it is dereferenced; the click position is made non-negative and
// snapped.
void DesignerCanvas::createAt(int band, QPointF mm)
{
    ReportObject o;
    o.kind = *m_tool;
    const QPointF at(TemplateEditor::snap(std::max(0.0, mm.x())), TemplateEditor::snap(std::max(0.0, mm.y())));
    const double bandH = m_editor.tpl().bands[band].height;
    switch (o.kind) {
    case ObjectKind::Text:
        // Text height is the band's height left below the click, held between 3 and 6 mm. Example:
        // in a 10 mm band a click at y=8 leaves 2, so 3 mm; at y=1 it leaves 9, so 6 mm.
        o.rect = QRectF(at, QSizeF(30, std::min(6.0, std::max(3.0, bandH - at.y()))));
        o.text = QStringLiteral("文本");
        break;
    // Zero height: a level 40 mm line.
    case ObjectKind::Line: o.rect = QRectF(at, QSizeF(40, 0)); break;
    case ObjectKind::Rect: o.rect = QRectF(at, QSizeF(30, 10)); break;
    case ObjectKind::Image: o.rect = QRectF(at, QSizeF(20, 20)); break;
    case ObjectKind::Barcode:
        o.rect = QRectF(at, QSizeF(45, 12));
        o.text = QStringLiteral("[主表.BillCode]");
        break;
    }
    m_editor.addObject(band, o);
    // Tools are one-shot: after placing one object the canvas goes back to selecting and
    // toolFinished lets the toolbar follow.
    setTool(std::nullopt);
    emit toolFinished();
    emit selectionChanged();
    emitChanged();
}

void DesignerCanvas::mousePressEvent(QMouseEvent* e)
{
    setFocus();
    m_pressPos = e->position();
    // Stored for every button; later moves measure their offset from m_pressPos.
    m_press = hitTest(e->position());
    m_drag = Drag::None;
    m_dragChanged = false;
    // Only a left press inside a band zone starts creation, a drag or a selection change.
    if (e->button() != Qt::LeftButton || m_press.band < 0) return;
    if (m_tool) {
        createAt(m_press.band, m_press.mm);
        return;
    }
    if (m_press.bandEdge) {
        m_drag = Drag::BandHeight;
        // Moves set the height to this start value plus the total offset, so small steps do not
        // add up rounding.
        m_bandStartHeight = m_editor.tpl().bands[m_press.band].height;
        return;
    }
    const bool add = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (m_press.object.isValid()) {
        if (add) m_editor.toggle(m_press.object);
        else if (!m_editor.isSelected(m_press.object)) m_editor.select(m_press.object);
        // A handle is reported only for the object from single(), so Resize always works on one
        // object.
        m_drag = m_press.handle >= 0 ? Drag::Resize : Drag::Move;
        m_dragStart.clear();
        // Saves every selected rect; Move snaps by the first entry and Resize starts from it.
        for (const ObjectRef& r : m_editor.selection()) m_dragStart << std::pair{r, m_editor.object(r).rect};
    } else {
        // A press on empty band area starts a rubber band; without modifiers it first clears the
        // selection.
        if (!add) m_editor.clearSelection();
        m_editor.setCurrentBand(m_press.band);
        m_drag = Drag::Rubber;
        m_rubber = QRectF(e->position(), e->position());
    }
    emit selectionChanged();
    update();
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent* e)
{
    const Hit hover = hitTest(e->position());
    // Sent on every move, with band -1 outside the bands, whether a drag is active or not.
    emit cursorMoved(hover.band, hover.mm);
    if (m_drag == Drag::None) {
        if (!m_tool) {
            if (hover.bandEdge) setCursor(Qt::SizeVerCursor);
            else if (hover.handle >= 0) setCursor(hover.handle % 4 == 1 ? Qt::SizeVerCursor : hover.handle % 4 == 3 ? Qt::SizeHorCursor
                                                  : hover.handle % 4 == 0 ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
            else if (hover.object.isValid()) setCursor(Qt::SizeAllCursor);
            else setCursor(Qt::ArrowCursor);
        }
        return;
    }
    const QPointF deltaPx = e->position() - m_pressPos;
    // A 3 px dead zone keeps a plain click from moving anything or opening a change; after the
    // first real move it no longer applies.
    if (!m_dragChanged && deltaPx.manhattanLength() < 3) return;
    const bool free = e->modifiers() & Qt::AltModifier; // Alt: no snapping
    auto snap = [free](double v) { return free ? v : TemplateEditor::snap(v); };
    // d is the whole offset since the press in millimetres; each branch applies it to values saved
    // at press time.
    const QPointF d = deltaPx / pxPerMm();
    switch (m_drag) {
    case Drag::BandHeight:
        m_editor.setBandHeight(m_press.band, std::max(0.0, snap(m_bandStartHeight + d.y())), QStringLiteral("band-drag"));
        m_dragChanged = true;
        emitChanged();
        return;
    case Drag::Rubber: {
        m_rubber = QRectF(m_pressPos, e->position());
        const QRectF sel = m_rubber.normalized();
        // The selection is rebuilt from scratch on every move, over all bands; the 1 px widening
        // lets zero-height lines meet the rubber band.
        m_editor.clearSelection();
        const auto& t = m_editor.tpl();
        for (int b = 0; b < t.bands.size(); ++b)
            for (int i = 0; i < t.bands[b].objects.size(); ++i)
                if (sel.intersects(objectRect({b, i}).adjusted(0, 0, 1, 1))) m_editor.select({b, i}, true);
        m_editor.setCurrentBand(m_press.band);
        emit selectionChanged();
        update();
        return;
    }
    case Drag::Move: {
        // beginChange is called once, on the first real move, so the whole drag is opened by one
        // call.
        if (!m_dragChanged) m_editor.beginChange();
        m_dragChanged = true;
        // Snap the grabbed object's corner to the grid; the others follow by the same step.
        const QRectF lead = m_dragStart.front().second;
        // dx is the snapped new left minus the old one, so the first saved rect lands on the grid
        // and every other object shifts by the same step, keeping their spacing.
        const double dx = snap(lead.left() + d.x()) - lead.left();
        const double dy = snap(lead.top() + d.y()) - lead.top();
        for (const auto& [r, start] : m_dragStart) {
            QRectF moved = start.translated(dx, dy);
            // Only left is clamped, so objects can be dragged above their band; release either
            // moves them into another band or clamps their top.
            moved.moveLeft(std::max(0.0, moved.left()));
            m_editor.setGeometry(r, moved);
        }
        emitChanged();
        return;
    }
    case Drag::Resize: {
        if (!m_dragChanged) m_editor.beginChange();
        m_dragChanged = true;
        const ObjectRef r = m_press.object;
        // Starting from the saved rect each time keeps the result tied to the total offset.
        QRectF rc = m_dragStart.front().second;
        const ReportObject& o = m_editor.object(r);
        if (o.kind == ObjectKind::Line) {
            QPointF a = rc.topLeft(), b = rc.topLeft() + QPointF(rc.width(), rc.height());
            // A reference to the end the pressed handle stands for: 0 the start, otherwise the
            // end.
            QPointF& end = m_press.handle == 0 ? a : b;
            end = QPointF(snap(end.x() + d.x()), snap(end.y() + d.y()));
            // A line dragged close to level or plumb becomes exactly so.
            if (!free && std::abs(b.y() - a.y()) < 1.0) b.setY(a.y());
            if (!free && std::abs(b.x() - a.x()) < 1.0) b.setX(a.x());
            m_editor.setGeometry(r, QRectF(a, QSizeF(b.x() - a.x(), b.y() - a.y())));
        } else {
            const int h = m_press.handle;
            const double minSize = TemplateEditor::kMinSize;
            // Handles 0, 6 and 7 move the left side; std::min stops it at kMinSize left of the
            // right side, and the other three sides work the same way.
            if (h == 0 || h == 6 || h == 7) rc.setLeft(std::min(snap(rc.left() + d.x()), rc.right() - minSize));
            if (h == 2 || h == 3 || h == 4) rc.setRight(std::max(snap(rc.right() + d.x()), rc.left() + minSize));
            if (h == 0 || h == 1 || h == 2) rc.setTop(std::min(snap(rc.top() + d.y()), rc.bottom() - minSize));
            if (h == 4 || h == 5 || h == 6) rc.setBottom(std::max(snap(rc.bottom() + d.y()), rc.top() + minSize));
            // Left and top are finally clamped to the band origin.
            rc.setLeft(std::max(0.0, rc.left()));
            rc.setTop(std::max(0.0, rc.top()));
            m_editor.setGeometry(r, rc);
        }
        emitChanged();
        return;
    }
    case Drag::None: break;
    }
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    // Only a move that passed the dead zone is settled; a click alone changes nothing here.
    if (m_drag == Drag::Move && m_dragChanged) {
        // An object dropped over another band moves into it.
        QList<ObjectRef> moved;
        const double s = pxPerMm();
        QList<ObjectRef> sel = m_editor.selection();
        // Later objects first, so taking one out of its band does not shift the others' indices.
        std::sort(sel.begin(), sel.end(), [](ObjectRef a, ObjectRef b) { return a.band != b.band ? a.band > b.band : a.index > b.index; });
        for (const ObjectRef& r : sel) {
            const QRectF canvasRect = objectRect(r);
            // The band under the centre of the object's canvas rect decides where it belongs.
            const int target = bandAt(canvasRect.center());
            QRectF mm = m_editor.object(r).rect;
            if (target >= 0 && target != r.band) {
                // The position is recomputed relative to the target body, then made non-negative
                // and snapped.
                const QPointF topLeft = (canvasRect.topLeft() - bandBody(target).topLeft()) / s;
                mm.moveTopLeft(QPointF(TemplateEditor::snap(std::max(0.0, topLeft.x())), TemplateEditor::snap(std::max(0.0, topLeft.y()))));
                // moveToBand's result is collected so the moved objects can be selected again.
                moved << m_editor.moveToBand(r, target, mm);
            } else {
                // Objects that stay get their top clamped, undoing a drag above their band.
                mm.moveTop(std::max(0.0, mm.top()));
                m_editor.setGeometry(r, mm);
                moved << r;
            }
        }
        // The selection is rebuilt from the collected refs, as moves between bands change indices.
        m_editor.clearSelection();
        for (const ObjectRef& r : moved) m_editor.select(r, true);
        emit selectionChanged();
        emitChanged();
    }
    // Drag state is reset on every release, including non-left buttons and clicks.
    m_drag = Drag::None;
    m_dragStart.clear();
    update();
    QWidget::mouseReleaseEvent(e);
}

void DesignerCanvas::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Any object kind is selected alone and editTextRequested is emitted; empty space does
    // nothing.
    const Hit h = hitTest(e->position());
    if (h.object.isValid()) {
        m_editor.select(h.object);
        emit selectionChanged();
        emit editTextRequested();
    }
}

void DesignerCanvas::keyPressEvent(QKeyEvent* e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    // Ctrl takes the fine step; Shift, tested below, resizes instead of moving.
    const double step = ctrl ? TemplateEditor::kFineStep : TemplateEditor::kGrid;
    double dx = 0, dy = 0;
    switch (e->key()) {
    case Qt::Key_Left: dx = -step; break;
    case Qt::Key_Right: dx = step; break;
    case Qt::Key_Up: dy = -step; break;
    case Qt::Key_Down: dy = step; break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (!m_editor.selection().isEmpty()) {
            m_editor.deleteSelection();
            emit selectionChanged();
            emitChanged();
        }
        return;
    case Qt::Key_Escape:
        // Escape first cancels a tool; with none set it clears the selection.
        if (m_tool) {
            setTool(std::nullopt);
            emit toolFinished();
        } else {
            m_editor.clearSelection();
            emit selectionChanged();
            update();
        }
        return;
    case Qt::Key_Tab: {
        // Walks through the objects of the current band.
        const int band = m_editor.currentBand();
        if (band < 0 || m_editor.tpl().bands[band].objects.isEmpty()) return;
        const int n = int(m_editor.tpl().bands[band].objects.size());
        const auto s = m_editor.single();
        // Moves to the object after the selected one in the current band and wraps: with 3
        // objects, index 2 goes to 0. Otherwise the band's first object is chosen.
        const int next = s && s->band == band ? (s->index + 1) % n : 0;
        m_editor.select({band, next});
        emit selectionChanged();
        update();
        return;
    }
    case Qt::Key_A:
        if (ctrl) {
            // Ctrl+A selects only the current band's objects.
            m_editor.selectAllIn(m_editor.currentBand());
            emit selectionChanged();
            update();
            return;
        }
        break;
    default: break;
    }
    // Keys not handled above, or arrows with nothing selected, go to QWidget.
    if ((dx == 0 && dy == 0) || m_editor.selection().isEmpty()) {
        QWidget::keyPressEvent(e);
        return;
    }
    if (shift) {
        // Each key press opens its own change under its own label.
        m_editor.beginChange(QStringLiteral("key-resize"));
        m_editor.resizeSelection(dx, dy);
    } else {
        m_editor.beginChange(QStringLiteral("key-move"));
        m_editor.moveSelection(dx, dy);
    }
    emitChanged();
}

bool DesignerCanvas::focusNextPrevChild(bool)
{
    // Returning false keeps Tab from moving focus, so keyPressEvent receives it.
    return false; // Tab walks through the objects
}

void DesignerCanvas::wheelEvent(QWheelEvent* e)
{
    if (e->modifiers() & Qt::ControlModifier) {
        // Only the sign of the delta counts; 1.25 and 0.8 are reciprocal, so one notch in and one
        // out return to the same zoom unless clamped.
        setZoom(m_zoom * (e->angleDelta().y() > 0 ? 1.25 : 0.8));
        e->accept();
        return;
    }
    QWidget::wheelEvent(e);
}

void DesignerCanvas::dragEnterEvent(QDragEnterEvent* e)
{
    // Any text is accepted on entry; dragMoveEvent then checks for a band.
    if (e->mimeData()->hasText()) e->acceptProposedAction();
}

void DesignerCanvas::dragMoveEvent(QDragMoveEvent* e)
{
    // Outside the bands the drop is refused and no frame is drawn.
    m_dropBand = bandAt(e->position());
    if (m_dropBand >= 0) e->acceptProposedAction();
    else e->ignore();
    update();
}

void DesignerCanvas::dropEvent(QDropEvent* e)
{
    const Hit h = hitTest(e->position());
    // Cleared before the checks so the frame disappears in every case.
    m_dropBand = -1;
    if (h.band < 0 || !e->mimeData()->hasText()) {
        update();
        return;
    }
    ReportObject o;
    o.kind = ObjectKind::Text;
    const double bandH = m_editor.tpl().bands[h.band].height;
    // The height is 3 to 6 mm of the full band height and y is clamped to fit: a 4 mm band gives 4
    // mm at y=0; a 20 mm band gives 6 mm with y at most 14.
    const double height = std::min(6.0, std::max(3.0, bandH));
    o.rect = QRectF(TemplateEditor::snap(std::max(0.0, h.mm.x())), TemplateEditor::snap(std::clamp(h.mm.y(), 0.0, std::max(0.0, bandH - height))),
                    30, height);
    // The whole text payload becomes one object; several fields from the field list arrive joined
    // by spaces.
    o.text = e->mimeData()->text();
    m_editor.addObject(h.band, o);
    e->acceptProposedAction();
    emit selectionChanged();
    emitChanged();
}

} // namespace kv::ui
