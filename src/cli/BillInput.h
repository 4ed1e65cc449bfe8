#pragma once
#include "cli/InputRecords.h"
#include "db/Tdm.h"

#include <QHash>
#include <optional>
#include "trade/Bill.h"
#include "trade/BillKind.h"

namespace kv::cli {

// The columns a bill record of the kind may carry: its header columns by name, "kind" and
// "lines"; each line its goods code, quantity, price, discount and remark. The names,
// texts and amounts of a line come from the goods and the grid's own arithmetic.
QStringList billHeaderFields(const trade::BillKind& kind);
QStringList billLineFields(const trade::BillKind& kind);

// Turns a bill record into the bill the entry window would hand over: the partner, the
// warehouse and the handler looked up as the pickers give them, defaults as a new bill
// window proposes them (today, the default handler and warehouse, the partner's
// discount), each line filled as FillSpToGrid fills it and its discounted price and
// amount worked out as the grid does, then the window's CheckInput. Throws CliError
// naming file, line and field; nothing is written.
// The rows of master data a run of bills looks up, read once per run: goods, partners,
// handlers and warehouses do not change while a file of bills is read.
class BillLookups {
public:
    std::optional<db::Row> row(db::Database& db, const QString& sql, const db::Params& params);

private:
    QHash<QString, std::optional<db::Row>> m_rows;
};

trade::Bill billFromRecord(Tdm& tdm, const trade::BillKind& kind, const InputRecord& record, BillLookups* lookups = nullptr);

} // namespace kv::cli
