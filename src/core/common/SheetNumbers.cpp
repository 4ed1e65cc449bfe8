#include "common/SheetNumbers.h"

#include "common/SheetDates.h"

#include <QTime>
#include <cmath>

namespace kv {

namespace {

bool isDateFormat(int id, const QString& code)
{
    // A built-in date format has no code of its own; a workbook may give one of those ids
    // a code (LibreOffice numbers its .xls formats from 50), and then the code decides.
    if (code.isEmpty()) return (id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
    // A custom format is a date when it has day, month or year letters outside quotes,
    // brackets and escapes ("[Red]" and "\\d" are not dates).
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char('"')) quoted = !quoted;
        else if (quoted) continue;
        else if (c == QLatin1Char('\\')) ++i;
        else if (c == QLatin1Char('[')) { while (i < code.size() && code[i] != QLatin1Char(']')) ++i; }
        else if (QStringLiteral("dDmMyY").contains(c)) return true;
    }
    return false;
}

} // namespace

NumberLook numberLook(int formatId, const QString& formatCode)
{
    NumberLook look;
    look.date = isDateFormat(formatId, formatCode);
    if (!formatCode.isEmpty() && formatCode.size() <= 30 && formatCode.count(QLatin1Char('0')) == formatCode.size())
        look.zeroWidth = int(formatCode.size());
    return look;
}

QString shownNumber(double v, const NumberLook& look, bool date1904)
{
    if (look.date) {
        if (const auto when = sheetSerialDate(v, date1904)) {
            return when->time() == QTime(0, 0) ? when->date().toString(Qt::ISODate)
                                                : when->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        return {};
    }
    if (look.zeroWidth > 0 && v >= 0 && v < 1e15 && v == std::floor(v))
        return QString::number(qint64(v)).rightJustified(look.zeroWidth, QLatin1Char('0'));
    return {};
}

QString plainNumber(double d)
{
    if (!std::isfinite(d)) return {};
    if (std::fabs(d) < 1e15 && d == std::floor(d)) return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

} // namespace kv
