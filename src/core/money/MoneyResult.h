#pragma once
#include "common/RuleResult.h"

#include <QString>

namespace kv::money {

// What a save of an advance bill or an opening balance came to: the refusal (or ok) and
// the code the record is stored under.
struct MoneySave {
    RuleResult result;
    QString billCode;
};

} // namespace kv::money
