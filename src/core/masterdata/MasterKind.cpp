#include "masterdata/MasterKind.h"

namespace kv::masterdata {

const MasterTable& masterTable(MasterKind kind)
{
    static const MasterTable goods{QStringLiteral("ZlSpInfo"), QStringLiteral("SpCode"), QStringLiteral("SpName"),
                                   QStringLiteral("ZlSpClass")};
    static const MasterTable partner{QStringLiteral("ZlCustom"), QStringLiteral("CusCode"), QStringLiteral("CusName"),
                                     QStringLiteral("ZlCustomClass")};
    static const MasterTable employee{QStringLiteral("ZlEmployee"), QStringLiteral("EmpCode"), QStringLiteral("EmpName"),
                                      QStringLiteral("ZlEmployeeClass")};
    switch (kind) {
    case MasterKind::Goods: return goods;
    case MasterKind::Partner: return partner;
    case MasterKind::Employee: return employee;
    }
    return goods;
}

} // namespace kv::masterdata
