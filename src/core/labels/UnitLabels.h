#pragma once
#include "labels/LabelGoods.h"
#include "masterdata/GoodsUnits.h"

#include <optional>

namespace kv::labels {

// The label of a goods' further unit (a case): the unit's own barcode and name, and its
// sale price (the base sale price × rate where the unit has none); the goods' other texts
// as their own label shows them. nullopt for a unit without a barcode: a label would scan
// as nothing, or as the single piece.
std::optional<LabelGoods> unitLabelOf(const LabelGoods& goods, const masterdata::StoredUnit& unit);

} // namespace kv::labels
