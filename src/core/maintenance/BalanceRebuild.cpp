/*
 * Recomputes the balance columns of other tables from the audited bills. kindMoves goes through
 * every balance posting of the posting kinds, keeps those of one scope (line or header) and, when
 * asked, one table. For each target table and column it collects SELECTs that yield a key k and a
 * signed amount v. setFromMoves unions these SELECTs into one UPDATE that sets each target row to
 * the sum of its amounts. rebuildSettledAmounts runs this for the line postings of every table,
 * and rebuildAdvanceBalances runs it for the header postings into ZlCustom.
 */
#include "maintenance/BalanceRebuild.h"

#include "bills/BillKind.h"

#include <QMap>

namespace kv::admin {

namespace {

// The rows one balance column sums: SELECT <key> AS k, <signed amount> AS v ...
struct Moves {
    QStringList selects;
    // Bound values for all of a target's SELECTs, which run in one statement, so their names must
    // differ.
    db::Params params;
};

using Target = std::pair<QString, QString>; // table, column

// Every balance posting of the bill kinds, as SELECTs over the audited bills, by target.
QMap<Target, Moves> kindMoves(const QString& onlyTable, bool lines)
{
    QMap<Target, Moves> out;
    for (const bills::BillKind* k : bills::postingKinds())
        for (const bills::BalancePosting& b : k->balances) {
            const bills::BillKind& kind = *k;
            const bool isLine = b.scope == bills::BalancePosting::Scope::Line;
            // Only postings of the requested scope; an empty onlyTable lets every table through.
            if (isLine != lines || (!onlyTable.isEmpty() && b.table != onlyTable)) continue;
            Moves& m = out[{b.table, b.column}];
            QString where = QStringLiteral("h.IsSH = TRUE");
            if (!kind.rowFilter().isEmpty()) where += QStringLiteral(" AND h.") + kind.rowFilter();
            // A flag left NULL counts as FALSE.
            if (!b.flagColumn.isEmpty())
                where += QStringLiteral(" AND COALESCE(h.%1, FALSE) = %2").arg(b.flagColumn, b.flag ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            if (isLine) {
                // Named by how many values the target already binds: t0, t1 and so on, so two line
                // postings into one column never share a name.
                const QString p = QStringLiteral("t%1").arg(m.params.size());
                m.params.insert(p, b.lineType);
                // Each line joins its header by BillCode and is picked by its line type; a missing
                // amount counts as 0, and the sign is applied to it.
                m.selects << QStringLiteral("SELECT l.%1 AS k, %2 * COALESCE(l.%3, 0) AS v FROM %4 l JOIN %5 h ON h.BillCode = l.BillCode "
                                            "WHERE %6 AND l.%7 = :%8")
                                 .arg(b.keySource).arg(b.sign).arg(b.amount, kind.lineTable, kind.code, where, b.lineTypeColumn, p);
            } else {
                m.selects << QStringLiteral("SELECT h.%1 AS k, %2 * COALESCE(h.%3, 0) AS v FROM %4 h WHERE %5")
                                 .arg(b.keySource).arg(b.sign).arg(b.amount, kind.code, where);
            }
        }
    return out;
}

void setFromMoves(db::Database& db, const Target& target, const QString& keyColumn, const Moves& m)
{
    // Every row of the target table is set: a key with no moves gets 0 rather than NULL, and each
    // sum is rounded to 4 decimals.
    db.exec(QStringLiteral("UPDATE %1 SET %2 = ROUND(COALESCE((SELECT SUM(m.v) FROM (%3) m WHERE m.k = %1.%4), 0), 4)")
                .arg(target.first, target.second, m.selects.join(QStringLiteral(" UNION ALL ")), keyColumn),
            m.params);
}

QString keyColumnOf(const Target& target)
{
    for (const bills::BillKind* kind : bills::postingKinds())
        for (const bills::BalancePosting& b : kind->balances)
            if (b.table == target.first && b.column == target.second) return b.keyColumn;
    return {};
}

} // namespace

void rebuildSettledAmounts(db::Database& db)
{
    const auto moves = kindMoves(QString(), true);
    // Line postings of every table, each keyed by its posting's key column.
    for (auto it = moves.cbegin(); it != moves.cend(); ++it) setFromMoves(db, it.key(), keyColumnOf(it.key()), it.value());
}

void rebuildAdvanceBalances(db::Database& db)
{
    const auto moves = kindMoves(QStringLiteral("ZlCustom"), false);
    // Header postings into ZlCustom, always matched on CusCode.
    for (auto it = moves.cbegin(); it != moves.cend(); ++it) setFromMoves(db, it.key(), QStringLiteral("CusCode"), it.value());
}

} // namespace kv::admin
