#include "db/schema/SchemaUpgrade.h"

#include "app/MenuCatalog.h"
#include "app/AppContext.h"
#include "db/Row.h"
#include "db/schema/Schema.h"
#include "db/schema/SchemaColumns.h"
#include "db/schema/SchemaObjects.h"
#include "db/schema/SchemaRights.h"

#include <QSet>

namespace kv::db::schema {

namespace {

// Version 2: warehouse names became unique (the index replaces the plain one), a bill
// header's date index gained the number, failed logins got their own table.
SchemaStep uniqueWarehouseNames()
{
    SchemaStep step{2, {QStringLiteral("DROP INDEX IF EXISTS ix_zlckinfo_ckname")}};
    for (const TableDef& t : accountSetTables()) {
        for (const IndexDef& ix : t.indexes) {
            if (ix.columns == QStringList{QStringLiteral("dDate"), QStringLiteral("BillCode")})
                step.statements << QStringLiteral("DROP INDEX IF EXISTS ix_%1_ddate").arg(t.name.toLower());
        }
    }
    return step;
}

// A right that is a root of the rights tree after the set's own rows, added by a step:
// the administrator holds it, every other operator starts without.
SchemaStep rootRight(int version, const QString& right, const QString& rightCaption)
{
    const QString name = db::quoteLiteral(right);
    const QString caption = db::quoteLiteral(rightCaption);
    return {version,
            {QStringLiteral("INSERT INTO ZlFunModule(MainKey, UpKey, ModuleEnName, ModuleChName, IfForm) "
                            "SELECT k.Last + 1, 0, %1, %2, 1 FROM (SELECT COALESCE(MAX(MainKey), 0) AS Last FROM ZlFunModule) k "
                            "WHERE NOT EXISTS (SELECT 1 FROM ZlFunModule WHERE ModuleEnName = %1)")
                 .arg(name, caption),
             QStringLiteral("INSERT INTO ZlUserModule(UserCode, MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, CanPop) "
                            "SELECT u.UserCode, f.MainKey, f.UpKey, f.ModuleEnName, f.ModuleChName, f.IfForm, "
                            "CASE WHEN LOWER(u.UserCode) = 'admin' THEN 1 ELSE 0 END FROM ZlUserInfo u, ZlFunModule f "
                            "WHERE f.ModuleEnName = %1 AND NOT EXISTS (SELECT 1 FROM ZlUserModule m "
                            "WHERE m.UserCode = u.UserCode AND m.ModuleEnName = %1)")
                 .arg(name)}};
}

// Version 8: the right to read the web pages for a phone.
SchemaStep phoneViewRight() { return rootRight(8, admin::kPhoneViewRight, admin::kPhoneViewCaption); }

// Version 12: the right to work the retail counter, whose shifts and sales have their own
// tables (ZlCounterShift, ZlCounterSale).
SchemaStep counterRight() { return rootRight(12, admin::kCounterRight, admin::kCounterCaption); }

QSet<QString> existingObjects(Database& db)
{
    const QString sql = db.isSqlite()
        ? QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type IN ('table', 'index')")
        : QStringLiteral("SELECT lower(tablename) FROM pg_tables WHERE schemaname = current_schema() "
                         "UNION ALL SELECT lower(indexname) FROM pg_indexes WHERE schemaname = current_schema()");
    QSet<QString> out;
    for (const Row& r : db.rows(sql)) out.insert(r.value(0).toString());
    return out;
}

// The values a unique index about to be made would find more than once (a few of them).
QStringList duplicatesFor(Database& db, const SchemaObject& o)
{
    const QStringList keys = indexExpressions(*o.index, db.dialect());
    const QString list = keys.join(QStringLiteral(", "));
    QStringList out;
    for (const Row& r : db.rows(QStringLiteral("SELECT %1, COUNT(*) FROM %2 GROUP BY %1 HAVING COUNT(*) > 1 ORDER BY %1 LIMIT 5")
                                    .arg(list, o.table->name))) {
        QStringList values;
        for (int i = 0; i < keys.size(); ++i) values << r.value(i).toString();
        out << QStringLiteral("“%1”（%2 条）").arg(values.join(QStringLiteral("，")), r.value(keys.size()).toString());
    }
    return out;
}

} // namespace

const QList<SchemaStep>& schemaSteps()
{
    static const QList<SchemaStep> steps{
        {1, {}},
        uniqueWarehouseNames(),
        // The partial indexes of unsettled trade bills that the reminder counts read.
        {3, {}},
        // A trade bill's partner index gained the date (statements of one partner).
        {4,
         {QStringLiteral("DROP INDEX IF EXISTS ix_ckjh_unitcode"), QStringLiteral("DROP INDEX IF EXISTS ix_ckth_unitcode"),
          QStringLiteral("DROP INDEX IF EXISTS ix_sxch_unitcode"), QStringLiteral("DROP INDEX IF EXISTS ix_sxth_unitcode")}},
        // Goods, partner and employee codes indexed by their length too (the next code),
        // and the counters a server hands bill numbers out from (BillCodeSeq).
        {5, {}},
        // Further units of goods (ZlSpUnit) and the unit a bill line was entered in (BillUnit).
        {6, {}},
        phoneViewRight(),
        // Tokens for scripts (ZlMachineToken).
        {10, {}},
        // Sales and purchase orders (XSDD, CGDD and their lines), the order line a bill line
        // was made from (BillOrderLink); the rights of their windows are added below with
        // every other menu item a set lacks.
        {11, {}},
        counterRight(),
        // Customer prices and credit: level prices of goods, a partner's price level, credit
        // limit and terms, agreed prices, where a line's price came from; the rights to sell
        // past the credit or below the cost price (columns and rights rows are added below).
        {13, {}},
        // The order report windows: their rights rows are added with the other missing items.
        {14, {}},
    };
    return steps;
}

int recordedSchemaVersion(Database& db)
{
    return db.scalar(QStringLiteral("SELECT MAX(SchemaVersion) FROM SysVersion")).toInt();
}

void upgradeAccountSet(Database& db)
{
    if (recordedSchemaVersion(db) >= schemaVersion()) return;
    Transaction tx(db);
    // Two programs opening the same old set at once: the second waits and then finds the
    // work done.
    if (!db.isSqlite()) db.exec(QStringLiteral("LOCK TABLE SysVersion IN EXCLUSIVE MODE"));
    const int from = recordedSchemaVersion(db);
    if (from >= schemaVersion()) return;
    for (const SchemaStep& step : schemaSteps()) {
        if (step.version <= from) continue;
        for (const QString& sql : step.statements) db.exec(sql);
    }
    addMissingColumns(db);
    const QSet<QString> existing = existingObjects(db);
    for (const SchemaObject& o : accountSetObjects(db.dialect())) {
        if (existing.contains(o.name)) continue;
        if (o.index && o.index->unique) {
            const QStringList duplicates = duplicatesFor(db, o);
            if (!duplicates.isEmpty())
                throw SchemaUpgradeRefused(QStringLiteral("账套需要升级，但 %1 的 %2 有重复的值：%3。请改为各不相同后再打开账套。")
                                               .arg(o.table->name, o.index->columns.join(QStringLiteral("、")),
                                                    duplicates.join(QStringLiteral("、"))));
        }
        db.exec(o.createIfMissing);
    }
    addMissingFunModules(db);
    db.exec(QStringLiteral("INSERT INTO SysVersion(SchemaVersion, CreateDate) VALUES(:iVersion, :dNow)"),
            {{QStringLiteral("iVersion"), schemaVersion()}, {QStringLiteral("dNow"), app::Clock::now()}});
    tx.commit();
}

} // namespace kv::db::schema
