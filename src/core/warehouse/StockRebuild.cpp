#include "warehouse/StockRebuild.h"

#include "session/SysLog.h"
#include "bills/BillKind.h"

namespace kv::warehouse {

namespace {

// The stock columns one rebuild writes, and for each the side of StockPosting that moves it.
enum class Rebuilt { Counts, Cost };

// One SELECT per stock posting of every goods kind: the signed moves of the audited lines
// for the warehouse the posting names, in the columns v1 (and v2), with quantities taken to
// 4 decimals as posting takes them. Built from the kinds' postings, so a kind added there
// is rebuilt without a word here.
QString postedMoves(Rebuilt which)
{
    QStringList sides;
    for (const bills::BillKind& kind : bills::billKinds())
        for (const bills::StockPosting& p : kind.postings) {
            const QString qty = QStringLiteral("ROUND(CAST(l.%1 AS NUMERIC), 4)").arg(kind.lineQtyColumn);
            const QString money = kind.lineMoneyColumn.isEmpty() ? QString() : QStringLiteral("l.") + kind.lineMoneyColumn;
            const auto term = [](int sign, const QString& expr) {
                return sign == 0 || expr.isEmpty() ? QStringLiteral("0") : QStringLiteral("%1 * %2").arg(sign).arg(expr);
            };
            QString values;
            if (which == Rebuilt::Counts) {
                if (p.count == 0) continue;
                values = QStringLiteral("%1 AS v1, 0 AS v2").arg(term(p.count, qty));
            } else {
                if (p.money == 0 && p.cosQty == 0) continue;
                values = QStringLiteral("%1 AS v1, %2 AS v2").arg(term(p.money, money), term(p.cosQty, qty));
            }
            sides << QStringLiteral("SELECT h.%1 AS StockID, l.SpCode AS SpCode, %2 FROM %3 l JOIN %4 h ON h.BillCode = l.BillCode "
                                    "WHERE h.IsSH = TRUE")
                         .arg(p.warehouseColumn, values, kind.lineTable, kind.code);
        }
    return sides.join(QStringLiteral(" UNION ALL "));
}

// One statement: the audited bills' totals per warehouse and goods, with every existing
// row joined in at 0 so that rows no audited bill names are taken to 0 as well. Rows the
// bills name that are missing are created with the goods' texts (the columns this
// rebuild does not own start at 0, as posting creates them); existing rows change only
// where they differ, so the count says what the rebuild repaired.
RebuildResult rewrite(db::Database& db, Rebuilt which)
{
    const bool counts = which == Rebuilt::Counts;
    const int before = db.scalar(QStringLiteral("SELECT COUNT(*) FROM StockInfo")).toInt();
    const QString set = counts ? QStringLiteral("SpCount = excluded.SpCount")
                               : QStringLiteral("SpMoney = excluded.SpMoney, SpCosQty = excluded.SpCosQty");
    const QString differs = counts ? QStringLiteral("StockInfo.SpCount IS NULL OR StockInfo.SpCount <> excluded.SpCount")
                                   : QStringLiteral("StockInfo.SpMoney IS NULL OR StockInfo.SpCosQty IS NULL "
                                                    "OR StockInfo.SpMoney <> excluded.SpMoney OR StockInfo.SpCosQty <> excluded.SpCosQty");
    const int written = db.exec(
        QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpName, SpColor, SpKg, SpDW, SpCount, SpMoney, SpCosQty) "
                       "SELECT t.StockID, t.SpCode, g.SpName, g.SpColor, g.SpKg, g.SpDW, %1 "
                       "FROM (SELECT StockID, SpCode, ROUND(SUM(v1), 4) AS v1, ROUND(SUM(v2), 4) AS v2 FROM (%2 "
                       "UNION ALL SELECT StockID, SpCode, 0, 0 FROM StockInfo) m GROUP BY StockID, SpCode) t "
                       "LEFT JOIN ZlSpInfo g ON g.SpCode = t.SpCode WHERE TRUE "
                       "ON CONFLICT (StockID, SpCode) DO UPDATE SET %3 WHERE %4")
            .arg(counts ? QStringLiteral("t.v1, 0, 0") : QStringLiteral("0, t.v1, t.v2"), postedMoves(which), set, differs));
    RebuildResult r;
    r.rowsCreated = db.scalar(QStringLiteral("SELECT COUNT(*) FROM StockInfo")).toInt() - before;
    r.rowsChanged = written - r.rowsCreated;
    return r;
}

