#pragma once
#include <QDate>
#include <QString>

namespace kv {

// True when the trimmed text is a real date written yyyy-mm-dd ("2015-03-12"). Dates reach
// SQL as this text, so other spellings ("2015-3-12") are refused rather than compared wrongly.
bool IsDateText(const QString& text);

// The last day of the date's month.
QDate LastDayOfMonth(const QDate& date);

} // namespace kv
