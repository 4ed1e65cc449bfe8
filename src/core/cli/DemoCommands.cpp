/*
 * Registers no demo commands; the list is empty.
 */
#include "cli/Command.h"

namespace kv::cli {

QList<Command> demoCommands() { return {}; }

} // namespace kv::cli
