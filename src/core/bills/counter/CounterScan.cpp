/*
 * Turns one scanned or typed code into a change to the counter draft. counterScan tries, in order,
 * a scale code whose goods exist, a registered barcode and then a plain goods code. Scale codes go
 * through addWeighed, which adds the weight, or the weight a price buys, to the goods' line
 * without a unit. The other codes go to the draft's own scan methods.
 */
#include "bills/counter/CounterScan.h"

#include "bills/counter/ScaleCode.h"
#include "masterdata/GoodsUnits.h"
#include "session/Tdm.h"

namespace kv::bills {

namespace {

const QString kSpCode = QStringLiteral("SpCode");
const QString kSpQty = QStringLiteral("SpQty");

// The goods a scale names: its code as printed, or without the zeros that pad it.
std::optional<db::Row> scaleGoods(db::Database& db, const QString& code)
{
    if (auto g = goodsByCode(db, code)) return g;
    QString bare = code;
    while (bare.size() > 1 && bare.startsWith(QLatin1Char('0'))) bare.remove(0, 1);
    return bare == code ? std::nullopt : goodsByCode(db, bare);
}

RuleResult addWeighed(BillDraft& draft, const db::Row& goods, const ScaleCode& scale, int* line)
{
    const QString code = goods.text(kSpCode);
    int index = draft.lineWithUnit(code, {});
    const bool fresh = index < 0;
    if (fresh) {
        index = draft.firstEmptyLine();
        if (const RuleResult r = draft.fillGoodsInUnit(index, goods, {})) return r;
    }
    Currency qty = scale.weight.value_or(Currency());
    // Example: a label of 12.60 on goods priced at 28.00 adds 0.45.
    if (scale.price) {
        // A price label: the weight is what that price buys at the line's price.
        const Currency price = Currency::parse(draft.cell(index, QStringLiteral("JKPrice"))).value_or(Currency());
        if (price <= Currency()) {
            // A line added only for this scan is removed again, so the refusal leaves the draft as
            // it was.
            if (fresh) draft.removeLine(index);
            return RuleResult::refuse(kSpQty, QStringLiteral("商品“%1”没有销售价格，不能按金额条码称重销售。").arg(code));
        }
        qty = (*scale.price / price).rounded(3);
    }
    try {
        const Currency before = fresh ? Currency() : Currency::parse(draft.cell(index, kSpQty)).value_or(Currency());
        draft.setCell(index, kSpQty, (before + qty).toString());
    } catch (const CurrencyRangeError&) {
        // A sum outside the currency range is refused at the line instead of being thrown.
        return RuleResult::refuse(kSpQty, currencyRangeText()).atLine(index);
    }
    *line = index;
    return RuleResult::ok();
}

} // namespace

RuleResult counterScan(BillDraft& draft, const QString& code, const QString& scaleLayout, int* line)
{
    int at = -1;
    const RuleResult r = [&] {
        const QString text = code.trimmed();
        if (text.isEmpty()) return RuleResult::ok();
        db::Database& db = draft.tdm().con();
        // A code that parses as a scale code but names no goods falls through to the barcode and
        // goods-code lookups.
        if (const auto scale = parseScaleCode(text, scaleLayout)) {
            if (const auto goods = scaleGoods(db, scale->goodsCode)) return addWeighed(draft, *goods, *scale, &at);
        }
        const QList<masterdata::BarcodeHit> hits = masterdata::findBarcode(db, text);
        if (!hits.isEmpty()) {
            const RuleResult scanned = draft.scanBarcode(text);
            if (!scanned) at = draft.lineWithUnit(hits.first().spCode, hits.first().unitName);
            return scanned;
        }
        if (const auto goods = goodsByCode(db, text)) {
            const RuleResult scanned = draft.scanGoods(*goods);
            if (!scanned) at = draft.lineWithUnit(goods->text(kSpCode), {});
            return scanned;
        }
        return RuleResult::refuse(kSpCode, QStringLiteral("没有条形码或编码为“%1”的商品。").arg(text));
    }();
    // A truthy RuleResult is a refusal, so line is set to -1 then. Blank input changes nothing and
    // also reports -1.
    if (line) *line = r ? -1 : at;
    return r;
}

} // namespace kv::bills
