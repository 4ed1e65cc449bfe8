/*
 * Builds the reminders panel's counters once from the bill kinds that have a reminder place, and
 * counts each into tdm.sysTips. buildReminders sorts those kinds by place and takes them two at a
 * time. For each pair it appends both audit counters, then the settlement counters of those that
 * have one. GetSysTip walks the same list, so sysTips[i] is the count for reminders()[i].
 */
#include "bills/Reminders.h"

#include "bills/BillKind.h"
#include "db/Database.h"
#include "db/schema/TableDef.h"
#include "session/Tdm.h"

#include <algorithm>

namespace kv::bills {

namespace {

QList<Reminder> buildReminders()
{
    QList<const BillKind*> kinds;
    // A negative place keeps a kind off the panel.
    for (const BillKind& k : billKinds())
        if (k.reminders.place >= 0) kinds << &k;
    std::sort(kinds.begin(), kinds.end(), [](const BillKind* a, const BillKind* b) { return a->reminders.place < b->reminders.place; });
    QList<Reminder> out;
    // With places 1, 2 and 5, the pairs are (1, 2) and then (5) alone, because mid returns only
    // what is left.
    for (qsizetype i = 0; i < kinds.size(); i += 2) {
        const QList<const BillKind*> pair = kinds.mid(i, 2);
        for (const BillKind* k : pair) out.append({k->reminders.audit, k->menuItem, k->code, false});
        for (const BillKind* k : pair)
            if (!k->reminders.settlement.isEmpty()) out.append({k->reminders.settlement, k->menuItem, k->code, true});
    }
    return out;
}

} // namespace

const QList<Reminder>& reminders()
{
    // Built on the first call and kept for the life of the process.
    static const QList<Reminder> list = buildReminders();
    return list;
}

void GetSysTip(Tdm& tdm)
{
    QList<int> counts;
    for (const Reminder& r : reminders()) {
        // The code comes from the registry, never from a person.
        const QString table = billKind(r.kindCode).code;
        // Settlement counters count rows matching the schema's unsettled condition; audit counters
        // count rows with IsSH false.
        counts << (r.settlement
                       ? tdm.con().scalar(QStringLiteral("SELECT COUNT(*) AS Rec FROM %1 WHERE %2").arg(table, db::schema::kUnsettled))
                       : tdm.con().scalar(QStringLiteral("SELECT COUNT(*) AS Rec FROM %1 WHERE IsSH=:iSH").arg(table), {{QStringLiteral("iSH"), false}}))
                      .toInt();
    }
    tdm.sysTips = counts;
}

} // namespace kv::bills
