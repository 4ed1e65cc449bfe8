#pragma once
#include "bills/Reminders.h"
#include "session/Tdm.h"

namespace kv::test {

// The counter the reminders panel shows beside its caption ("待审核销售单"); -1 when none.
inline int reminderCount(const Tdm& tdm, const char* caption)
{
    const QList<bills::Reminder>& all = bills::reminders();
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all[i].caption == QString::fromUtf8(caption)) return tdm.sysTips.value(i, -1);
    return -1;
}

} // namespace kv::test
