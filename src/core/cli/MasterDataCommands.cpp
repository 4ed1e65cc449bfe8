// korvelta-cli goods|partners|employees|warehouses|fees|banks ...: master data through the
// record rules of the program's dialogs.

#include "cli/Command.h"

namespace kv::cli {

QList<Command> masterDataCommands() { return {}; }

} // namespace kv::cli
