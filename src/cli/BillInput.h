#pragma once
#include "bills/BillDraft.h"
#include "bills/BillKind.h"
#include "cli/InputRecords.h"
#include "session/Tdm.h"
#include "masterdata/Warehouses.h"
#include "bills/MoneyRows.h"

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
    std::optional<QString> employee(db::Database& db, const QString& nameOrCode);
    std::optional<masterdata::WarehouseRef> warehouse(db::Database& db, int id);
    std::optional<masterdata::WarehouseRef> warehouse(db::Database& db, const QString& name);
    std::optional<money::BankRow> bank(db::Database& db, int id);
    bool feeItemExists(db::Database& db, const QString& name);
    std::optional<db::Row> goods(db::Database& db, const QString& code);
    // Reads the goods of a record's lines together, one statement instead of one per line
    // (a round trip each on a server); a code not found exactly is left to goods().
    void prefetchGoods(db::Database& db, const QStringList& codes);
    // The goods of a code read before, without reading.
    std::optional<db::Row> knownGoods(const QString& code) const { return m_goods.value(code); }

private:
    QHash<QString, std::optional<QString>> m_employees;
    QHash<int, std::optional<masterdata::WarehouseRef>> m_warehouses;
    QHash<QString, std::optional<masterdata::WarehouseRef>> m_warehousesByName;
    QHash<int, std::optional<money::BankRow>> m_banks;
    QHash<QString, bool> m_feeItems;
    QHash<QString, std::optional<db::Row>> m_goods;
};

// A bill record as a clerk would type it into the entry window: a new bill's defaults
// (today, the default handler and warehouse), the partner, warehouse and handler looked up
// as the pickers give them, each line filled from its goods by the kind's one rule and
// what the record gives typed over it. Throws CliError naming file, line and field for
// what the window would not let through; the bill's own checks are the draft's.
bills::BillDraft billFromRecord(Tdm& tdm, const bills::BillKind& kind, const InputRecord& record, BillLookups* lookups = nullptr);

// The draft's checks with the record's location: a refusal, or a question unless `yes`
// answers every question. The credit question is answered only by `override` (--override,
// which the caller grants only to an operator with the right), never by --yes.
void checkBill(const bills::BillDraft& draft, const InputRecord& record, bool yes,
               const bills::BillDraft::PendingStock* pending = nullptr, bool override = false);

} // namespace kv::cli
