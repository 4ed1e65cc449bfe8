#pragma once
#include "db/Database.h"

#include <QString>

namespace kv::admin {

// Failed logins and recovery answers per operator, counted in the account set so that every
// window and command line guessing at one operator shares the count. After kFreeAttempts
// failures in a row each further failure locks the operator out for a time that doubles,
// from 30 seconds up to 15 minutes; a success clears the count.
inline constexpr int kFreeAttempts = 5;

// Seconds the operator is still locked out for; 0 when a try may go ahead.
int lockedSeconds(db::Database& db, const QString& code);
// Counts one failure and sets the lock it earns.
void recordLoginFailure(db::Database& db, const QString& code);
void clearLoginFailures(db::Database& db, const QString& code);

// The refusal while locked out.
QString lockedOutText(int seconds);

} // namespace kv::admin
