#pragma once

namespace kv::ui {

class WindowRegistry;

// The administration menu's windows and commands: settings, backup, restore, compaction,
// the SQL tool, the log, initialisation, and the help menu's feedback, about box and start tip.
void registerMaintenanceCommands(WindowRegistry& registry);

} // namespace kv::ui
