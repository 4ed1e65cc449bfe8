#pragma once
#include "forms/base/BillServices.h"

namespace kv {
class Tdm;
}

namespace kv::ui {

// The bill windows' services on the master-data pickers of this data module: goods,
// partner and handler; printing through the report window.
BillServices billServicesOf(Tdm& dm);

} // namespace kv::ui
