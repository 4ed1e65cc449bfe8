#pragma once
// Stock as the audited goods bills moved it: the rows of StockInfo whose count differs
// from the signed sum of the audited purchase-in, purchase-return, sales-out and
// sales-return lines of their warehouse and goods. Empty when stock and bills agree.
#include "db/Database.h"

namespace kv::test {

inline QList<db::Row> stockRowsOffAuditedLines(db::Database& db)
{
    const QString moved = QStringLiteral(
        "SELECT h.CKid AS ck, l.SpCode AS code, SUM(l.SpQty * %2) AS q FROM %1 h JOIN %1_2 l ON l.BillCode=h.BillCode "
        "WHERE h.IsSH=TRUE GROUP BY h.CKid, l.SpCode");
    const QString all = moved.arg("CKJH", "1") + " UNION ALL " + moved.arg("CKTH", "-1") + " UNION ALL " + moved.arg("SXCH", "-1")
                        + " UNION ALL " + moved.arg("SXTH", "1");
    return db.rows("SELECT s.StockID, s.SpCode FROM StockInfo s LEFT JOIN (SELECT ck, code, SUM(q) AS q FROM (" + all
                   + ") m GROUP BY ck, code) t ON t.ck=s.StockID AND t.code=s.SpCode WHERE ABS(s.SpCount - COALESCE(t.q, 0)) > 0.00005");
}

} // namespace kv::test
