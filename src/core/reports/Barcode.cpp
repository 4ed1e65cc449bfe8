#include "reports/Barcode.h"

#include <zint.h>

#include <memory>

namespace kv::reports {

namespace {

// EAN-13 and EAN-8: the last digit makes the weighted sum (3 and 1 alternating from the
// right, the check digit weighing 1) a multiple of ten.
bool isEanWithCheckDigit(const QString& s)
{
    if (s.size() != 13 && s.size() != 8) return false;
    int sum = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (!s[i].isDigit() || s[i].unicode() > '9') return false;
        const int d = s[i].unicode() - '0';
        sum += (s.size() - 1 - i) % 2 == 1 ? 3 * d : d;
    }
    return sum % 10 == 0;
}

bool isPrintableAscii(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
    return true;
}

} // namespace

BarcodeSymbol encodeBarcode(BarcodeType type, const QString& data)
{
    BarcodeSymbol out;
    const QString code = data.trimmed();
    if (code.isEmpty()) {
        out.error = QStringLiteral("条码内容为空");
        return out;
    }
    if (type == BarcodeType::Auto) {
        if (isEanWithCheckDigit(code)) {
            type = BarcodeType::Ean13; // zint's EAN covers EAN-8 too, by the length
        } else if (!isPrintableAscii(code)) {
            out.error = QStringLiteral("条码“%1”含有 Code 128 无法表示的字符（只能是字母、数字和常用符号）").arg(code);
            return out;
        } else {
            type = BarcodeType::Code128;
        }
    }
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> sym(ZBarcode_Create(), ZBarcode_Delete);
    if (!sym) {
        out.error = QStringLiteral("条码库不可用");
        return out;
    }
    switch (type) {
    case BarcodeType::Code128:
        sym->symbology = BARCODE_CODE128;
        // Text, not bytes: a character Code 128 lacks is refused instead of printed as
        // the bytes of its UTF-8 form, which would scan as other text.
        sym->input_mode = UNICODE_MODE;
        break;
    case BarcodeType::Ean13:
        sym->symbology = isEanWithCheckDigit(code) ? BARCODE_EANX_CHK : BARCODE_EANX;
        break;
    case BarcodeType::QrCode:
        sym->symbology = BARCODE_QRCODE;
        sym->input_mode = UNICODE_MODE;
        break;
    case BarcodeType::Auto:
        break;
    }
    sym->show_hrt = 1;
    const QByteArray bytes = code.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(sym.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()), 0);
    if (rc >= ZINT_ERROR || !sym->vector) {
        out.error = QStringLiteral("条码“%1”无法生成：%2").arg(code, QString::fromUtf8(sym->errtxt));
        return out;
    }
    for (const zint_vector_rect* r = sym->vector->rectangles; r; r = r->next) {
        const QRectF bar(r->x, r->y, r->width, r->height);
        out.bars << bar;
        out.bounds = out.bounds.isNull() ? bar : out.bounds.united(bar);
    }
    out.modules = sym->width;
    out.text = QString::fromUtf8(reinterpret_cast<const char*>(sym->text));
    if (out.text.isEmpty()) out.text = code;
    return out;
}

} // namespace kv::reports
