#pragma once
#include "reports/ReportEngine.h"

#include <QWidget>

namespace kv::ui {

// One page of a prepared report on screen, at a zoom factor (1 = real size), as paper
// on a grey desk.
class ReportPageView : public QWidget {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget* parent = nullptr);

    void setPage(const reports::ReportTemplate* tpl, QSizeF pageMm, reports::PageContent content);
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // Device pixels per millimetre at the current zoom.
    double pxPerMm() const;
    QSize sizeHint() const override;

signals:
    // Ctrl + wheel: +1 zoom in, −1 zoom out.
    void zoomStep(int direction);

protected:
    void paintEvent(QPaintEvent*) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    const reports::ReportTemplate* m_tpl = nullptr;
    QSizeF m_pageMm;
    reports::PageContent m_content;
    double m_zoom = 1.0;
};

} // namespace kv::ui
