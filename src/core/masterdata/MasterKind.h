#pragma once
#include <QString>

namespace kv::masterdata {

// The three masters with a code, a name, a pinyin short code and a class tree; their
// tables as their field tables name them.
enum class MasterKind { Goods, Partner, Employee };

struct MasterTable {
    QString table;        // ZlSpInfo, ZlCustom, ZlEmployee
    QString codeColumn;   // SpCode, CusCode, EmpCode
    QString nameColumn;   // SpName, CusName, EmpName
    QString classTable;   // ZlSpClass, ZlCustomClass, ZlEmployeeClass
};

const MasterTable& masterTable(MasterKind kind);

} // namespace kv::masterdata
