#pragma once
#include "reports/BillType.h"

#include <QString>

namespace kv::cli {

// What the command line needs of a bill kind beyond its rules: the main-menu item whose
// rights guard its list and entry window, and its printed form.
struct BillKindInfo {
    QString code;      // header table: "CKJH"
    QString menuItem;  // "mmCKJH"
    TBillType report;  // btCKJH
};

// By kind code ("CKJH", ignoring case); throws CliError naming the kinds for anything else.
const BillKindInfo& billKindInfo(const QString& code);

} // namespace kv::cli
