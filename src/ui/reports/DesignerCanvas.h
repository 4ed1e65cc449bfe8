#pragma once
#include "reports/TemplateEditor.h"

#include <QWidget>
#include <optional>

namespace kv::ui {

// The editing surface of the designer: the bands one below the other, each under a
// caption strip, with their objects drawn as they print (expressions shown as written).
// Objects are selected with the mouse (Ctrl or Shift adds), moved by dragging or with
// the arrow keys (Ctrl: fine steps, Shift: resize), resized at their handles; a band's
// height follows its bottom edge. Fields dropped from the field list become texts.
class DesignerCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignerCanvas(reports::TemplateEditor& editor, QWidget* parent = nullptr);

    // The object kind the next click on a band creates; nullopt for selecting.
    void setTool(std::optional<reports::ObjectKind> kind);
    std::optional<reports::ObjectKind> tool() const { return m_tool; }
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    double pxPerMm() const;

    // Geometry, for tests and the status bar: where a band's body starts on the canvas,
    // and the canvas point of a band point in millimetres.
    QRectF bandBody(int band) const;
    QPointF toCanvas(int band, QPointF mm) const;

    QSize sizeHint() const override;
    // Re-reads the template after a change made elsewhere (property panel, undo).
    void refresh();

signals:
    // Something in the template changed (objects, bands, selection).
    void changed();
    void selectionChanged();
    // Mouse position in band coordinates (band −1: outside the bands).
    void cursorMoved(int band, QPointF mm);
    // Double-click on a text: the property panel should let the person type.
    void editTextRequested();
    void toolFinished();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    enum class Drag { None, Move, Resize, BandHeight, Rubber };
    struct Hit {
        int band = -1;
        reports::ObjectRef object;
        int handle = -1;       // 0..7 clockwise from top-left, for the selected object under the mouse
        bool bandEdge = false; // on the bottom edge of a band
        QPointF mm;            // position in the band
    };

    Hit hitTest(QPointF pos) const;
    int bandAt(QPointF pos) const;
    QRectF objectRect(reports::ObjectRef r) const; // canvas pixels
    QList<QRectF> handles(const QRectF& r) const;
    void paintBand(QPainter& p, int band) const;
    void paintSelection(QPainter& p) const;
    void createAt(int band, QPointF mm);
    void emitChanged();

    reports::TemplateEditor& m_editor;
    std::optional<reports::ObjectKind> m_tool;
    double m_zoom = 1.0;

    Drag m_drag = Drag::None;
    QPointF m_pressPos;
    Hit m_press;
    QList<std::pair<reports::ObjectRef, QRectF>> m_dragStart; // rects at the start of a drag
    double m_bandStartHeight = 0;
    QRectF m_rubber;
    bool m_dragChanged = false;
    int m_dropBand = -1;
};

} // namespace kv::ui
