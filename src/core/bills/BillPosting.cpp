#include "bills/BillPosting.h"

#include "session/SysLog.h"
#include "bills/BillStore.h"
#include "bills/ByKey.h"
#include "bills/Settlement.h"
#include "db/Retry.h"
#include "bills/MoneyRows.h"
#include "bills/Orders.h"

namespace kv::bills {

namespace {

// sign × the expression, or 0 when the column does not move.
QString signedValue(int sign, const QString& expr)
{
    if (sign == 0 || expr.isEmpty()) return QStringLiteral("0");
    return QStringLiteral("%1 * %2").arg(sign).arg(expr);
}

// The bill's stock moves, one row per line and posting: the warehouse, the goods with its
// texts and sign × the changes of SpCount, SpMoney and SpCosQty (quantities taken to 4
// decimals before they meet money). :sCode is the bill.
QString billMoves(const db::Database& db, const BillKind& kind, int sign)
{
    const QString qty = QStringLiteral("ROUND(CAST(l.%1 AS NUMERIC), 4)").arg(kind.lineQtyColumn);
    const QString money = kind.lineMoneyColumn.isEmpty() ? QString() : QStringLiteral("l.") + kind.lineMoneyColumn;
    QStringList sides;
    for (const StockPosting& p : kind.postings)
        sides << QStringLiteral("SELECT h.%1 AS StockID, l.SpCode, l.SpName, l.SpColor, l.SpKg, l.SpDw, "
                                "%2 AS dCount, %3 AS dMoney, %4 AS dCosQty FROM %5 JOIN %6 ON h.BillCode = l.BillCode "
                                "WHERE l.BillCode = :sCode")
                     .arg(p.warehouseColumn, signedValue(sign * p.count, qty), signedValue(sign * p.money, money),
                          signedValue(sign * p.cosQty, qty), byKey(db, kind.lineTable, QStringLiteral("l")),
                          byKey(db, kind.code, QStringLiteral("h")));
    return sides.join(QStringLiteral(" UNION ALL "));
}

// The stock rows of the checks below are read by goods code through its index, named: with
// statistics taken while the set was nearly empty, SQLite would read all of StockInfo.
QString stockByGoods(const QString& alias)
{
    return QStringLiteral("StockInfo %1 INDEXED BY ix_stockinfo_spcode").arg(alias);
}

// With negative stock forbidden: the first stock row the bill lowers that is now below
// zero. Runs after postStock in the same transaction, when the rows are locked and hold
// every committed posting plus this one. SQLite only. Each stock row is looked up beside
// its move: as a join, SQLite may first read all of StockInfo into a Bloom filter.
std::optional<StockShortage> shortageAfterPosting(db::Database& db, const BillKind& kind, const QString& billCode, int sign)
{
    if (kind.postings.isEmpty()) return std::nullopt;
    const auto row = db.firstRow(
        QStringLiteral("SELECT m.StockID, m.SpCode, c.CKName "
                       "FROM (SELECT StockID, SpCode, SUM(dCount) AS d FROM (%1) x GROUP BY StockID, SpCode) m "
                       "LEFT JOIN ZlCKInfo c ON c.ID = m.StockID "
                       "WHERE m.d < 0 AND (SELECT s.SpCount FROM %2 WHERE s.StockID = m.StockID AND s.SpCode = m.SpCode) < 0 "
                       "ORDER BY m.StockID, m.SpCode LIMIT 1")
            .arg(billMoves(db, kind, sign), stockByGoods(QStringLiteral("s"))),
        {{QStringLiteral("sCode"), billCode}});
    if (!row) return std::nullopt;
    return StockShortage{row->integer(QStringLiteral("StockID")), row->text(QStringLiteral("CKName")), row->text(QStringLiteral("SpCode"))};
}

// A stock row of the bill's goods whose running totals left the range: kept, the next read
// would no longer be exact on SQLite. Runs after postStock in the same transaction. SQLite
// only.
bool stockOutOfRange(db::Database& db, const BillKind& kind, const QString& billCode)
{
    if (kind.postings.isEmpty()) return false;
    const QString limit = Currency::max().toSqlText();
    return db.exists(QStringLiteral("SELECT 1 FROM %3 WHERE SpCode IN (SELECT SpCode FROM %1 WHERE BillCode = :sCode) "
                                    "AND (ABS(SpCount) > %2 OR ABS(SpMoney) > %2 OR ABS(SpCosQty) > %2) LIMIT 1")
                         .arg(byKey(db, kind.lineTable), limit, stockByGoods(QStringLiteral("s"))),
                     {{QStringLiteral("sCode"), billCode}});
}

// Adds a grouped move per warehouse and goods to StockInfo: a missing row is created from 0,
// the goods' texts are rewritten from the lines.
const QString kStockUpsert = QStringLiteral(
    "ON CONFLICT (StockID, SpCode) DO UPDATE SET "
    "SpName = excluded.SpName, SpColor = excluded.SpColor, SpKg = excluded.SpKg, SpDW = excluded.SpDW, "
    "SpCount = ROUND(COALESCE(StockInfo.SpCount, 0) + excluded.SpCount, 4), "
    "SpMoney = ROUND(COALESCE(StockInfo.SpMoney, 0) + excluded.SpMoney, 4), "
    "SpCosQty = ROUND(COALESCE(StockInfo.SpCosQty, 0) + excluded.SpCosQty, 4)");

// What posting left behind that the rules refuse.
struct PostingCheck {
    std::optional<StockShortage> shortage; // only looked for with negative stock forbidden
    bool outOfRange = false;
};

// On a server the posting and both checks are one statement: the upsert returns the rows it
// wrote, the checks read them beside the bill's moves, and the bill's goods in warehouses
// it does not touch are read as they stand. Those are looked up by an array of the goods
// codes, which the server always reads through the goods index: as a join, statistics
// taken while the set was nearly empty made it read all of StockInfo.
PostingCheck postAndCheckOnServer(db::Database& db, const BillKind& kind, const QString& billCode, int sign)
{
    const QString limit = Currency::max().toSqlText();
    const QString wide = QStringLiteral("(ABS(%1.SpCount) > %2 OR ABS(%1.SpMoney) > %2 OR ABS(%1.SpCosQty) > %2)");
    const QList<db::Row> rows = db.rows(
        QStringLiteral(
            "WITH mv AS (SELECT StockID, SpCode, MAX(SpName) AS SpName, MAX(SpColor) AS SpColor, MAX(SpKg) AS SpKg, "
            "MAX(SpDw) AS SpDw, ROUND(SUM(dCount), 4) AS dCount, ROUND(SUM(dMoney), 4) AS dMoney, "
            "ROUND(SUM(dCosQty), 4) AS dCosQty FROM (%1) x GROUP BY StockID, SpCode), "
            "up AS (INSERT INTO StockInfo (StockID, SpCode, SpName, SpColor, SpKg, SpDW, SpCount, SpMoney, SpCosQty) "
            "SELECT StockID, SpCode, SpName, SpColor, SpKg, SpDw, dCount, dMoney, dCosQty FROM mv ORDER BY StockID, SpCode %2 "
            "RETURNING StockID, SpCode, SpCount, SpMoney, SpCosQty) "
            "SELECT up.StockID, up.SpCode, c.CKName, (mv.dCount < 0 AND up.SpCount < 0) AS bShort, %3 AS bWide "
            "FROM up JOIN mv ON mv.StockID = up.StockID AND mv.SpCode = up.SpCode LEFT JOIN ZlCKInfo c ON c.ID = up.StockID "
            "UNION ALL SELECT s.StockID, s.SpCode, NULL, FALSE, TRUE FROM StockInfo s "
            "WHERE s.SpCode = ANY (ARRAY(SELECT SpCode FROM %4 WHERE BillCode = :sCode)) AND %5 "
            "AND NOT EXISTS (SELECT 1 FROM mv WHERE mv.StockID = s.StockID AND mv.SpCode = s.SpCode) "
            "ORDER BY 1, 2")
            .arg(billMoves(db, kind, sign), kStockUpsert, wide.arg(QStringLiteral("up"), limit), kind.lineTable,
                 wide.arg(QStringLiteral("s"), limit)),
        {{QStringLiteral("sCode"), billCode}});
    PostingCheck c;
    for (const db::Row& r : rows) {
        if (!c.shortage && r.boolean(QStringLiteral("bShort")))
            c.shortage = StockShortage{r.integer(QStringLiteral("StockID")), r.text(QStringLiteral("CKName")), r.text(QStringLiteral("SpCode"))};
        c.outOfRange = c.outOfRange || r.boolean(QStringLiteral("bWide"));
    }
    return c;
}

// Posts or takes back the bill's stock; the outcome that refuses what it left (a shortage
// where the rules forbid one before a total out of range), or nullopt.
std::optional<Outcome> postStockWithin(db::Database& db, const BillKind& kind, const QString& billCode, int sign,
                                       const PostingRules& rules)
{
    if (kind.postings.isEmpty()) return std::nullopt;
    PostingCheck c;
    if (db.isSqlite()) {
        postStock(db, kind, billCode, sign);
        if (rules.forbidNegativeStock) c.shortage = shortageAfterPosting(db, kind, billCode, sign);
        if (!c.shortage) c.outOfRange = stockOutOfRange(db, kind, billCode);
    } else {
        c = postAndCheckOnServer(db, kind, billCode, sign);
        if (!rules.forbidNegativeStock) c.shortage.reset();
    }
    if (c.shortage) {
        if (rules.shortage) *rules.shortage = *c.shortage;
        return Outcome::NegativeStock;
    }
    if (c.outOfRange) return Outcome::OutOfRange;
    return std::nullopt;
}

} // namespace

void postStock(db::Database& db, const BillKind& kind, const QString& billCode, int sign)
{
    if (kind.postings.isEmpty()) return;
    // One statement for the whole bill: the lines of one goods and warehouse are added up
    // first (a row may change only once per statement), and rows are locked in key order,
    // so clients posting bills over the same goods wait for each other but never deadlock.
    db.exec(QStringLiteral(
                "INSERT INTO StockInfo (StockID, SpCode, SpName, SpColor, SpKg, SpDW, SpCount, SpMoney, SpCosQty) "
                "SELECT StockID, SpCode, MAX(SpName), MAX(SpColor), MAX(SpKg), MAX(SpDw), "
                "ROUND(SUM(dCount), 4), ROUND(SUM(dMoney), 4), ROUND(SUM(dCosQty), 4) FROM (%1) x "
                "GROUP BY StockID, SpCode ORDER BY StockID, SpCode %2")
                .arg(billMoves(db, kind, sign), kStockUpsert),
            {{QStringLiteral("sCode"), billCode}});
}

namespace {

// The audit mark turned by this client's statement: `audited` set where the bill had the
// other mark. For a kind made from orders the same statement tells whether the bill has
// lines made from orders, so that a bill without any reads no deliveries.
struct MarkTurned {
    bool turned = false;
    bool linked = false;
};

MarkTurned turnMark(db::Database& db, const BillKind& kind, const QString& code, const QString& auditor, bool audited)
{
    const QString sql = QStringLiteral("UPDATE %1 SET IsSH=%2, SHMan=:sMan WHERE BillCode=:sCode AND IsSH=%3")
                            .arg(kind.code, audited ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                                 audited ? QStringLiteral("FALSE") : QStringLiteral("TRUE"));
    const db::Params p{{QStringLiteral("sMan"), auditor}, {QStringLiteral("sCode"), code}};
    if (kind.orderKind.isEmpty()) return {db.exec(sql, p) == 1, false};
    const std::optional<qint64> linked =
        db.firstNumber(sql + QStringLiteral(" RETURNING CASE WHEN %1 THEN 1 ELSE 0 END").arg(linkedToOrdersSql()), p);
    return {linked.has_value(), linked.value_or(0) != 0};
}

Outcome auditBillOnce(db::Database& db, const BillKind& kind, const QString& billCode, const QString& auditor, const PostingRules& rules)
{
    const QString code = billCode.trimmed();
    db::Transaction t(db);
    // Only the client whose statement turns the mark posts the bill.
    const MarkTurned mark = turnMark(db, kind, code, auditor, true);
    if (!mark.turned) return auditState(db, kind, code);
    if (const auto refused = postStockWithin(db, kind, code, +1, rules)) return *refused;
    if (auto why = postBalances(db, kind, code, +1)) {
        if (rules.refusal) *rules.refusal = *why;
        return Outcome::BalanceRefused;
    }
    if (auto why = mark.linked ? postDeliveries(db, kind, code, +1, rules.allowOverDelivery) : std::nullopt) {
        if (rules.refusal) *rules.refusal = *why;
        return Outcome::BalanceRefused;
    }
    admin::writeSysLog(db, auditor, QStringLiteral("审核%1 %2").arg(kind.name, code));
    t.commit();
    return Outcome::Done;
}

Outcome cancelAuditOnce(db::Database& db, const BillKind& kind, const QString& billCode, const QString& auditor, const PostingRules& rules)
{
    const QString code = billCode.trimmed();
    db::Transaction t(db);
    const MarkTurned mark = turnMark(db, kind, code, auditor, false);
    if (!mark.turned) {
        const Outcome o = auditState(db, kind, code);
        return o == Outcome::Audited ? Outcome::NotAudited : o;
    }
    if (isSettled(db, kind, code)) return Outcome::Settled;
    if (const auto refused = postStockWithin(db, kind, code, -1, rules)) return *refused;
    if (auto why = postBalances(db, kind, code, -1)) {
        if (rules.refusal) *rules.refusal = *why;
        return Outcome::BalanceRefused;
    }
    if (auto why = mark.linked ? postDeliveries(db, kind, code, -1, true) : std::nullopt) {
        if (rules.refusal) *rules.refusal = *why;
        return Outcome::BalanceRefused;
    }
    admin::writeSysLog(db, auditor, QStringLiteral("去审%1 %2").arg(kind.name, code));
    t.commit();
    return Outcome::Done;
}

} // namespace

Outcome auditBill(db::Database& db, const BillKind& kind, const QString& billCode, const QString& auditor, const PostingRules& rules)
{
    return db::retryOnConflict(db, [&] { return auditBillOnce(db, kind, billCode, auditor, rules); });
}

Outcome cancelAudit(db::Database& db, const BillKind& kind, const QString& billCode, const QString& auditor, const PostingRules& rules)
{
    return db::retryOnConflict(db, [&] { return cancelAuditOnce(db, kind, billCode, auditor, rules); });
}

bool isSettled(db::Database& db, const BillKind& kind, const QString& billCode)
{
    // An order stays audited while a bill line names it.
    if (kind.order) return isReferencedOrder(db, billCode);
    if (kind.settleLineTable.isEmpty()) return false;
    return db.exists(QStringLiteral("SELECT BusBillCode FROM %1 WHERE BusBillCode=:sCode LIMIT 1").arg(kind.settleLineTable),
                     {{QStringLiteral("sCode"), billCode.trimmed()}});
}

std::optional<BalanceRefusal> postBalances(db::Database& db, const BillKind& kind, const QString& billCode, int sign)
{
    using Reason = BalanceRefusal::Reason;
    // Goods bills move no balance: nothing to read.
    if (kind.balances.isEmpty()) return std::nullopt;
    // The documents the lines name, by type, read once: the checks run only for those.
    bool settles = false;
    for (const BalancePosting& b : kind.balances) settles = settles || b.scope == BalancePosting::Scope::Line;
    const QHash<QString, int> counts = settles ? settledDocumentCounts(db, kind, billCode) : QHash<QString, int>{};
    lockBalanceRows(db, kind, billCode, counts);
    // The stored header says which balances its flags send the money to.
    const std::optional<db::Row> header = db.firstRow(QStringLiteral("SELECT * FROM %1 WHERE BillCode = :sCode").arg(kind.code),
                                                      {{QStringLiteral("sCode"), billCode}});
    if (!header) return BalanceRefusal{};
    for (const BalancePosting& b : kind.balances) {
        const QString delta = QString::number(sign * b.sign);
        db::Params p{{QStringLiteral("sCode"), billCode}};
        if (b.scope == BalancePosting::Scope::Header) {
            // The header names the row (the bank account, the partner) and carries the amount.
            if (!b.flagColumn.isEmpty() && db::toBool(header->value(b.flagColumn)) != b.flag) continue; // the money goes elsewhere
            const QString next = QStringLiteral("ROUND(COALESCE(%1, 0) + %2 * (SELECT COALESCE(h.%3, 0) FROM %4 h WHERE h.BillCode = :sCode), 4)")
                                     .arg(b.column, delta, b.amount, kind.code);
            // One incrementing statement that must find its row; a floored balance keeps it
            // only when it stays at zero or above.
            QString update = QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = (SELECT h.%5 FROM %6 h WHERE h.BillCode = :sCode)")
                                 .arg(b.table, b.column, next, b.keyColumn, b.keySource, kind.code);
            if (b.floorZero) update += QStringLiteral(" AND ") + next + QStringLiteral(" >= 0");
            const QVariant target = header->value(b.keySource);
            const QString key = target.toString().trimmed();
            if (db.exec(update, p) == 1) {
                if (!money::balanceOutOfRange(db, b.table, b.column, b.keyColumn, target)) continue;
                return BalanceRefusal{Reason::OutOfRange, key, b.table};
            }
            const bool rowExists = !key.isEmpty() && db.exists(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = :sKey").arg(b.keyColumn, b.table),
                                                               {{QStringLiteral("sKey"), target}});
            if (rowExists && b.floorZero) return BalanceRefusal{Reason::AdvanceShort, key};
            return BalanceRefusal{b.table == QLatin1String("ZlBank") ? Reason::NoAccount : Reason::NoPartner, key};
        } else {
            // Each document the lines of this type name moves by the sum of its lines.
            p.insert(QStringLiteral("sType"), b.lineType);
            const int expected = counts.value(b.lineType);
            if (expected == 0) continue;
            const QString lines = QStringLiteral("SELECT l.%1 FROM %2 l WHERE l.BillCode = :sCode AND l.%3 = :sType")
                                      .arg(b.keySource, kind.lineTable, b.lineTypeColumn);
            QString where = QStringLiteral("%1 IN (%2)").arg(b.keyColumn, lines);
            if (!b.keyFilter.isEmpty()) where += QStringLiteral(" AND ") + b.keyFilter;
            const QString move = QStringLiteral("%2 = ROUND(COALESCE(%2, 0) + %3 * (SELECT COALESCE(SUM(l.%4), 0) FROM %5 l "
                                                "WHERE l.BillCode = :sCode AND l.%6 = :sType AND l.%7 = %1.%8), 4) WHERE %9")
                                     .arg(b.table, b.column, delta, b.amount, kind.lineTable, b.lineTypeColumn, b.keySource, b.keyColumn, where);
            const int moved = db.exec(QStringLiteral("UPDATE %1 SET %2").arg(byKey(db, b.table), move), p);
            if (moved != expected) {
                auto why = settlementProblem(db, kind, billCode, false, &counts);
                return why ? *why : BalanceRefusal{Reason::NoDocument, {}};
            }
        }
    }
    // The settled documents, after the move: each the bill's partner's, audited, and
    // settled within 0 .. its amount due.
    if (!settles) return std::nullopt;
    return settlementProblem(db, kind, billCode, true, &counts);
}

} // namespace kv::bills
