#pragma once

namespace kv::ui {

class WindowRegistry;

// The menu items of the master data: the goods, partner, employee, warehouse, fee item
// and bank account lists, and the six one-column lists.
void registerMasterDataWindows(WindowRegistry& registry);

} // namespace kv::ui
