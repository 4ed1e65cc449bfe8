#pragma once
#include "common/Currency.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

namespace kv::reports {

// Values inside the engine are null, bool, Currency (every number), QString or QDateTime.

inline QVariant number(Currency c) { return QVariant::fromValue(c); }
bool isNumber(const QVariant& v);
// The number a value stands for: Currency as is, null as 0, a numeric text parsed;
// nullopt for anything else.
std::optional<Currency> toNumber(const QVariant& v);
bool isTrue(const QVariant& v);

// Turns a Delphi-style date format ("yyyy-mm-dd hh:nn:ss", as report authors know it)
// into Qt's ("yyyy-MM-dd hh:mm:ss"); a format that already uses "M" is left alone.
QString qtDateFormat(const QString& format);

// Text of a value for printing. format is a number format ("0.00", "#,##0.00", "0."), a
// date format ("yyyy-MM-dd"), the name of a program format looked up in namedFormats
// ("MoneySet"), or empty for the plain form: numbers without trailing zeros, dates
// "yyyy-MM-dd" (with the time when it is not midnight), booleans 是/否.
QString displayText(const QVariant& v, const QString& format = {}, const QHash<QString, QString>& namedFormats = {});

} // namespace kv::reports
