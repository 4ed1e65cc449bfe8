#pragma once
#include <QString>
#include <QStringList>

namespace kv::cli {

// The words of one line of a batch, as a shell would split it for the simple cases:
// spaces and tabs separate words; inside double quotes spaces belong to the word and
// \" and \\ stand for " and \; inside single quotes everything is taken as it is.
// Quotes may join parts of one word (a"b c"d is one word). Throws CliError (usage)
// for a quote left open.
QStringList splitBatchLine(const QString& line);

} // namespace kv::cli
