/*
 * True when ZlSpInfo and CKJH together hold at least one row.
 */
#include "db/schema/SetContents.h"

namespace kv::db::schema {

bool holdsGoodsOrBills(Database& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo")).toInt() + db.scalar(QStringLiteral("SELECT COUNT(*) FROM CKJH")).toInt() > 0;
}

} // namespace kv::db::schema
