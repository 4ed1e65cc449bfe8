#pragma once
#include <QString>

#include <functional>

namespace kv::bills {

// Every number a new row is offered before giving up: each attempt moves at least one
// number on, so this bounds the numbers other clients take between one client's reading
// of the next number and its insert; past it something else is wrong.
constexpr int kFreshNumberAttempts = 1000;

// Stores a new row under a fresh number ("JH.20150312-00007"), taking the next one when
// another client stored the number first. `propose` gives the number to try now;
// `insert` stores the row under a number and tells whether it did (false: the number
// was taken meanwhile, nothing stored). A number just refused is not tried again, even
// while the row holding it is not yet visible to `propose`: each attempt moves on.
// `giveUp`, when set, is asked after each refusal: true ends the attempts without a
// number (another key of the row was taken meanwhile).
// Returns the number stored under, or an empty text when `giveUp` ended it; throws
// db::DbError after kFreshNumberAttempts refusals.
QString insertUnderFreshNumber(const std::function<QString()>& propose, const std::function<bool(const QString& number)>& insert,
                               const std::function<bool()>& giveUp = {});

} // namespace kv::bills
