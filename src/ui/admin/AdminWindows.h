#pragma once

namespace kv::ui {

class WindowRegistry;

// The operators window, the lock, the password and question dialogs and the server
// window, under their main-menu items.
void registerAdminWindows(WindowRegistry& registry);

} // namespace kv::ui
