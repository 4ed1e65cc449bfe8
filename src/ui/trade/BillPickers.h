#pragma once

namespace kv {
class Tdm;
}

namespace kv::ui {

// Points the bill entry windows at the master-data pickers of this data module:
// goods, partner and handler. Called when a bill window is first opened.
void installBillPickers(Tdm& dm);

} // namespace kv::ui
