/*
 * Checks and holds the documents that a settling bill's lines pay off. A balance posting settles
 * when it is line-scoped with a due expression, and each such posting covers the one document type
 * named in its lineType. settledDocumentCounts counts the distinct documents per type.
 * holdSettledDocuments uses those counts to reject unknown types, lock the document rows, then
 * write each audited document of the bill's partner. When fewer rows are written than counted,
 * settlementProblem names the first offending line. settledLinesSql builds the query that shows
 * each line beside its document's amounts.
 */
#include "bills/Settlement.h"

#include "bills/ByKey.h"

#include <algorithm>

namespace kv::bills {

namespace {

using Reason = BalanceRefusal::Reason;

bool settles(const BalancePosting& b) { return b.scope == BalancePosting::Scope::Line && !b.dueExpr.isEmpty(); }

QString docJoin(const BalancePosting& b)
{
    // The key filter is appended as a raw condition, so two postings that share a document table
    // see only their own rows.
    QString on = QStringLiteral("d.%1 = l.%2").arg(b.keyColumn, b.keySource);
    if (!b.keyFilter.isEmpty()) on += QStringLiteral(" AND d.") + b.keyFilter;
    return on;
}

std::optional<BalanceRefusal> unknownType(db::Database& db, const BillKind& kind, const QString& code)
{
    // Each settled type is bound as :t0, :t1, and so on. A line whose type is null or none of them
    // is returned by line order, named by its BusBillCode.
    QStringList marks;
    db::Params p{{QStringLiteral("sCode"), code}};
    QString typeColumn;
    for (const BalancePosting& b : kind.balances) {
        if (!settles(b)) continue;
        const QString name = QStringLiteral("t%1").arg(marks.size());
        marks << QLatin1Char(':') + name;
        p.insert(name, b.lineType);
        typeColumn = b.lineTypeColumn;
    }
    // A kind with no settling posting never reports an unknown type.
    if (marks.isEmpty()) return std::nullopt;
    auto r = db.firstRow(QStringLiteral("SELECT BusBillCode FROM %1 WHERE BillCode = :sCode AND "
                                        "(%2 IS NULL OR %2 NOT IN (%3)) ORDER BY SH LIMIT 1")
                             .arg(kind.lineTable, typeColumn, marks.join(QLatin1Char(','))),
                         p);
    if (!r) return std::nullopt;
    return BalanceRefusal{Reason::UnknownType, r->text(QStringLiteral("BusBillCode"))};
}

// Some line names a type the kind does not settle.
bool anyUnknown(const BillKind& kind, const QHash<QString, int>& counts)
{
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        bool known = false;
        for (const BalancePosting& b : kind.balances) known = known || (settles(b) && b.lineType == it.key());
        if (!known) return true;
    }
    return false;
}

} // namespace

QString settledLinesSql(const BillKind& kind)
{
    QStringList parts;
    QString typeColumn;
    for (const BalancePosting& b : kind.balances) {
        if (!settles(b)) continue;
        typeColumn = b.lineTypeColumn;
        // For a negative sign every money column is negated, so a document of 100 with 30 settled
        // shows BillMoney -100 and NoPay -70.
        const QString neg = b.sign < 0 ? QStringLiteral("0 - ") : QString();
        const QString settled = QStringLiteral("COALESCE(d.GetedMoney, 0)");
        // The type text is the kind's own constant, never a person's input.
        parts << QStringLiteral("SELECT l.SH AS DocSH, %1d.BillMoney AS BillMoney, %1(d.BillMoney - (%2)) AS NotGetMoney, %1(%2) AS YMoney, "
                                "%1%3 AS GetedMoney, %1((%2) - %3) AS NoPay FROM %4 l JOIN %5 d ON %6 "
                                "WHERE l.BillCode = :sCode AND l.%7 = '%8'")
                     .arg(neg, b.dueExpr, settled, kind.lineTable, b.table, docJoin(b), b.lineTypeColumn, b.lineType);
    }
    // The LEFT JOIN keeps lines whose document was not found or whose type is not settled, with
    // null money columns.
    return QStringLiteral("SELECT l.SH, l.BusBillCode, l.%1, k.BillMoney, k.NotGetMoney, k.YMoney, k.GetedMoney, k.NoPay, l.ThisGet, l.GetNote "
                          "FROM %2 l LEFT JOIN (%3) k ON k.DocSH = l.SH WHERE l.BillCode = :sCode ORDER BY l.SH")
        .arg(typeColumn, kind.lineTable, parts.join(QStringLiteral(" UNION ALL ")));
}

