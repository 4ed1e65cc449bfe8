#pragma once
#include "reports/ReportEngine.h"

#include <QFont>

class QPainter;

namespace kv::reports {

// Painting in millimetres on any device: the painter's origin is the top-left corner of
// the paper and pxPerMm the device pixels per millimetre. Fonts are sized against the
// device's own resolution, so the same call serves the screen, images, PDF and printers.

// The font of a text object at its point size, ready for a device of pxPerMm.
QFont reportFont(const ReportObject& o, const QString& defaultFamily, double pxPerMm, const QPaintDevice* device);

// One object with the text it shows (its evaluated text, or its expression in the
// designer).
void paintObject(QPainter& p, const ReportObject& o, const QRectF& rectMm, const QString& text,
                 const QString& defaultFamily, double pxPerMm);

void paintPage(QPainter& p, const PageContent& page, const ReportTemplate& tpl, double pxPerMm);

} // namespace kv::reports
