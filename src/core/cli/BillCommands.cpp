// korvelta-cli bill ...: trade bills through the program's own bill rules.

#include "cli/BillKindInfo.h"
#include "cli/CliError.h"
#include "cli/Command.h"

namespace kv::cli {

QCommandLineOption billKindOption();

const BillKindInfo& kindOfBill(CommandContext& c, const QString& billCode)
{
    if (c.isSet(billKindOption().names().first())) return billKindInfo(c.value(billKindOption().names().first()));
    throw CliError(QStringLiteral("请用 --kind 指定单据 %1 的类型").arg(billCode), CliError::Usage);
}

QList<Command> billCommands() { return {}; }

} // namespace kv::cli
