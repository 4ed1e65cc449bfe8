#include "admin/AdminWindows.h"
#include "masterdata/ClassWindows.h"
#include "masterdata/MasterDataWindows.h"
#include "shell/WindowRegistry.h"

namespace kv::ui {

// One line per subsystem: each registers the menu items whose windows it provides.
void registerAllWindows(WindowRegistry& registry)
{
    registerClassWindows(registry);
    registerMasterDataWindows(registry);
    registerAdminWindows(registry);
}

} // namespace kv::ui
