#pragma once
#include "common/Currency.h"

namespace kv {

// The amount in Chinese capital numerals, every position written out:
// 100 → 壹佰零拾零元零角零分, -5 → 负伍元零角零分. Reports call it "SmallToBig".
QString MoneyToChinese(Currency amount);

} // namespace kv
