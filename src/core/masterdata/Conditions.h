#pragma once
#include "db/Database.h"
#include "masterdata/MasterKind.h"

#include <QString>

namespace kv::masterdata {

// A condition on the columns of a list with its values bound, such as
// {"SpState=:sState", {{"sState", "启用"}}}; empty for every row. Column and table names
// are the program's own.
struct Condition {
    QString sql;
    db::Params params;
    bool isEmpty() const { return sql.isEmpty(); }
};

// A whole statement with its values bound.
struct Query {
    QString sql;
    db::Params params;
};

// Both conditions (their parameter names must differ); an empty one adds nothing.
Condition both(const Condition& a, const Condition& b);

// The records of the class mainId and of every class below it, at any depth.
Condition classCondition(MasterKind kind, int mainId);

// The class filter of a list or selection tree: nothing for the root (mainId 0), else
// classCondition.
Condition classFilter(MasterKind kind, int mainId);

} // namespace kv::masterdata
