#pragma once
// Stock as the audited goods bills moved it: the rows of StockInfo whose count differs
// from the signed sum of the audited lines of every stock bill (trade bills, other
// stock-in/out, stocktaking, both sides of a transfer) of their warehouse and goods.
// Empty when stock and bills agree.
#include "db/Database.h"

namespace kv::test {

inline QList<db::Row> stockRowsOffAuditedLines(db::Database& db)
{
    const QString moved = QStringLiteral(
        "SELECT h.CKid AS ck, l.SpCode AS code, SUM(l.SpQty * %2) AS q FROM %1 h JOIN %1_2 l ON l.BillCode=h.BillCode "
        "WHERE h.IsSH=TRUE GROUP BY h.CKid, l.SpCode");
    const QString transferred = QStringLiteral(
        "SELECT h.%1 AS ck, l.SpCode AS code, SUM(l.SpQty * %2) AS q FROM CKDB h JOIN CKDB_2 l ON l.BillCode=h.BillCode "
        "WHERE h.IsSH=TRUE GROUP BY h.%1, l.SpCode");
    const QString all = moved.arg("CKJH", "1") + " UNION ALL " + moved.arg("CKTH", "-1") + " UNION ALL " + moved.arg("SXCH", "-1")
                        + " UNION ALL " + moved.arg("SXTH", "1") + " UNION ALL " + moved.arg("SPRK", "1") + " UNION ALL "
                        + moved.arg("SPCK", "-1") + " UNION ALL " + moved.arg("KCPD", "1") + " UNION ALL " + transferred.arg("OutCK", "-1")
                        + " UNION ALL " + transferred.arg("InCK", "1");
    return db.rows("SELECT s.StockID, s.SpCode FROM StockInfo s LEFT JOIN (SELECT ck, code, SUM(q) AS q FROM (" + all
                   + ") m GROUP BY ck, code) t ON t.ck=s.StockID AND t.code=s.SpCode WHERE ABS(s.SpCount - COALESCE(t.q, 0)) > 0.00005");
}

} // namespace kv::test
