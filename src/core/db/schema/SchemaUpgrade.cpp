#include "db/schema/SchemaUpgrade.h"

#include "db/schema/TableDef.h"

#include <QMutex>
#include <QSet>

namespace kv::db::schema {

void addMissingIndexes(Database& db, const QStringList& tables)
{
    static QSet<QString> done;
    static QMutex mutex;
    const QString key = db.connectionName() + QLatin1Char('/') + tables.join(QLatin1Char(','));
    {
        QMutexLocker lock(&mutex);
        if (done.contains(key)) return;
    }
    // A refused statement would spoil a transaction on the server; the next connection
    // outside one tries again.
    if (db.inTransaction()) return;
    try {
        for (const QString& table : tables)
            if (const TableDef* t = findTable(table))
                for (const QString& sql : missingIndexStatements(*t, db.dialect())) db.exec(sql);
    } catch (const DbError&) {
    }
    QMutexLocker lock(&mutex);
    done.insert(key);
}

} // namespace kv::db::schema
