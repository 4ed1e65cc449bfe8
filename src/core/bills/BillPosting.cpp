#include "bills/BillPosting.h"

#include "admin/SysLog.h"
#include "bills/BillStore.h"

namespace kv::bills {

namespace {

// sign × the expression, or 0 when the column does not move.
QString signedValue(int sign, const QString& expr)
{
    if (sign == 0 || expr.isEmpty()) return QStringLiteral("0");
    return QStringLiteral("%1 * %2").arg(sign).arg(expr);
}

} // namespace

void postStock(db::Database& db, const BillKind& kind, const QString& billCode, int sign)
{
    if (kind.postings.isEmpty()) return;
    // Float quantities are taken to 4 decimals before they meet money.
    const QString qty = QStringLiteral("ROUND(CAST(l.%1 AS NUMERIC), 4)").arg(kind.lineQtyColumn);
    const QString money = kind.lineMoneyColumn.isEmpty() ? QString() : QStringLiteral("l.") + kind.lineMoneyColumn;
    QStringList sides;
    for (const StockPosting& p : kind.postings)
        sides << QStringLiteral("SELECT h.%1 AS StockID, l.SpCode, l.SpName, l.SpColor, l.SpKg, l.SpDw, "
                                "%2 AS dCount, %3 AS dMoney, %4 AS dCosQty FROM %5 l JOIN %6 h ON h.BillCode = l.BillCode "
                                "WHERE l.BillCode = :sCode")
                     .arg(p.warehouseColumn, signedValue(sign * p.count, qty), signedValue(sign * p.money, money),
                          signedValue(sign * p.cosQty, qty), kind.lineTable, kind.code);
    // One statement for the whole bill: the lines of one goods and warehouse are added up
    // first (a row may change only once per statement), and rows are locked in key order,
    // so clients posting bills over the same goods wait for each other but never deadlock.
    db.exec(QStringLiteral(
                "INSERT INTO StockInfo (StockID, SpCode, SpName, SpColor, SpKg, SpDW, SpCount, SpMoney, SpCosQty) "
                "SELECT StockID, SpCode, MAX(SpName), MAX(SpColor), MAX(SpKg), MAX(SpDw), "
                "ROUND(SUM(dCount), 4), ROUND(SUM(dMoney), 4), ROUND(SUM(dCosQty), 4) FROM (%1) x "
                "GROUP BY StockID, SpCode ORDER BY StockID, SpCode "
                "ON CONFLICT (StockID, SpCode) DO UPDATE SET "
                "SpName = excluded.SpName, SpColor = excluded.SpColor, SpKg = excluded.SpKg, SpDW = excluded.SpDW, "
                "SpCount = ROUND(COALESCE(StockInfo.SpCount, 0) + excluded.SpCount, 4), "
                "SpMoney = ROUND(COALESCE(StockInfo.SpMoney, 0) + excluded.SpMoney, 4), "
                "SpCosQty = ROUND(COALESCE(StockInfo.SpCosQty, 0) + excluded.SpCosQty, 4)")
                .arg(sides.join(QStringLiteral(" UNION ALL "))),
            {{QStringLiteral("sCode"), billCode}});
}

Outcome auditBill(db::Database& db, const BillKind& kind, const QString& billCode, const QString& auditor)
{
    const QString code = billCode.trimmed();
    db::Transaction t(db);
    // Only the client whose statement turns the mark posts the bill.
    if (db.exec(QStringLiteral("UPDATE %1 SET IsSH=TRUE, SHMan=:sMan WHERE BillCode=:sCode AND IsSH=FALSE").arg(kind.code),
                {{QStringLiteral("sMan"), auditor}, {QStringLiteral("sCode"), code}})
        != 1)
        return auditState(db, kind, code);
    postStock(db, kind, code, +1);
    postBalances(db, kind, code, +1);
    admin::writeSysLog(db, auditor, QStringLiteral("审核%1 %2").arg(kind.name, code));
    t.commit();
    return Outcome::Done;
}

Outcome cancelAudit(db::Database& db, const BillKind& kind, const QString& billCode, const QString& auditor)
{
    const QString code = billCode.trimmed();
    db::Transaction t(db);
    if (db.exec(QStringLiteral("UPDATE %1 SET IsSH=FALSE, SHMan=:sMan WHERE BillCode=:sCode AND IsSH=TRUE").arg(kind.code),
                {{QStringLiteral("sMan"), auditor}, {QStringLiteral("sCode"), code}})
        != 1) {
        const Outcome o = auditState(db, kind, code);
        return o == Outcome::Audited ? Outcome::NotAudited : o;
    }
    if (isSettled(db, kind, code)) return Outcome::Settled;
    postStock(db, kind, code, -1);
    postBalances(db, kind, code, -1);
    admin::writeSysLog(db, auditor, QStringLiteral("去审%1 %2").arg(kind.name, code));
    t.commit();
    return Outcome::Done;
}

bool isSettled(db::Database& db, const BillKind& kind, const QString& billCode)
{
    if (kind.settleLineTable.isEmpty()) return false;
    return db.exists(QStringLiteral("SELECT BusBillCode FROM %1 WHERE BusBillCode=:sCode LIMIT 1").arg(kind.settleLineTable),
                     {{QStringLiteral("sCode"), billCode.trimmed()}});
}

void postBalances(db::Database& db, const BillKind& kind, const QString& billCode, int sign)
{
    for (const BalancePosting& b : kind.balances) {
        const QString delta = QString::number(sign * b.sign);
        db::Params p{{QStringLiteral("sCode"), billCode}};
        if (b.scope == BalancePosting::Scope::Header) {
            // The header names the row (the bank account, the partner) and carries the amount.
            QString where = QStringLiteral("h.BillCode = :sCode");
            if (!b.flagColumn.isEmpty())
                where += QStringLiteral(" AND COALESCE(h.%1, FALSE) = %2").arg(b.flagColumn, b.flag ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            db.exec(QStringLiteral("UPDATE %1 SET %2 = ROUND(COALESCE(%2, 0) + %3 * (SELECT COALESCE(h.%4, 0) FROM %5 h WHERE h.BillCode = :sCode), 4) "
                                   "WHERE %6 = (SELECT h.%7 FROM %5 h WHERE %8)")
                        .arg(b.table, b.column, delta, b.amount, kind.code, b.keyColumn, b.keySource, where),
                    p);
        } else {
            // Each document the lines of this type name moves by the sum of its lines.
            p.insert(QStringLiteral("sType"), b.lineType);
            db.exec(QStringLiteral("UPDATE %1 SET %2 = ROUND(COALESCE(%2, 0) + %3 * (SELECT COALESCE(SUM(l.%4), 0) FROM %5 l "
                                   "WHERE l.BillCode = :sCode AND l.%6 = :sType AND l.%7 = %1.%8), 4) "
                                   "WHERE %8 IN (SELECT l.%7 FROM %5 l WHERE l.BillCode = :sCode AND l.%6 = :sType)")
                        .arg(b.table, b.column, delta, b.amount, kind.lineTable, b.lineTypeColumn, b.keySource, b.keyColumn),
                    p);
        }
    }
}

} // namespace kv::bills
