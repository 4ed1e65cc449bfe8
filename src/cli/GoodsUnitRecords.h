#pragma once
#include "cli/InputRecords.h"
#include "masterdata/Goods.h"

namespace kv { class Tdm; }

namespace kv::cli {

// A goods record's further units, "Units": [{"Name": "箱", "Rate": 24, "Barcode": "…",
// "SpPrice": "…", "SpOutPrice": "…"}], checked by the goods' unit rules (store false) and
// then stored as the goods' whole set of units (store true, with the goods' final code).
// A record without "Units" leaves the units as they are; an empty list removes them.
// Throws CliError naming the record for a refusal.
void goodsUnitsOfRecord(Tdm& dm, const masterdata::GoodsInput& goods, const QString& code, const InputRecord& record, bool store);

// The units of a stored goods as the record gives them.
QVariant goodsUnitsValue(Tdm& dm, const QString& code);

} // namespace kv::cli
