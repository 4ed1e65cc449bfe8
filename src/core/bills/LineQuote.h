#pragma once
#include "common/Currency.h"
#include "common/RuleResult.h"

#include <QString>

namespace kv { class Tdm; }

namespace kv::bills {

struct BillKind;

// What a new line of one goods would be priced at on a bill of the kind for the partner.
struct LineQuote {
    Currency price;
    Currency discount;
    Currency afterDiscount;
    QString from; // where the price came from, as the line shows it
};

// Asks the same entry rules a bill window fills its lines with, so the command line and
// the windows quote alike; unit empty: the goods' own unit. Refused for an unknown goods,
// partner or unit with the entry's own message.
RuleResult quoteLine(Tdm& tdm, const BillKind& kind, const QString& partner, const QString& goods, const QString& unit,
                     LineQuote& quote);

} // namespace kv::bills
