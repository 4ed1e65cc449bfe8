/*
 * Turns goods rows into label rows and judges how many copies each may print. cutToGbkBytes trims
 * a text to a GBK byte width one whole character at a time, and labelGoodsOf uses it on every text
 * but the barcode of the rows goodsByCodes reads. labelCopies turns the copies field into a label
 * count. checkLabelCopies refuses counts that are too large or not a number, and checkLabelList
 * reports the first refused row.
 */
#include "labels/LabelGoods.h"

#include "common/Gbk.h"
#include "db/Database.h"

#include <cmath>

namespace kv::labels {

QString cutToGbkBytes(const QString& text, int bytes)
{
    int used = 0;
    qsizetype end = 0;
    // Whole code points only: a surrogate pair is one character.
    while (end < text.size()) {
        // A high surrogate takes the next unit with it, so a character outside the basic plane is
        // measured and kept or dropped as one.
        const qsizetype len = text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        const int cost = gbkLength(text.mid(end, len));
        // Stops at the first character that would overflow: with 20 bytes and characters of 2
        // bytes each, the eleventh makes 22 > 20, so ten are kept.
        if (used + cost > bytes) break;
        used += cost;
        end += len;
    }
    return text.left(end);
}

QList<LabelGoods> labelGoodsOf(const QList<db::Row>& goods)
{
    QList<LabelGoods> out;
    auto cut = [](const db::Row& r, const char* column) { return cutToGbkBytes(r.text(QLatin1String(column)), kLabelTextBytes); };
    for (const db::Row& r : goods) {
        const QString sn = r.text(QStringLiteral("SpSn"));
        // A row without a barcode gives no label, so the result can be shorter than the input.
        if (sn.isEmpty()) continue;
        LabelGoods g;
        g.SpCode = cut(r, "SpCode");
        g.SpName = cut(r, "SpName");
        g.SpKg = cut(r, "SpKg");
        g.SpDw = cut(r, "SpDw");
        g.SpPinPai = cut(r, "SpPinPai");
        g.IMCode = cut(r, "IMCode");
        g.SpSn = sn;
        g.SpColor = cut(r, "SpColor");
        g.SpNote = cut(r, "SpNote");
        g.SpOutPrice = r.money(QStringLiteral("SpOutPrice"));
        out << g;
    }
    return out;
}

QList<db::Row> goodsByCodes(db::Database& db, const QStringList& codes, QStringList* unknown)
{
    QList<db::Row> out;
    for (const QString& code : codes) {
        // One query per code, trimmed first; a repeated code reads its goods again and adds it
        // again.
        const auto row = db.firstRow(QStringLiteral("SELECT * FROM ZlSpInfo WHERE SpCode=:c"), {{QStringLiteral("c"), code.trimmed()}});
        if (row) out << *row;
        else if (unknown) *unknown << code.trimmed();
    }
    return out;
}

int labelCopies(double printQty)
{
    // NaN, infinities, zero and negative counts all print nothing.
    if (!std::isfinite(printQty) || printQty <= 0) return 0;
    // Rounds first, then caps: 2.5 gives 3, and 12000 gives 9999.
    return int(std::min(std::round(printQty), double(kMaxLabelCopies)));
}

RuleResult checkLabelCopies(double printQty)
{
    // Judged on the rounded count: 9999.4 passes, 9999.5 rounds to 10000 and is refused. Negative
    // counts pass here and print nothing.
    if (!std::isfinite(printQty) || std::round(printQty) > kMaxLabelCopies)
        return RuleResult::refuse(QStringLiteral("SpPrintQty"),
                                  QStringLiteral("打印份数不能超过 %1 份。").arg(kMaxLabelCopies));
    return RuleResult::ok();
}

RuleResult checkLabelList(const QList<LabelGoods>& list)
{
    for (int i = 0; i < list.size(); ++i)
        if (RuleResult r = checkLabelCopies(list[i].SpPrintQty)) return r.atLine(i);
    return RuleResult::ok();
}

} // namespace kv::labels
