#pragma once
#include <QString>
#include <optional>

namespace kv {
class Tdm;
}

namespace kv::admin {

// After an operator's login on a server set whose rights the server enforces (pg-provision):
// the data module's connection is replaced by one under the operator's own login role with
// the password just typed, so that the program works with exactly the rights the server
// gives that operator. The shared login of the settings stays only when the operator has
// no login role, or the server refuses it (no password set for it yet, as right after
// provisioning): the reason is then returned and written to the log.
std::optional<QString> connectAsOperator(Tdm& tdm, const QString& code, const QString& password);

} // namespace kv::admin
