#pragma once
#include "db/Database.h"

#include <QString>
#include <optional>

namespace kv::admin {

// The two secrets an operator row keeps as hashes.
enum class Secret { Password, Answer };

// Whether typed is the operator's stored password or recovery answer (the code ignoring
// case). On a server set provisioned with its own rights the hashes are the owner's alone:
// the server hands out the settings of the stored hash, the typed text is hashed here
// with them, and the server compares the two hashes.
bool storedSecretMatches(db::Database& db, const QString& code, Secret which, const QString& typed);

// The typed secret as such a server compares it: hashed with the stored hash's settings,
// or empty for an operator whose stored secret is empty and an empty text typed. nullopt
// when it cannot match (no such operator, a non-empty text for an empty secret).
std::optional<QString> serverProofOf(db::Database& db, const QString& code, Secret which, const QString& typed);

// The set's hashes are kept from every login but the owner's (the server compares them).
bool serverKeepsSecrets(db::Database& db);

} // namespace kv::admin
