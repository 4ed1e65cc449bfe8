#pragma once
#include <QList>
#include <QString>

namespace kv {
class Tdm;
}

namespace kv::bills {

// One counter of the reminders panel "系统提醒".
struct Reminder {
    QString caption;   // "待审核销售单"
    QString menuItem;  // the menu item whose window the number opens
    QString kindCode;  // the bills it counts
    bool settlement = false; // trade bills not yet settled, rather than bills not yet audited
};

// The counters as the panel shows them, row by row, left then right: the kinds in pairs by
// their place, each pair's bills waiting for audit, then (trade bills) for settlement.
const QList<Reminder>& reminders();

// Counts every reminder into tdm.sysTips, in the order of reminders(). Each count reads an
// index of the waiting rows only (the audit state's, or the partial index of unsettled
// trade bills), so it costs what waits, not the history.
void GetSysTip(Tdm& tdm);

} // namespace kv::bills
