/*
 * Makes a further unit's label from the goods' label: only the barcode, the unit name and the
 * price change.
 */
#include "labels/UnitLabels.h"

namespace kv::labels {

std::optional<LabelGoods> unitLabelOf(const LabelGoods& goods, const masterdata::StoredUnit& unit)
{
    if (unit.barcode.trimmed().isEmpty()) return std::nullopt;
    LabelGoods l = goods;
    l.SpSn = unit.barcode.trimmed();
    l.SpDw = cutToGbkBytes(unit.name, kLabelTextBytes);
    l.SpOutPrice = unit.outPrice.isZero() ? goods.SpOutPrice * int64_t(unit.rate) : unit.outPrice;
    return l;
}

} // namespace kv::labels
