#pragma once
#include "common/Currency.h"
#include "common/RuleResult.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kv::db {
class Database;
class Row;
}

namespace kv::labels {

// Copies of one goods a label list may ask for: a slip of the keyboard (99999 for 9)
// would otherwise send a printer through boxes of label stock.
inline constexpr int kMaxLabelCopies = 9999;
// The width of the label list's text fields, in bytes of the GBK code page.
inline constexpr int kLabelTextBytes = 20;

// One row of the label list: the goods as its labels show it and how many labels to print.
struct LabelGoods {
    QString SpCode, SpName, SpKg, SpDw, SpPinPai, IMCode, SpSn, SpColor, SpNote;
    Currency SpOutPrice;
    double SpPrintQty = 1;
};

// The text cut to at most `bytes` bytes of GBK, never inside a character.
QString cutToGbkBytes(const QString& text, int bytes);

// The label rows of goods rows (ZlSpInfo), in their order, one copy each. Goods without
// a barcode are left out. The barcode is kept whole: a shortened code would scan as other
// goods; the other texts are cut to the list's width.
QList<LabelGoods> labelGoodsOf(const QList<db::Row>& goods);

// The goods of the codes, in the order given (a code may repeat). Codes that name no goods
// are returned in `unknown`.
QList<db::Row> goodsByCodes(db::Database& db, const QStringList& codes, QStringList* unknown = nullptr);

// The number of labels a row prints: its copies to the nearest whole number, none for 0 or less.
int labelCopies(double printQty);
// A refusal (field SpPrintQty) when the copies exceed kMaxLabelCopies or are no number.
RuleResult checkLabelCopies(double printQty);
// The first row whose copies are refused, with its line; ok when all are fine.
RuleResult checkLabelList(const QList<LabelGoods>& list);

} // namespace kv::labels
