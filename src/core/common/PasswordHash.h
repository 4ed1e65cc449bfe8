#pragma once
#include <QString>

namespace kv {

// Operator passwords and recovery answers are kept only as Argon2id hashes
// (libsodium's crypto_pwhash_str, interactive limits). The stored text is
// self-describing ("$argon2id$v=19$m=...") and at most 127 characters long.
QString hashPassword(const QString& plain);

// True when plain is the password the hash was made from. A malformed or empty hash
// (no password set) never matches.
bool verifyPassword(const QString& hash, const QString& plain);

// The leading part of a hash that says how it was made: algorithm, limits and salt
// ("$argon2id$v=19$m=...,t=...,p=...$<salt>"). Not secret: with it a password typed
// elsewhere is hashed so that only the two hashes are compared (hashWithSettings).
QString hashSettings(const QString& hash);
// The hash of plain made with those settings: the stored hash itself exactly when plain is
// its password. Empty when the settings are not those of a hash this program makes.
QString hashWithSettings(const QString& settings, const QString& plain);

// Longest text hashPassword returns; the columns holding hashes are at least this wide.
constexpr int kPasswordHashMaxChars = 128;

} // namespace kv
