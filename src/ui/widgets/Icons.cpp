/*
 * Draws the program's button and menu pictograms. Each glyph is white strokes and fills on a 100 ×
 * 100 grid, painted over a rounded tile shaded with a vertical gradient of the tile colour.
 * glyphPixmap renders one tile at a given size and pixel ratio. glyphIcon wraps a glyph and colour
 * in an icon engine that draws each requested size and mode once and keeps it in the shared pixmap
 * cache, and pictureButton puts such an icon on a push button. The drawing helpers change the
 * painter's pen and brush as they go, so each step sets the ones it needs before drawing.
 */
#include "widgets/Icons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QtMath>

namespace kv::ui {

namespace {

// Pictograms are drawn on a 100 × 100 grid in white.
class Pen {
public:
    // Holds a reference to the painter, so it must not outlive it; it only switches pen and brush
    // between outline and fill.
    explicit Pen(QPainter& p) : m_p(p) {}
    // Round caps and joins give line ends their rounded look; clearing the brush keeps closed
    // shapes drawn as outlines only.
    void stroke(qreal width) { m_p.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)); m_p.setBrush(Qt::NoBrush); }
    void fill() { m_p.setPen(Qt::NoPen); m_p.setBrush(Qt::white); }
    // Used for translucent white highlights and dark cut-outs drawn over the white shapes.
    void fillWith(const QColor& c) { m_p.setPen(Qt::NoPen); m_p.setBrush(c); }
    QPainter& p() { return m_p; }

private:
    QPainter& m_p;
};

// Draws a filled white triangle with its point at tip, aimed along angleDeg with y growing
// downward, so 0 points right and 90 points down. Example: tip (84, 50), angle 0 and size 18 give
// base corners (66, 60.8) and (66, 39.2). It leaves the pen off and the brush white, so a caller
// that strokes afterwards must set the stroke again.
void arrowHead(QPainter& p, QPointF tip, qreal angleDeg, qreal size)
{
    const qreal a = qDegreesToRadians(angleDeg);
    const QPointF back(tip.x() - size * qCos(a), tip.y() - size * qSin(a));
    // Offset perpendicular to the arrow: the base reaches 0.6 of the length to each side.
    const QPointF side(-qSin(a) * size * 0.6, qCos(a) * size * 0.6);
    QPolygonF tri{tip, back + side, back - side};
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(tri);
}

// Draws a head circle of radius 12·s centred 12·s above cy, and shoulders as a closed curve from y
// = cy + 30·s bulging upward, 48·s wide. With s = 1.1 at (50, 48) the head centre lies at (50,
// 34.8).
void person(Pen& d, qreal cx, qreal cy, qreal s)
{
    d.fill();
    d.p().drawEllipse(QPointF(cx, cy - 12 * s), 12 * s, 12 * s);
    QPainterPath body;
    body.moveTo(cx - 24 * s, cy + 30 * s);
    body.cubicTo(cx - 24 * s, cy + 2 * s, cx + 24 * s, cy + 2 * s, cx + 24 * s, cy + 30 * s);
    body.closeSubpath();
    d.p().drawPath(body);
}

// A page outline with its top right corner cut by the diagonal from (60, 18) to (74, 32), and
// three text lines, the last one shorter.
void document(Pen& d)
{
    QPainterPath page;
    page.moveTo(28, 18);
    page.lineTo(60, 18);
    page.lineTo(74, 32);
    page.lineTo(74, 82);
    page.lineTo(28, 82);
    page.closeSubpath();
    d.stroke(6);
    d.p().drawPath(page);
    d.p().drawLine(QPointF(38, 46), QPointF(64, 46));
    d.p().drawLine(QPointF(38, 58), QPointF(64, 58));
    d.p().drawLine(QPointF(38, 70), QPointF(56, 70));
}

