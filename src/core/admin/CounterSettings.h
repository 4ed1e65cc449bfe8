#pragma once
#include "bills/counter/CounterSetup.h"
#include "common/RuleResult.h"

#include <optional>

namespace kv { class Tdm; }

namespace kv::admin {

// ---- 收银台设置: [Counter] ----
// Writes the counter's settings at once, logged. Empty or 0 leaves a setting unset (a
// counter left without customer or warehouse refuses to sell). Refuses a customer,
// warehouse or account that does not exist, a paper width other than 58 or 80, a printer
// address that is neither a device file (/dev/...) nor host[:port], and a scale layout
// that is not ten of C, W, P, X with C and one of W or P; and a failed write of
// SysSet.ini with "保存失败，错误信息：" + the reason, changing nothing.
RuleResult saveCounterSettings(Tdm& tdm, const bills::CounterSetup& setup);

// The refusal of one value of a [Counter] key by the rules above (the command line's
// setSetting asks it too); nullopt for a value the key may hold or another key.
std::optional<RuleResult> counterValueRefusal(Tdm& tdm, const QString& key, const QString& value);

} // namespace kv::admin
