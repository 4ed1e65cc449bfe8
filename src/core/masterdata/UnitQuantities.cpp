/*
 * Converts goods quantities between a base-unit number and text written in the goods' larger
 * units, in both directions. MixedQuantities reads every goods' units once at construction, and
 * of() formats one goods' quantity from that cache with mixedQuantity.
 */
#include "masterdata/UnitQuantities.h"

#include <algorithm>

namespace kv::masterdata {

namespace {

QList<StoredUnit> largestFirst(QList<StoredUnit> units)
{
    // The sort is stable so units with equal rates keep the order they were stored in.
    std::stable_sort(units.begin(), units.end(), [](const StoredUnit& a, const StoredUnit& b) { return a.rate > b.rate; });
    return units;
}

} // namespace

QString mixedQuantity(Currency base, const QString& baseUnit, const QList<StoredUnit>& units)
{
    if (units.isEmpty()) return {};
    const bool negative = base < Currency();
    // Works on the raw scaled magnitude and restores the sign at the end, so with 1箱 = 24瓶, -27瓶
    // becomes "-1箱3瓶".
    int64_t rest = negative ? -base.raw() : base.raw();
    QString out;
    for (const StoredUnit& u : largestFirst(units)) {
        // A rate of 1 is the base unit itself, and a rate of 0 or below would make per zero or
        // negative, so all of these are skipped.
        if (u.rate < 2) continue;
        // One unit expressed in raw Currency steps: a rate of 24 gives 24 × kScale.
        const int64_t per = int64_t(u.rate) * Currency::kScale;
        const int64_t n = rest / per;
        if (n == 0) continue;
        out += QString::number(n) + u.name;
        rest -= n * per;
    }
    // The remainder, fractions included, goes to the base unit. It is also used when no larger
    // unit fit: 3瓶 with 4- and 24-bottle units stays "3瓶", and 0 gives "0" plus the base unit.
    if (rest != 0 || out.isEmpty()) out += Currency::fromRaw(rest).toString() + baseUnit;
    return negative ? QStringLiteral("-") + out : out;
}

std::optional<Currency> parseMixedQuantity(const QString& text, const QString& baseUnit, const QList<StoredUnit>& units)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // A plain number is taken directly as base units, so "15" is 15.
    if (auto plain = Currency::parse(t)) return plain;
    bool negative = false;
    qsizetype i = 0;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        i = 1;
    }
    Currency total;
    bool any = false;
    while (i < t.size()) {
        while (i < t.size() && t[i].isSpace()) ++i;
        if (i >= t.size()) break;
        const qsizetype numberStart = i;
        while (i < t.size() && (t[i].isDigit() || t[i] == QLatin1Char('.'))) ++i;
        const auto n = Currency::parse(t.mid(numberStart, i - numberStart));
        if (!n || *n < Currency()) return std::nullopt;
        while (i < t.size() && t[i].isSpace()) ++i;
        const qsizetype nameStart = i;
        while (i < t.size() && !t[i].isDigit() && !t[i].isSpace() && t[i] != QLatin1Char('.')) ++i;
        const QString name = t.mid(nameStart, i - nameStart);
        int rate = 0;
        // An empty name or the base unit's name counts as rate 1, but a stored unit with the same
        // name overrides it.
        if (name.isEmpty() || name == baseUnit.trimmed()) rate = 1;
        for (const StoredUnit& u : units)
            if (u.name == name) rate = u.rate;
        if (rate == 0) return std::nullopt;
        try {
            // Example with 1箱 = 24: "2箱3瓶" gives 2×24 + 3×1 = 51. Overflow becomes nullopt instead
            // of an exception.
            total += *n * int64_t(rate);
        } catch (const CurrencyRangeError&) {
            return std::nullopt;
        }
        any = true;
        // Only the base unit may go without its name, and only at the end.
        if (name.isEmpty() && i < t.size()) return std::nullopt;
    }
    if (!any) return std::nullopt;
    return negative ? -total : total;
}

MixedQuantities::MixedQuantities(db::Database& db, bool enabled)
{
    if (!enabled) return;
    // The query order fixes each goods' unit order (by SH, then UnitName). Only the name and rate
    // of each StoredUnit are filled.
    for (const db::Row& r : db.rows(QStringLiteral("SELECT SpCode, UnitName, UnitRate FROM ZlSpUnit ORDER BY SpCode, SH, UnitName")))
        m_units[r.text(QStringLiteral("SpCode"))] << StoredUnit{r.text(QStringLiteral("UnitName")), r.integer(QStringLiteral("UnitRate")), {}, {}, {}};
}

QString MixedQuantities::of(const QString& spCode, Currency base, const QString& baseUnit) const
{
    const auto it = m_units.constFind(spCode);
    // Goods not in the cache, and every goods when the object was built disabled, give empty text.
    return it == m_units.cend() ? QString() : mixedQuantity(base, baseUnit, *it);
}

} // namespace kv::masterdata
