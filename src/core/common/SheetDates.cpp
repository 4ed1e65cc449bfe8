/*
 * Turns spreadsheet date cells into QDateTime. parseSheetDate trims the text and sends anything
 * that reads as a number to sheetSerialDate, which picks the base day of the workbook's system.
 * Other text is matched against written year-month-day forms.
 */
#include "common/SheetDates.h"

#include <QRegularExpression>
#include <cmath>

namespace kv {

std::optional<QDateTime> sheetSerialDate(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465.0) return std::nullopt;
    qint64 day = qint64(std::floor(serial));
    QDate base;
    if (date1904) {
        base = QDate(1904, 1, 1);
    } else {
        if (day == 60 || day < 1) return std::nullopt;
        // Serials up to 59 count from 1899-12-31 and later ones from 1899-12-30, which skips the
        // phantom day: 1 → 1900-01-01, 59 → 1900-02-28, 61 → 1900-03-01.
        base = day < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    }
    // Whole seconds, rounded, as spreadsheets show them.
    qint64 seconds = qint64(std::llround((serial - double(day)) * 86400.0));
    // A fraction that rounds to a full day moves to 00:00 of the next day: 0.999999 * 86400 rounds
    // to 86400, so it becomes day + 1 with 0 seconds.
    if (seconds >= 86400) {
        ++day;
        seconds -= 86400;
    }
    const QDate date = base.addDays(day);
    // The serial bound is the same in both systems, so 1904 serials near it, or the carry above,
    // can land past 9999. Such dates are refused here.
    if (!date.isValid() || date.year() > 9999) return std::nullopt;
    return QDateTime(date, QTime(0, 0).addSecs(int(seconds)));
}

std::optional<QDateTime> parseSheetDate(const QString& text, bool date1904)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool isNumber = false;
    const double serial = t.toDouble(&isNumber);
    if (isNumber) return sheetSerialDate(serial, date1904);
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{4})\s*[-/.年]\s*(\d{1,2})\s*[-/.月]\s*(\d{1,2})\s*日?(?:[ T]+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch()) return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    QTime time(0, 0);
    // Group 4 is unmatched when no time follows, and a missing seconds group counts as 0.
    if (m.hasCaptured(4) && !m.captured(4).isEmpty())
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
    if (!d.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(d, time);
}

} // namespace kv
