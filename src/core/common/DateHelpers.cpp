/*
 * Checks date text against the yyyy-mm-dd form and finds the last day of a month, both through
 * QDate.
 */
#include "common/DateHelpers.h"

#include <QRegularExpression>

namespace kv {

bool IsDateText(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    // The pattern alone lets "2015-02-30" through; building the QDate refuses a day or month that
    // does not exist.
    return m.hasMatch() && QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid();
}

QDate LastDayOfMonth(const QDate& date)
{
    return QDate(date.year(), date.month(), date.daysInMonth());
}

} // namespace kv
