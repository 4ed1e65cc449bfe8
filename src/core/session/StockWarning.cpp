#include "session/StockWarning.h"

namespace kv::warehouse {

QList<db::Row> stockWarningRows(db::Database& db)
{
    // Stock rows without goods have no limits and never warn, so the join keeps only matches.
    return db.rows(QStringLiteral(
        "SELECT a.SpCode, a.SpName, a.SpKg, a.SpDW, a.SpColor, a.SpPinPai, a.SpLow, a.SpHi, b.StockID, b.SpCount "
        "FROM StockInfo b INNER JOIN ZlSpInfo a ON a.SpCode=b.SpCode "
        "WHERE ((b.SpCount < a.SpLow) AND (a.SpLow<>0)) OR ((b.SpCount > a.SpHi) AND (a.SpHi<>0)) "
        "ORDER BY b.StockID, a.SpCode"));
}

} // namespace kv::warehouse
