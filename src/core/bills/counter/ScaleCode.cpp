/*
 * Reads a weighed item's barcode under a scale layout. The code must be 13 ASCII digits, start
 * with 2 and pass the EAN-13 check. Each of the ten layout letters then sends the digit in the
 * same place after the two-digit prefix to the goods code or to the value.
 */
#include "bills/counter/ScaleCode.h"

namespace kv::bills {

namespace {

bool ean13CheckHolds(const QString& digits)
{
    int sum = 0;
    // Weights 1 and 3 alternate, starting at the first digit; the check digit brings the sum up to
    // a multiple of ten.
    for (int i = 0; i < 12; ++i) sum += digits[i].digitValue() * (i % 2 == 0 ? 1 : 3);
    return (10 - sum % 10) % 10 == digits[12].digitValue();
}

} // namespace

bool isScaleLayout(const QString& layout)
{
    if (layout.size() != 10) return false;
    for (const QChar c : layout)
        if (!QStringLiteral("CWPX").contains(c)) return false;
    // Exactly one of W and P is allowed; a layout with both or with neither is refused.
    return layout.contains(QLatin1Char('C')) && (layout.contains(QLatin1Char('W')) != layout.contains(QLatin1Char('P')));
}

std::optional<ScaleCode> parseScaleCode(const QString& barcode, const QString& layout)
{
    const QString code = barcode.trimmed();
    const QString shape = layout.trimmed().toUpper();
    if (code.size() != 13 || !isScaleLayout(shape)) return std::nullopt;
    for (const QChar c : code)
        if (!c.isDigit() || c.unicode() > 127) return std::nullopt;
    if (code[0] != QLatin1Char('2') || !ean13CheckHolds(code)) return std::nullopt;
    QString goods, value;
    for (int i = 0; i < 10; ++i) {
        const QChar kind = shape[i];
        if (kind == QLatin1Char('C')) goods += code[2 + i];
        else if (kind != QLatin1Char('X')) value += code[2 + i];
    }
    ScaleCode out;
    out.goodsCode = goods;
    const qint64 units = value.toLongLong();
    // Grams and fen are exact in four decimals.
    if (shape.contains(QLatin1Char('W'))) out.weight = Currency::fromRaw(units * (Currency::kScale / 1000));
    else out.price = Currency::fromRaw(units * (Currency::kScale / 100));
    return out;
}

} // namespace kv::bills
