#pragma once
#include <QString>

namespace kv {

// A dotted IPv4 address as the lookup service answers it: exactly four parts, each a
// decimal number from 0 to 255, the first not 0. Nothing is trimmed, so "1.2.3.4 " or a
// reply ending in a line break is not an address.
bool IsIPAddress(const QString& text);

} // namespace kv
