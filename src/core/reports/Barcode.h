#pragma once
#include "reports/ReportTemplate.h"

#include <QList>
#include <QRectF>
#include <QString>

namespace kv::reports {

// A barcode symbol from zint as bars in the symbol's own units, ready to be scaled into
// any rectangle.
struct BarcodeSymbol {
    QList<QRectF> bars;
    QRectF bounds;   // of all bars
    QString text;    // human-readable text (EAN-13 with its check digit)
    int modules = 0; // narrowest bars across the symbol
    QString error;   // why the data cannot be encoded; empty on success
};

BarcodeSymbol encodeBarcode(BarcodeType type, const QString& data);

} // namespace kv::reports
