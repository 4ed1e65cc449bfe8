/*
 * Prices one line by filling the first line of a throwaway bill draft with the windows' entry
 * rules, then reading its price cells back.
 */
#include "bills/LineQuote.h"

#include "bills/BillDraft.h"
#include "bills/BillKind.h"
#include "session/Tdm.h"

namespace kv::bills {

RuleResult quoteLine(Tdm& tdm, const BillKind& kind, const QString& partner, const QString& goods, const QString& unit,
                     LineQuote& quote)
{
    // No new bill is begun: a quote takes no bill number.
    BillDraft draft(tdm, kind, 1);
    if (!partner.trimmed().isEmpty() && !draft.setPartner(partner.trimmed()))
        return RuleResult::refuse(kind.partnerColumn, QStringLiteral("往来单位不存在：%1").arg(partner.trimmed()));
    const auto row = goodsByCode(tdm.con(), goods.trimmed());
    if (!row) return RuleResult::refuse(QStringLiteral("SpCode"), QStringLiteral("商品不存在：%1").arg(goods.trimmed()));
    // Any refusal from filling, such as an unknown unit, is returned as it stands, and quote is
    // left unchanged.
    if (RuleResult r = draft.fillGoodsInUnit(0, *row, unit)) return r;
    // A cell that does not parse as a number reads as zero.
    const auto money = [&](const char* column) { return Currency::parse(draft.cell(0, QString::fromLatin1(column))).value_or(Currency()); };
    quote = {money("SpPrice"), money("JK"), money("JKPrice"), draft.cell(0, QStringLiteral("PriceFrom"))};
    return RuleResult::ok();
}

} // namespace kv::bills
