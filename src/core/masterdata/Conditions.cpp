#include "masterdata/Conditions.h"

namespace kv::masterdata {

Condition both(const Condition& a, const Condition& b)
{
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    Condition c{QStringLiteral("(%1) AND (%2)").arg(a.sql, b.sql), a.params};
    c.params.insert(b.params);
    return c;
}

Condition classCondition(MasterKind kind, int mainId)
{
    // The tree is walked by the database, so the condition stays one bound value however
    // deep the classes go; UNION ends the walk even on a table whose parents loop.
    return {QStringLiteral("ClassID IN (WITH RECURSIVE sub(id) AS (SELECT CAST(:iClassID AS INTEGER) UNION "
                           "SELECT c.MainID FROM %1 c INNER JOIN sub ON c.ParentID=sub.id) SELECT id FROM sub)")
                .arg(masterTable(kind).classTable),
            {{QStringLiteral("iClassID"), mainId}}};
}

Condition classFilter(MasterKind kind, int mainId)
{
    return mainId > 0 ? classCondition(kind, mainId) : Condition{};
}

} // namespace kv::masterdata
