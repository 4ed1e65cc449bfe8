#pragma once

namespace kv::ui {

class WindowRegistry;
struct MasterDataServices;

// The menu items of the master data: the goods, partner, employee, warehouse, fee item
// and bank account lists, and the six one-column lists. The lists get the services
// (imports, barcode labels) the rest of the program provides.
void registerMasterDataWindows(WindowRegistry& registry, const MasterDataServices& services);

} // namespace kv::ui
