/*
 * Maps each master kind to its table, code, name and class-table names, copied once from that
 * kind's field table into function-local statics that later calls return.
 */
#include "masterdata/MasterKind.h"

#include "masterdata/Employees.h"
#include "masterdata/Goods.h"
#include "masterdata/Partners.h"

namespace kv::masterdata {

namespace {

template <class I>
MasterTable tableOf(const MasterFields<I>& t)
{
    return {t.table, t.key, t.nameColumn, t.classTable};
}

} // namespace

const MasterTable& masterTable(MasterKind kind)
{
    static const MasterTable goods = tableOf(goodsFields());
    static const MasterTable partner = tableOf(partnerFields());
    static const MasterTable employee = tableOf(employeeFields());
    switch (kind) {
    case MasterKind::Goods: return goods;
    case MasterKind::Partner: return partner;
    case MasterKind::Employee: return employee;
    }
    // Reached only for a value outside the three cases; it falls back to the goods table.
    return goods;
}

} // namespace kv::masterdata