void lockStock(db::Database& db)
{
    // Audits post by incrementing the rows; they wait while the totals are read and
    // written, and the rebuild waits for audits already posting, so none is counted
    // twice or lost. SQLite's write transaction serialises the writers by itself.
    if (!db.isSqlite()) db.exec(QStringLiteral("LOCK TABLE StockInfo IN SHARE ROW EXCLUSIVE MODE"));
}

RebuildResult rebuild(db::Database& db, Rebuilt which, const QString& who)
{
    db::Transaction t(db);
    lockStock(db);
    const RebuildResult r = rewrite(db, which);
    admin::writeSysLog(db, who,
                       QStringLiteral("%1：改动 %2 行，新建 %3 行")
                           .arg(which == Rebuilt::Counts ? QStringLiteral("核算库存") : QStringLiteral("核算成本"))
                           .arg(r.rowsChanged)
                           .arg(r.rowsCreated));
    t.commit();
    return r;
}

} // namespace

RebuildResult rebuildStockCounts(db::Database& db, const QString& who) { return rebuild(db, Rebuilt::Counts, who); }

RebuildResult rebuildStockCost(db::Database& db, const QString& who) { return rebuild(db, Rebuilt::Cost, who); }

void postAuditedStock(db::Database& db)
{
    db::Transaction t(db);
    lockStock(db);
    rewrite(db, Rebuilt::Counts);
    rewrite(db, Rebuilt::Cost);
    t.commit();
}

RuleResult deleteStockRow(db::Database& db, int stockId, const QString& spCode, const QString& who, const Answers& answers)
{
    const QString code = spCode.trimmed();
    const db::Params p{{QStringLiteral("iID"), stockId}, {QStringLiteral("sCode"), code}};
    // Any line of a goods bill, audited or not, for these goods in this warehouse keeps
    // the row: every warehouse column a kind posts to counts, both sides of a transfer.
    QStringList used;
    for (const bills::BillKind& kind : bills::billKinds()) {
        QStringList columns;
        for (const bills::StockPosting& sp : kind.postings)
            if (!columns.contains(sp.warehouseColumn)) columns << sp.warehouseColumn;
        for (const QString& column : columns)
            used << QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 h JOIN %2 l ON l.BillCode = h.BillCode "
                                   "WHERE h.%3 = :iID AND l.SpCode = :sCode)")
                        .arg(kind.code, kind.lineTable, column);
    }
    const QString deletable = QStringLiteral("StockID = :iID AND SpCode = :sCode AND %1").arg(used.join(QStringLiteral(" AND ")));
    const auto why = [&]() -> RuleResult {
        if (db.exists(QStringLiteral("SELECT StockID FROM StockInfo WHERE StockID = :iID AND SpCode = :sCode"), p))
            return RuleResult::refuse(QString(), QStringLiteral("已有单据在引用了此件商品，不能删除。"));
        return RuleResult::refuse(QString(), QStringLiteral("当前没有库存记录可操作。"));
    };
    // A row that cannot go is refused before anyone is asked to confirm its deletion.
    if (!answers.contains(QLatin1String(kDeleteStockRowQuestion))) {
        if (!db.exists(QStringLiteral("SELECT StockID FROM StockInfo WHERE ") + deletable, p)) return why();
        return RuleResult::ask(QLatin1String(kDeleteStockRowQuestion), QStringLiteral("确定要删除此库存记录？删除后不能恢复。"));
    }
    db::Transaction t(db);
    // Checked again and deleted in one statement, so a bill saved since the question
    // either keeps the row or finds it gone.
    if (db.exec(QStringLiteral("DELETE FROM StockInfo WHERE ") + deletable, p) == 0) return why();
    admin::writeSysLog(db, who, QStringLiteral("删除库存记录：仓库 %1 商品 %2").arg(stockId).arg(code));
    t.commit();
    return RuleResult::ok();
}

} // namespace kv::warehouse
