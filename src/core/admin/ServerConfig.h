#pragma once
#include "admin/Refusal.h"
#include "session/ServerPassword.h"

namespace kv::admin {

// What the window shows on opening: the stored values, "127.0.0.1" for an empty address.
ServerConfig readServerConfig(const app::Settings& settings);

// Before saving: the question to put when the address, port or login changed while the
// password box still holds the password saved for the old server; nullopt when there is
// nothing to ask. Answered No, the caller saves an empty password instead.
std::optional<QString> savedPasswordQuestion(const app::Settings& settings, const ServerConfig& config);

enum class ServerField { None, Address, Port, LoginName, WanUser, WanPassword };
// The checks of "保存(&Y)" for the chosen mode, then the writes (trimmed; the lookup
// password as Base64). Passwords land in the credentials file, never in SysSet.ini.
// A write failure throws std::runtime_error.
Check<ServerField> saveServerConfig(app::Settings& settings, const ServerConfig& config);

} // namespace kv::admin
