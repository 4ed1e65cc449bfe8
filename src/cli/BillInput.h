#pragma once
#include "bills/BillDraft.h"
#include "bills/BillKind.h"
#include "cli/InputRecords.h"
#include "db/Tdm.h"

#include <QHash>
#include <optional>

namespace kv::cli {

// The columns a bill record of the kind may carry: its header columns by name, "kind" and
// "lines"; each line its goods code and what the entry grid lets a clerk type.
QStringList billHeaderFields(const bills::BillKind& kind);
QStringList billLineFields(const bills::BillKind& kind);

// The rows of master data a run of bills looks up, read once per run: goods, partners,
// handlers and warehouses do not change while a file of bills is read.
class BillLookups {
public:
    std::optional<db::Row> row(db::Database& db, const QString& sql, const db::Params& params);

private:
    QHash<QString, std::optional<db::Row>> m_rows;
};

// A bill record as a clerk would type it into the entry window: a new bill's defaults
// (today, the default handler and warehouse), the partner, warehouse and handler looked up
// as the pickers give them, each line filled from its goods by the kind's one rule and
// what the record gives typed over it. Throws CliError naming file, line and field for
// what the window would not let through; the bill's own checks are the draft's.
bills::BillDraft billFromRecord(Tdm& tdm, const bills::BillKind& kind, const InputRecord& record, BillLookups* lookups = nullptr);

// The draft's checks with the record's location: a refusal, or a question unless `yes`
// answers every question.
void checkBill(const bills::BillDraft& draft, const InputRecord& record, bool yes,
               const bills::BillDraft::PendingStock* pending = nullptr);

} // namespace kv::cli