QHash<QString, int> settledDocumentCounts(db::Database& db, const BillKind& kind, const QString& billCode)
{
    QHash<QString, int> out;
    QString keySource, typeColumn;
    for (const BalancePosting& b : kind.balances)
        if (settles(b)) {
            keySource = b.keySource;
            typeColumn = b.lineTypeColumn;
        }
    // No settling posting gives an empty hash.
    if (typeColumn.isEmpty()) return out;
    // Distinct documents per type: lines naming documents A, A and B of type X give X → 2, which
    // is the number of rows the later UPDATE can touch.
    for (const db::Row& r : db.rows(QStringLiteral("SELECT COALESCE(%1, '') AS T, COUNT(DISTINCT %2) AS N FROM %3 WHERE BillCode = :sCode GROUP BY %1")
                                        .arg(typeColumn, keySource, kind.lineTable),
                                    {{QStringLiteral("sCode"), billCode}}))
        out.insert(r.text(QStringLiteral("T")), r.integer(QStringLiteral("N")));
    return out;
}

std::optional<BalanceRefusal> settlementProblem(db::Database& db, const BillKind& kind, const QString& billCode,
                                                bool checkAmounts, const QHash<QString, int>* counts)
{
    // Without counts the SQL check always runs; with counts it runs only when the hash shows a
    // type no posting settles.
    if (!counts || anyUnknown(kind, *counts))
        if (auto u = unknownType(db, kind, billCode)) return u;
    std::optional<std::pair<int, BalanceRefusal>> first;
    for (const BalancePosting& b : kind.balances) {
        // With counts, types that no line uses are skipped without a query.
        if (!settles(b) || (counts && !counts->contains(b.lineType))) continue;
        // One statement per document type finds the first offending line and says why.
        const QString over = checkAmounts ? QStringLiteral(" OR ROUND(d.%1, 4) < 0 OR ROUND(d.%1 - (%2), 4) > 0")
                                                .arg(b.column, b.dueExpr)
                                          : QString();
        auto r = db.firstRow(
            QStringLiteral("SELECT l.SH, l.%1 AS Doc, d.%2 AS Found, d.%3 AS Audited, d.%4 AS Owner, h.%5 AS Partner "
                           "FROM %6 JOIN %7 ON h.BillCode = l.BillCode LEFT JOIN %8 ON %9 "
                           "WHERE l.BillCode = :sCode AND l.%10 = :sType AND "
                           "(d.%2 IS NULL OR d.%3 IS NULL OR d.%3 = FALSE OR d.%4 IS NULL OR d.%4 <> h.%5%11) "
                           "ORDER BY l.SH LIMIT 1")
                .arg(b.keySource, b.keyColumn, b.auditColumn, b.ownerColumn, kind.partnerColumn,
                     byKey(db, kind.lineTable, QStringLiteral("l")), byKey(db, kind.code, QStringLiteral("h")),
                     byKey(db, b.table, QStringLiteral("d")), docJoin(b))
                .arg(b.lineTypeColumn, over),
            {{QStringLiteral("sCode"), billCode}, {QStringLiteral("sType"), b.lineType}});
        if (!r) continue;
        BalanceRefusal why{Reason::OverSettled, r->text(QStringLiteral("Doc"))};
        // Reasons are tried in order: missing document, then not audited, then another partner. A
        // line that passes all three was caught by the amount test and stays OverSettled.
        if (r->value(QStringLiteral("Found")).isNull()) why.reason = Reason::NoDocument;
        else if (!r->boolean(QStringLiteral("Audited"))) why.reason = Reason::NotAudited;
        else if (r->text(QStringLiteral("Owner")) != r->text(QStringLiteral("Partner"))) why.reason = Reason::OtherPartner;
        const int sh = r->integer(QStringLiteral("SH"));
        if (!first || sh < first->first) first = std::pair{sh, why};
    }
    if (first) return first->second;
    return std::nullopt;
}

