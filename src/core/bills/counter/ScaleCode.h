#pragma once
#include "common/Currency.h"

#include <QString>
#include <optional>

namespace kv::bills {

// What a scale prints on a weighed item: an EAN-13 code starting 20 to 29 whose ten
// digits after the prefix carry the goods code and the weight or the price, as `layout`
// lays them out (ten letters: C a digit of the goods code, W of the weight in grams, P of
// the price in fen, X a digit to pass over).
struct ScaleCode {
    QString goodsCode;
    std::optional<Currency> weight; // kilograms
    std::optional<Currency> price;  // yuan, the price of the weighed item
};

// The layout is sound: ten letters of C, W, P and X, some C and exactly one kind of W or P.
bool isScaleLayout(const QString& layout);

// nullopt for anything that is not a scale code under the layout: not 13 digits, another
// prefix, a wrong check digit, or a layout that is not sound.
std::optional<ScaleCode> parseScaleCode(const QString& barcode, const QString& layout);

} // namespace kv::bills
