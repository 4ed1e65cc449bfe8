#pragma once
#include "db/Database.h"

#include <QString>

namespace kv::admin {

// Failed logins and recovery answers per operator, counted in the account set so that every
// window and command line guessing at one operator shares the count. After kFreeAttempts
// failures in a row each further failure locks the operator out for a time that doubles,
// from 30 seconds up to kLongestLockSeconds; a success clears the count.
//
// The time is the database server's on PostgreSQL, so that no computer's clock moves a
// lock that holds for every computer. An SQLite set has only the local clock: a lock that
// would end further away than the longest lock from now was set by a wrong clock and
// holds nothing.
inline constexpr int kFreeAttempts = 5;
inline constexpr int kLongestLockSeconds = 900;

// Seconds the operator is still locked out for; 0 when a try may go ahead.
int lockedSeconds(db::Database& db, const QString& code);
// Counts one failure and sets the lock it earns.
void recordLoginFailure(db::Database& db, const QString& code);
void clearLoginFailures(db::Database& db, const QString& code);

// The refusal while locked out.
QString lockedOutText(int seconds);

} // namespace kv::admin
