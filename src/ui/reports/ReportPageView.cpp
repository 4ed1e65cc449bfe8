/*
 * Draws one report page as white paper with a drop shadow on a grey desk, scaled by a zoom factor.
 * setPage and setZoom both fix the widget to sizeHint, which is the page in millimetres times
 * pxPerMm plus kDesk on each side, and then repaint. paintEvent moves the painter to the paper's
 * corner, clips it to the paper and hands it to reports::paintPage. Ctrl+wheel emits zoomStep
 * instead of scrolling.
 */
#include "reports/ReportPageView.h"

#include "reports/ReportPainter.h"

#include <QPainter>
#include <QWheelEvent>

namespace kv::ui {

namespace {
constexpr int kDesk = 16; // pixels of desk around the paper
}

ReportPageView::ReportPageView(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
}

void ReportPageView::setPage(const reports::ReportTemplate* tpl, QSizeF pageMm, reports::PageContent content)
{
    m_tpl = tpl;
    m_pageMm = pageMm;
    m_content = std::move(content);
    setFixedSize(sizeHint());
    update();
}

void ReportPageView::setZoom(double zoom)
{
    // Out-of-range factors are pinned: 12 becomes 8, 0.05 becomes 0.1.
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    setFixedSize(sizeHint());
    update();
}

double ReportPageView::pxPerMm() const
{
    // Millimetres to pixels through 25.4 mm per inch: at 96 dpi and zoom 1 this is about 3.78
    // px/mm.
    return m_zoom * logicalDpiX() / 25.4;
}

QSize ReportPageView::sizeHint() const
{
    return QSize(qCeil(m_pageMm.width() * pxPerMm()) + 2 * kDesk, qCeil(m_pageMm.height() * pxPerMm()) + 2 * kDesk);
}

void ReportPageView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x80, 0x86, 0x8c));
    const QRectF paper(kDesk, kDesk, m_pageMm.width() * pxPerMm(), m_pageMm.height() * pxPerMm());
    p.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 70));
    p.fillRect(paper, Qt::white);
    // Without a template only the blank paper is drawn.
    if (!m_tpl) return;
    p.translate(paper.topLeft());
    p.setClipRect(QRectF(QPointF(0, 0), paper.size()));
    reports::paintPage(p, m_content, *m_tpl, pxPerMm());
}

void ReportPageView::wheelEvent(QWheelEvent* e)
{
    if (e->modifiers() & Qt::ControlModifier) {
        emit zoomStep(e->angleDelta().y() > 0 ? 1 : -1);
        e->accept();
        return;
    }
    QWidget::wheelEvent(e);
}

} // namespace kv::ui