void lockBalanceRows(db::Database& db, const BillKind& kind, const QString& billCode, const QHash<QString, int>& counts, bool accounts)
{
    // SQLite has no SELECT … FOR UPDATE, so no rows are locked there.
    if (db.isSqlite()) return;
    QList<const BalancePosting*> documents;
    for (const BalancePosting& b : kind.balances)
        if (settles(b) && counts.value(b.lineType) > 0) documents << &b;
    // Tables are locked in (table, key filter) order and rows in key order, so concurrent savers
    // take locks in the same sequence.
    std::sort(documents.begin(), documents.end(), [](const BalancePosting* a, const BalancePosting* b) {
        return std::pair(a->table, a->keyFilter) < std::pair(b->table, b->keyFilter);
    });
    for (const BalancePosting* b : documents) {
        QString where = QStringLiteral("%1 IN (SELECT l.%2 FROM %3 l WHERE l.BillCode = :sCode AND l.%4 = :sType)")
                            .arg(b->keyColumn, b->keySource, kind.lineTable, b->lineTypeColumn);
        if (!b->keyFilter.isEmpty()) where += QStringLiteral(" AND ") + b->keyFilter;
        db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1 FOR UPDATE").arg(b->keyColumn, b->table, where),
                {{QStringLiteral("sCode"), billCode}, {QStringLiteral("sType"), b->lineType}});
    }
    // holdSettledDocuments passes false, so its call locks only documents, never the header-scoped
    // account rows.
    if (!accounts) return;
    for (const BalancePosting& b : kind.balances) {
        if (b.scope != BalancePosting::Scope::Header) continue;
        QString header = QStringLiteral("h.BillCode = :sCode");
        // When the header's flag does not match, the subquery yields nothing and no account row is
        // locked.
        if (!b.flagColumn.isEmpty())
            header += QStringLiteral(" AND COALESCE(h.%1, FALSE) = %2").arg(b.flagColumn, b.flag ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = (SELECT h.%3 FROM %4 h WHERE %5) FOR UPDATE")
                    .arg(b.keyColumn, b.table, b.keySource, kind.code, header),
                {{QStringLiteral("sCode"), billCode}});
    }
}

std::optional<BalanceRefusal> holdSettledDocuments(db::Database& db, const BillKind& kind, const QString& billCode)
{
    const QHash<QString, int> counts = settledDocumentCounts(db, kind, billCode);
    if (anyUnknown(kind, counts))
        if (auto u = unknownType(db, kind, billCode)) return u;
    lockBalanceRows(db, kind, billCode, counts, false);
    bool short_ = false;
    for (const BalancePosting& b : kind.balances) {
        if (!settles(b)) continue;
        const int expected = counts.value(b.lineType);
        // Types that no line of the bill uses are skipped.
        if (expected == 0) continue;
        const db::Params p{{QStringLiteral("sCode"), billCode}, {QStringLiteral("sType"), b.lineType}};
        const QString lines = QStringLiteral("SELECT l.%1 FROM %2 l WHERE l.BillCode = :sCode AND l.%3 = :sType")
                                  .arg(b.keySource, kind.lineTable, b.lineTypeColumn);
        // Rows are taken in key order, so savers over the same documents never deadlock.
        QString where = QStringLiteral("%1 IN (%2) AND %3 = TRUE AND %4 = (SELECT h.%5 FROM %6 h WHERE h.BillCode = :sCode)")
                            .arg(b.keyColumn, lines, b.auditColumn, b.ownerColumn, kind.partnerColumn, kind.code);
        if (!b.keyFilter.isEmpty()) where += QStringLiteral(" AND ") + b.keyFilter;
        // The write holds every matching document until the transaction ends. It can match only
        // audited documents owned by the bill's partner.
        const int held = db.exec(QStringLiteral("UPDATE %1 SET %2 = TRUE WHERE %3").arg(byKey(db, b.table), b.auditColumn, where), p);
        // Counted 3 documents of type X but 2 rows written marks the hold short.
        short_ = short_ || held != expected;
    }
    if (!short_) return std::nullopt;
    // Runs without the amount test, and reuses counts so only types in use are queried.
    if (auto why = settlementProblem(db, kind, billCode, false, &counts)) return why;
    // Every document passed the check after all: a concurrent change in between.
    return BalanceRefusal{Reason::NotAudited, {}};
}

} // namespace kv::bills
