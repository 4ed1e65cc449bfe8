#pragma once
#include "session/Tdm.h"

#include <QDate>
#include <QStringList>

namespace kv::cli {

// Who and where the demonstration's orders deal with.
struct DemoOrderParties {
    QStringList customers, suppliers;
    QString seller, buyer;
    int warehouse = 0;
    QDate lastDay;
};

// The orders of the demonstration's last days, through the command line's bill input:
// a sales order delivered by two sales-outs (完成), one delivered in part, one not yet
// delivered that promises enough stock to bring goods below their low limit (so the
// purchase suggestions have something to say), an open purchase order and an unaudited
// sales order. Returns how many bills it stored and audited; inside the caller's transaction.
std::pair<int, int> addDemoOrders(Tdm& tdm, const DemoOrderParties& parties);

} // namespace kv::cli
