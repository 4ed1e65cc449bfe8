/*
 * Turns one search-panel entry into a SearchCondition: an empty key gives Kind::All, a date
 * caption gives a whole-day range or BadDate, and any other key gives an exact, indexed or LIKE
 * filter, with the key bound under names that begin with s.
 */
#include "grid/SearchCondition.h"

#include "common/DateHelpers.h"

namespace kv::grid {

SearchCondition searchCondition(const QString& field, const QString& caption, const QString& key, bool exact,
                                const db::Dialect& dialect, const SearchSource& source)
{
    SearchCondition c;
    if (key.isEmpty()) return c;
    if (caption.contains(QStringLiteral("日期"))) {
        if (!IsDateText(key)) {
            c.kind = SearchCondition::Kind::BadDate;
            return c;
        }
        // From the bare date, so that a value kept without a time is found too.
        c.kind = SearchCondition::Kind::Filter;
        // Both bounds are bound as text, the upper one being the key with 23:59:59 appended, so
        // BETWEEN takes the bare date and any time up to the end of that day.
        c.filter = {QStringLiteral("%1 BETWEEN :sDayFrom AND :sDayTo").arg(field),
                    {{QStringLiteral("sDayFrom"), key}, {QStringLiteral("sDayTo"), key + QStringLiteral(" 23:59:59")}}};
        return c;
    }
    c.kind = SearchCondition::Kind::Filter;
    if (exact) {
        c.filter = {QStringLiteral("%1 = :sKey").arg(field), {{QStringLiteral("sKey"), key}}};
    } else if (db::schema::isIndexedColumn(source.table, field)) {
        const db::schema::TextMatch m = db::schema::containsAny(dialect, source.table, {field}, key, QStringLiteral("sKey"), source.rows);
        c.filter = {m.sql, m.params};
    } else {
        c.filter = {QStringLiteral("CAST(%1 AS TEXT) %2 :sKey").arg(field, dialect.ilike()),
                    {{QStringLiteral("sKey"), QLatin1Char('%') + key + QLatin1Char('%')}}};
    }
    return c;
}

} // namespace kv::grid
