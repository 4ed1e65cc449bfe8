/*
 * Retries an insert under successive bill numbers until one is accepted, reading the digits after
 * the last hyphen to step past refused numbers.
 */
#include "bills/FreshNumber.h"

#include "db/DbError.h"

namespace kv::bills {

namespace {

// The running number at the end of a bill number ("SX.20261213-00069" → 69).
qint64 sequenceOf(const QString& number)
{
    return number.section(QLatin1Char('-'), -1).toLongLong();
}

// The number after `number`, keeping its width.
QString numberAfter(const QString& number)
{
    const QString digits = number.section(QLatin1Char('-'), -1);
    // Zero padding keeps the width, so 00069 becomes 00070, while 99 becomes 100.
    const QString next = QString::number(digits.toLongLong() + 1).rightJustified(digits.size(), QLatin1Char('0'));
    return number.left(number.size() - digits.size()) + next;
}

} // namespace

QString insertUnderFreshNumber(const std::function<QString()>& propose, const std::function<bool(const QString& number)>& insert,
                               const std::function<bool()>& giveUp)
{
    QString number;
    for (int attempt = 0;; ++attempt) {
        const QString proposed = propose();
        // If the proposal is not past the refused number, the one after the refused number is
        // forced: refused 00069 and proposed 00069 again gives 00070.
        number = attempt > 0 && sequenceOf(proposed) <= sequenceOf(number) ? numberAfter(number) : proposed;
        if (insert(number)) return number;
        if (giveUp && giveUp()) return {};
        if (attempt + 1 == kFreshNumberAttempts) throw db::DbError(QStringLiteral("取不到空闲的单据编号：%1").arg(number));
    }
}

} // namespace kv::bills