// Three stacked ellipses at y = 66, 52 and 38. Each is filled with translucent white and outlined
// by a 6-wide pen set directly, because fillWith removes the pen.
void coins(Pen& d)
{
    d.stroke(6);
    for (int i = 0; i < 3; ++i) {
        const qreal y = 66 - i * 14;
        d.fillWith(QColor(255, 255, 255, 60));
        d.p().setPen(QPen(Qt::white, 6));
        d.p().drawEllipse(QPointF(42, y), 22, 9);
    }
}

// A 270° arc inside the 48-wide square around the centre, with an arrow head at one open end. Qt
// counts arc angles in sixteenths of a degree, so 60 * 16 means 60°. One branch spans +270° from
// 60° and the other −270° from 120°; the second branch mirrors the arc and its arrow head across x
// = 50.
void refreshArc(Pen& d, bool counterClockwise)
{
    d.stroke(8);
    QRectF r(26, 26, 48, 48);
    if (!counterClockwise) {
        d.p().drawArc(r, 60 * 16, 270 * 16);
        arrowHead(d.p(), QPointF(74, 40), -60, 16);
    } else {
        d.p().drawArc(r, 120 * 16, -270 * 16);
        arrowHead(d.p(), QPointF(26, 40), -120, 16);
    }
}

// Draws one glyph in grid units, relying on the caller having scaled and moved the painter; a
// value without a case draws nothing.
void drawGlyph(QPainter& p, Glyph g)
{
    Pen d(p);
    switch (g) {
    case Glyph::Add:
        d.stroke(12);
        p.drawLine(QPointF(50, 24), QPointF(50, 76));
        p.drawLine(QPointF(24, 50), QPointF(76, 50));
        break;
    case Glyph::Edit: {
        d.stroke(12);
        p.drawLine(QPointF(38, 62), QPointF(70, 30));
        d.fill();
        // The pencil's point is a filled triangle at the lower end of the shaft; the line beneath
        // it is thinner.
        p.drawPolygon(QPolygonF{QPointF(24, 76), QPointF(28, 58), QPointF(42, 72)});
        d.stroke(5);
        p.drawLine(QPointF(26, 82), QPointF(76, 82));
        break;
    }
    case Glyph::Delete:
        d.stroke(12);
        p.drawLine(QPointF(30, 30), QPointF(70, 70));
        p.drawLine(QPointF(70, 30), QPointF(30, 70));
        break;
    case Glyph::View: {
        QPainterPath eye;
        eye.moveTo(16, 50);
        // Two quadratic curves bending through (50, 14) and (50, 86) form the eye between its
        // corners at x = 16 and x = 84.
        eye.quadTo(50, 14, 84, 50);
        eye.quadTo(50, 86, 16, 50);
        d.stroke(7);
        p.drawPath(eye);
        d.fill();
        p.drawEllipse(QPointF(50, 50), 11, 11);
        break;
    }
    case Glyph::Refresh:
        refreshArc(d, false);
        break;
    case Glyph::Restore:
        refreshArc(d, true);
        // refreshArc ends with arrowHead, which leaves no pen, so the stroke is set again before
        // the clock hands are drawn.
        d.stroke(6);
        p.drawLine(QPointF(50, 38), QPointF(50, 52));
        p.drawLine(QPointF(50, 52), QPointF(60, 58));
        break;
    case Glyph::Reset:
        refreshArc(d, true);
        d.fill();
        p.drawEllipse(QPointF(50, 50), 7, 7);
        break;
    case Glyph::Excel: {
        d.stroke(6);
        p.drawRoundedRect(QRectF(24, 24, 52, 52), 4, 4);
        p.drawLine(QPointF(24, 41), QPointF(76, 41));
        p.drawLine(QPointF(24, 58), QPointF(76, 58));
        p.drawLine(QPointF(42, 24), QPointF(42, 76));
        break;
    }
    case Glyph::Print:
        d.stroke(6);
        p.drawRect(QRectF(34, 20, 32, 20));
        d.fill();
        p.drawRoundedRect(QRectF(20, 40, 60, 28), 5, 5);
        // The sheet coming out of the printer has 200 of 255 alpha, so it reads lighter than the
        // body it overlaps.
        d.fillWith(QColor(255, 255, 255, 200));
        p.drawRect(QRectF(32, 60, 36, 22));
        break;
    case Glyph::First:
    case Glyph::Last: {
        // First and Last are mirror images: a triangle pointing at a bar at x = 30 or at x = 70.
        const bool left = g == Glyph::First;
        d.fill();
        QPolygonF tri = left ? QPolygonF{QPointF(70, 26), QPointF(70, 74), QPointF(38, 50)}
                             : QPolygonF{QPointF(30, 26), QPointF(30, 74), QPointF(62, 50)};
        p.drawPolygon(tri);
        d.stroke(9);
        const qreal x = left ? 30 : 70;
        p.drawLine(QPointF(x, 26), QPointF(x, 74));
        break;
    }
    case Glyph::Prior:
        d.fill();
        p.drawPolygon(QPolygonF{QPointF(64, 24), QPointF(64, 76), QPointF(30, 50)});
        break;
    case Glyph::Next:
        d.fill();
        p.drawPolygon(QPolygonF{QPointF(36, 24), QPointF(36, 76), QPointF(70, 50)});
        break;
    case Glyph::Exit:
        d.stroke(7);
        p.drawPolyline(QPolygonF{QPointF(52, 30), QPointF(52, 20), QPointF(24, 20), QPointF(24, 80), QPointF(52, 80), QPointF(52, 70)});
        d.stroke(8);
        p.drawLine(QPointF(40, 50), QPointF(70, 50));
        arrowHead(p, QPointF(84, 50), 0, 18);
        break;
    case Glyph::Settings: {
        d.stroke(9);
        // Eight teeth, one every 45°, each running from radius 20 to radius 30 around the centre;
        // the ring of radius 17 sits inside them.
        for (int i = 0; i < 8; ++i) {
            const qreal a = qDegreesToRadians(i * 45.0);
            p.drawLine(QPointF(50 + 20 * qCos(a), 50 + 20 * qSin(a)), QPointF(50 + 30 * qCos(a), 50 + 30 * qSin(a)));
        }
        d.stroke(8);
        p.drawEllipse(QPointF(50, 50), 17, 17);
        break;
    }
    case Glyph::Search:
        d.stroke(8);
        p.drawEllipse(QPointF(44, 44), 18, 18);
        // The handle is thicker than the lens ring and starts just outside it, at (58, 58), about
        // 19.8 from the lens centre.
        d.stroke(11);
        p.drawLine(QPointF(58, 58), QPointF(76, 76));
        break;
    case Glyph::Save:
        d.stroke(6);
        p.drawRoundedRect(QRectF(24, 22, 52, 56), 5, 5);
        d.fill();
        p.drawRect(QRectF(34, 22, 30, 16));
        p.drawRoundedRect(QRectF(32, 52, 36, 22), 3, 3);
        break;
    case Glyph::SameLevel:
        d.fill();
        p.drawRoundedRect(QRectF(24, 28, 52, 16), 4, 4);
        p.drawRoundedRect(QRectF(24, 56, 52, 16), 4, 4);
        break;
    case Glyph::SubLevel:
        d.fill();
        p.drawRoundedRect(QRectF(20, 22, 48, 16), 4, 4);
        p.drawRoundedRect(QRectF(42, 60, 38, 16), 4, 4);
        d.stroke(6);
        p.drawPolyline(QPolygonF{QPointF(30, 38), QPointF(30, 68), QPointF(42, 68)});
        break;
    case Glyph::Folder: {
        QPainterPath f;
        f.moveTo(20, 30);
        f.lineTo(42, 30);
        f.lineTo(48, 38);
        f.lineTo(80, 38);
        f.lineTo(80, 76);
        f.lineTo(20, 76);
        f.closeSubpath();
        d.fill();
        p.drawPath(f);
        break;
    }
    case Glyph::Person:
        person(d, 50, 48, 1.1);
        break;
    case Glyph::People:
        person(d, 38, 48, 0.85);
        // The second person is drawn at 170 alpha and overlaps the first, so it reads as standing
        // behind.
        d.fillWith(QColor(255, 255, 255, 170));
        person(d, 64, 54, 0.8);
        break;
    case Glyph::Box: {
        d.stroke(6);
        QPolygonF top{QPointF(50, 18), QPointF(80, 32), QPointF(50, 46), QPointF(20, 32)};
        p.drawPolygon(top);
        p.drawPolyline(QPolygonF{QPointF(20, 32), QPointF(20, 66), QPointF(50, 82), QPointF(80, 66), QPointF(80, 32)});
        p.drawLine(QPointF(50, 46), QPointF(50, 82));
        break;
    }
    case Glyph::Warehouse:
    case Glyph::Home: {
        d.fill();
        p.drawPolygon(QPolygonF{QPointF(50, 16), QPointF(86, 44), QPointF(14, 44)});
        p.drawRect(QRectF(24, 44, 52, 36));
        // The door is translucent black over the white wall: wide for Warehouse, narrow for Home.
        d.fillWith(QColor(0, 0, 0, 70));
        if (g == Glyph::Warehouse) {
            p.drawRect(QRectF(36, 56, 28, 24));
        } else {
            p.drawRect(QRectF(44, 58, 12, 22));
        }
        break;
    }
    case Glyph::Tag: {
        QPainterPath t;
        t.moveTo(22, 22);
        t.lineTo(52, 22);
        t.lineTo(82, 52);
        t.lineTo(52, 82);
        t.lineTo(22, 52);
        t.closeSubpath();
        d.fill();
        p.drawPath(t);
        d.fillWith(QColor(0, 0, 0, 90));
        p.drawEllipse(QPointF(36, 36), 6, 6);
        break;
    }
    case Glyph::Palette:
        d.fill();
        p.drawEllipse(QPointF(50, 50), 32, 28);
        d.fillWith(QColor(0xE5, 0x39, 0x35));
        p.drawEllipse(QPointF(36, 42), 6, 6);
        d.fillWith(QColor(0x43, 0xA0, 0x47));
        p.drawEllipse(QPointF(52, 34), 6, 6);
        d.fillWith(QColor(0x1E, 0x88, 0xE5));
        p.drawEllipse(QPointF(66, 46), 6, 6);
        d.fillWith(QColor(0, 0, 0, 60));
        p.drawEllipse(QPointF(46, 62), 7, 7);
        break;
    case Glyph::Ruler:
        d.fill();
        p.drawRoundedRect(QRectF(16, 38, 68, 26), 3, 3);
        d.stroke(4);
        // This pen replaces the one set by stroke(4), and only that call's empty brush stays in
        // effect. The ticks start at x = 24 and lie 10.5 apart; even indexes run down to y = 54
        // and odd ones stop at y = 48.
        p.setPen(QPen(QColor(0, 0, 0, 110), 4));
        for (int i = 0; i < 6; ++i) p.drawLine(QPointF(24 + i * 10.5, 38), QPointF(24 + i * 10.5, i % 2 ? 48 : 54));
        break;
    case Glyph::Card:
        d.fill();
        p.drawRoundedRect(QRectF(16, 28, 68, 46), 6, 6);
        d.fillWith(QColor(0, 0, 0, 90));
        p.drawRect(QRectF(16, 38, 68, 9));
        d.fillWith(QColor(0, 0, 0, 60));
        p.drawRect(QRectF(24, 58, 22, 6));
        break;
    case Glyph::Cart:
        d.stroke(7);
        p.drawPolyline(QPolygonF{QPointF(14, 24), QPointF(26, 24), QPointF(36, 64), QPointF(74, 64), QPointF(82, 36), QPointF(30, 36)});
        d.fill();
        p.drawEllipse(QPointF(40, 76), 7, 7);
        p.drawEllipse(QPointF(70, 76), 7, 7);
        break;
    case Glyph::Truck:
        d.fill();
        p.drawRect(QRectF(12, 30, 46, 36));
        p.drawPolygon(QPolygonF{QPointF(60, 40), QPointF(76, 40), QPointF(88, 54), QPointF(88, 66), QPointF(60, 66)});
        d.fillWith(QColor(0, 0, 0, 70));
        // Each wheel is a translucent dark disc of radius 9 with a white hub of radius 5 drawn
        // over it.
        p.drawEllipse(QPointF(28, 70), 9, 9);
        p.drawEllipse(QPointF(74, 70), 9, 9);
        d.fill();
        p.drawEllipse(QPointF(28, 70), 5, 5);
        p.drawEllipse(QPointF(74, 70), 5, 5);
        break;
    case Glyph::Document:
        document(d);
        break;
    case Glyph::StockIn:
    case Glyph::StockOut: {
        d.fill();
        p.drawRect(QRectF(18, 50, 64, 30));
        d.stroke(9);
        const bool in = g == Glyph::StockIn;
        // StockIn draws the shaft from y = 14 to 34 with the point down at 46, just above the box
        // at y = 50. StockOut draws it from 44 up to 20 with the point at 10.
        p.drawLine(QPointF(50, in ? 14 : 44), QPointF(50, in ? 34 : 20));
        arrowHead(p, QPointF(50, in ? 46 : 10), in ? 90 : -90, 16);
        break;
    }
    case Glyph::Return:
        d.stroke(8);
        // A half circle on the right, from 90° over −180°; two horizontal lines lead left from its
        // ends, and the arrow points left at the upper one.
        p.drawArc(QRectF(30, 26, 44, 44), 90 * 16, -180 * 16);
        p.drawLine(QPointF(52, 70), QPointF(30, 70));
        p.drawLine(QPointF(52, 26), QPointF(34, 26));
        arrowHead(p, QPointF(20, 26), 180, 16);
        break;
    case Glyph::Coins:
        coins(d);
        break;
    case Glyph::CoinsIn:
    case Glyph::CoinsOut: {
        coins(d);
        d.stroke(8);
        const bool in = g == Glyph::CoinsIn;
        // For CoinsIn the arrow runs from y = 28 down to its point at 70; for CoinsOut it runs
        // from 70 up to 26.
        p.drawLine(QPointF(76, in ? 28 : 70), QPointF(76, in ? 58 : 40));
        arrowHead(p, QPointF(76, in ? 70 : 26), in ? 90 : -90, 14);
        break;
    }
    case Glyph::Ledger:
        d.fill();
        p.drawRoundedRect(QRectF(24, 16, 52, 68), 5, 5);
        d.fillWith(QColor(0, 0, 0, 80));
        p.drawRect(QRectF(32, 16, 6, 68));
        p.drawRect(QRectF(46, 30, 22, 6));
        p.drawRect(QRectF(46, 44, 22, 6));
        break;
    case Glyph::Chart:
        d.fill();
        p.drawRect(QRectF(22, 54, 12, 24));
        p.drawRect(QRectF(44, 36, 12, 42));
        p.drawRect(QRectF(66, 22, 12, 56));
        d.stroke(5);
        p.drawLine(QPointF(16, 82), QPointF(84, 82));
        break;
    case Glyph::Profit:
        d.stroke(8);
        p.drawPolyline(QPolygonF{QPointF(16, 74), QPointF(38, 52), QPointF(54, 62), QPointF(76, 34)});
        // −50° aims the head up and to the right, because y grows downward; it continues the
        // rising line.
        arrowHead(p, QPointF(86, 22), -50, 18);
        break;
    case Glyph::List:
        d.fill();
        for (int i = 0; i < 3; ++i) {
            p.drawEllipse(QPointF(26, 30 + i * 20), 5, 5);
            p.drawRoundedRect(QRectF(38, 26 + i * 20, 44, 8), 3, 3);
        }
        break;
    case Glyph::Transfer:
        d.stroke(8);
        p.drawLine(QPointF(18, 38), QPointF(70, 38));
        arrowHead(p, QPointF(84, 38), 0, 16);
        p.drawLine(QPointF(30, 64), QPointF(82, 64));
        arrowHead(p, QPointF(16, 64), 180, 16);
        break;
    case Glyph::Stocktake:
        d.stroke(6);
        p.drawRoundedRect(QRectF(24, 20, 52, 62), 5, 5);
        d.fill();
        p.drawRect(QRectF(38, 14, 24, 12));
        d.stroke(8);
        p.drawPolyline(QPolygonF{QPointF(36, 52), QPointF(46, 62), QPointF(66, 40)});
        break;
    case Glyph::Key:
        d.stroke(8);
        p.drawEllipse(QPointF(34, 50), 14, 14);
        p.drawLine(QPointF(48, 50), QPointF(84, 50));
        p.drawLine(QPointF(72, 50), QPointF(72, 62));
        p.drawLine(QPointF(82, 50), QPointF(82, 60));
        break;
    case Glyph::Disk:
        d.stroke(6);
        p.drawEllipse(QRectF(24, 16, 52, 16));
        p.drawLine(QPointF(24, 24), QPointF(24, 76));
        p.drawLine(QPointF(76, 24), QPointF(76, 76));
        // Only the lower halves of the middle and bottom ellipses are drawn (from 180° over 180°),
        // so only the top ellipse shows as a full rim.
        p.drawArc(QRectF(24, 68, 52, 16), 180 * 16, 180 * 16);
        p.drawArc(QRectF(24, 42, 52, 16), 180 * 16, 180 * 16);
        break;
    case Glyph::Bolt:
        d.fill();
        p.drawPolygon(QPolygonF{QPointF(56, 12), QPointF(26, 56), QPointF(46, 56), QPointF(40, 88), QPointF(74, 42), QPointF(54, 42)});
        break;
    case Glyph::Power:
        d.stroke(9);
        // The ring spans 300° from 120° to 60°, which leaves a gap at the top for the vertical
        // bar.
        p.drawArc(QRectF(24, 24, 52, 52), 120 * 16, 300 * 16);
        p.drawLine(QPointF(50, 16), QPointF(50, 48));
        break;
    case Glyph::Lock:
        d.stroke(8);
        p.drawArc(QRectF(32, 16, 36, 40), 0, 180 * 16);
        p.drawLine(QPointF(32, 36), QPointF(32, 46));
        p.drawLine(QPointF(68, 36), QPointF(68, 46));
        d.fill();
        p.drawRoundedRect(QRectF(24, 44, 52, 38), 6, 6);
        break;
    case Glyph::Help: {
        // The question mark is bold 64-pixel text centred in the grid, so it is scaled with the
        // tile like the drawn glyphs.
        QFont f(QStringLiteral("Sans"));
        f.setPixelSize(64);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 100, 100), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case Glyph::Bell: {
        QPainterPath b;
        b.moveTo(24, 70);
        b.cubicTo(32, 60, 28, 24, 50, 22);
        b.cubicTo(72, 24, 68, 60, 76, 70);
        b.closeSubpath();
        d.fill();
        p.drawPath(b);
        p.drawEllipse(QPointF(50, 78), 7, 7);
        break;
    }
    }
}

} // namespace

