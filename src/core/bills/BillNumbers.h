#pragma once
#include "bills/BillKind.h"
#include "session/Tdm.h"

#include <QString>

namespace kv::bills {

// The numbers a new bill is offered while it is saved. On SQLite one writer saves at a
// time, so the next number after the day's highest (Tdm::GetBillCode) is free. A server
// saves for many clients at once: there each number comes from the day's counter row of
// the prefix (BillCodeSeq), raised by one statement, so two clients are never handed the
// same one. A number handed out and not used stays a gap.
class BillNumbers {
public:
    // Made before the save's transaction: outside any transaction a server hands the
    // first number out in a statement of its own, so that savers do not queue behind
    // each other's commit on the counter row.
    BillNumbers(Tdm& tdm, const BillKind& kind);

    // The number to try now. After a refusal (the number was stored meanwhile by a
    // writer that does not count, such as an earlier version) the counter first moves
    // past the day's highest number.
    QString next();

private:
    QString counted(bool pastHighest);

    Tdm& m_tdm;
    const BillKind& m_kind;
    QString m_base; // prefix, day and "-": "JH.20150312-"
    QString m_reserved;
    int m_taken = 0;
};

} // namespace kv::bills
