#include "reports/Barcode.h"

#include <zint.h>

#include <memory>

namespace kv::reports {

BarcodeSymbol encodeBarcode(BarcodeType type, const QString& data)
{
    BarcodeSymbol out;
    if (data.trimmed().isEmpty()) {
        out.error = QStringLiteral("条码内容为空");
        return out;
    }
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> sym(ZBarcode_Create(), ZBarcode_Delete);
    if (!sym) {
        out.error = QStringLiteral("条码库不可用");
        return out;
    }
    switch (type) {
    case BarcodeType::Code128: sym->symbology = BARCODE_CODE128; break;
    case BarcodeType::Ean13: sym->symbology = BARCODE_EANX; break;
    case BarcodeType::QrCode:
        sym->symbology = BARCODE_QRCODE;
        sym->input_mode = UNICODE_MODE;
        break;
    }
    sym->show_hrt = 1;
    const QByteArray bytes = data.trimmed().toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(sym.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()), 0);
    if (rc >= ZINT_ERROR || !sym->vector) {
        out.error = QStringLiteral("条码“%1”无法生成：%2").arg(data.trimmed(), QString::fromUtf8(sym->errtxt));
        return out;
    }
    for (const zint_vector_rect* r = sym->vector->rectangles; r; r = r->next) {
        const QRectF bar(r->x, r->y, r->width, r->height);
        out.bars << bar;
        out.bounds = out.bounds.isNull() ? bar : out.bounds.united(bar);
    }
    out.text = QString::fromUtf8(reinterpret_cast<const char*>(sym->text));
    if (out.text.isEmpty()) out.text = data.trimmed();
    return out;
}

} // namespace kv::reports