// Renders one tile at size logical pixels. The pixmap holds size × dpr device pixels and carries
// the ratio, so painters draw it at size. Example: size 32 at dpr 2 gives a 64 × 64 pixmap with
// corner radius 7.04.
QPixmap glyphPixmap(Glyph glyph, const QColor& tile, int size, qreal dpr)
{
    QPixmap pm(int(size * dpr), int(size * dpr));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A half-pixel inset places the 1-wide border on whole pixels, so the edges do not cut it.
    const QRectF r(0.5, 0.5, size - 1.0, size - 1.0);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, tile.lighter(118));
    g.setColorAt(1, tile.darker(108));
    p.setPen(QPen(tile.darker(125), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, size * 0.22, size * 0.22);
    // Maps the 100 grid onto the tile. The following translate and 0.8 scale put glyph point x at
    // 10 + 0.8·x, so 0..100 lands in 10..90, which at size 32 is pixels 3.2 to 28.8.
    p.scale(size / 100.0, size / 100.0);
    // Keep the pictogram inside the tile's margin.
    p.translate(10, 10);
    p.scale(0.8, 0.8);
    drawGlyph(p, glyph);
    return pm;
}

// Turning auto-default off keeps a focused button from becoming the dialog's default, so Enter
// does not press it.
QPushButton* pictureButton(QWidget* parent, const QString& name, const QString& text, Glyph glyph, const QColor& tile)
{
    auto* b = new QPushButton(glyphIcon(glyph, tile), text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

namespace {

// Draws the tile at the size a widget asks for, the first time any icon of that glyph and
// colour is asked for it: the start builds hundreds of menu and tool bar icons, most of
// which are never shown, and each size shown is drawn once for the whole program.
class GlyphIconEngine : public QIconEngine {
public:
    GlyphIconEngine(Glyph glyph, const QColor& tile) : m_glyph(glyph), m_tile(tile) {}

    // `size` in device pixels, as QIcon asks for it.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        // A non-square request is drawn square at its shorter side, and never smaller than 1.
        const int side = qMax(1, qMin(size.width(), size.height()));
        // The key holds everything the picture depends on: glyph, tile colour with alpha, side and
        // mode. The icon state is left out because the drawing ignores it.
        const QString key = QStringLiteral("kvglyph/%1/%2/%3/%4").arg(int(m_glyph)).arg(m_tile.rgba()).arg(side).arg(int(mode));
        QPixmap pm;
        if (QPixmapCache::find(key, &pm)) return pm;
        pm = glyphPixmap(m_glyph, m_tile, side);
        // Disabled and selected looks are derived from the normal tile by the current style, and
        // each is cached under its own mode's key.
        if (mode == QIcon::Disabled || mode == QIcon::Selected) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pm = QApplication::style()->generatedIconPixmap(mode, pm, &option);
        }
        QPixmapCache::insert(key, pm);
        return pm;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device()->devicePixelRatio();
        // The target rectangle is turned into device pixels for the lookup, and the ratio is set
        // on the result so it covers rect exactly. Example: a 16 × 16 rect at ratio 2 asks for 32
        // × 32 and draws it at 16 × 16.
        QPixmap pm = pixmap((QSizeF(rect.size()) * dpr).toSize(), mode, state);
        pm.setDevicePixelRatio(dpr);
        painter->drawPixmap(rect.topLeft(), pm);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Reports any requested size as the square of its shorter side, matching what pixmap()
        // draws.
        const int side = qMin(size.width(), size.height());
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        // These sizes are only what the engine lists; pixmap() still draws any other size asked
        // for.
        return {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
    }

    QString key() const override { return QStringLiteral("kvglyph"); }
    // A copy needs only the glyph and tile colour, because drawn pixmaps live in the shared cache
    // rather than in the engine.
    QIconEngine* clone() const override { return new GlyphIconEngine(m_glyph, m_tile); }

private:
    Glyph m_glyph;
    QColor m_tile;
};

} // namespace

// The icon takes ownership of the engine, and no tile is drawn until some size is first requested.
QIcon glyphIcon(Glyph glyph, const QColor& tile) { return QIcon(new GlyphIconEngine(glyph, tile)); }

} // namespace kv::ui
