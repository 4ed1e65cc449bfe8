/*
 * Recomputes the pinyin short code of each listed master record from its current name. Each record
 * is read and written through the table, name column and code column that masterTable gives for
 * the kind, all inside one transaction.
 */
#include "masterdata/ShortCodes.h"

#include "masterdata/RecordRules.h"

namespace kv::masterdata {

void regenerateShortCodes(db::Database& db, MasterKind kind, const QStringList& codes)
{
    const MasterTable& m = masterTable(kind);
    const QString read = QStringLiteral("SELECT %1 FROM %2 WHERE %3=:sCode").arg(m.nameColumn, m.table, m.codeColumn);
    const QString write = QStringLiteral("UPDATE %1 SET IMCode=:sIMCode WHERE %2=:sCode").arg(m.table, m.codeColumn);
    db::Transaction t(db);
    for (const QString& code : codes) {
        const QVariant name = db.scalar(read, {{QStringLiteral("sCode"), code}});
        // A code with no row (no value returned) is skipped rather than failing the whole batch.
        if (!name.isValid()) continue; // deleted meanwhile
        db.exec(write, {{QStringLiteral("sIMCode"), shortCode(name.toString())}, {QStringLiteral("sCode"), code}});
    }
    // Nothing is committed until every listed code has been processed; an exception before this
    // point leaves the transaction uncommitted.
    t.commit();
}

} // namespace kv::masterdata
