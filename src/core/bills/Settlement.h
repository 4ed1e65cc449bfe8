#pragma once
#include "bills/Bill.h"
#include "bills/BillKind.h"
#include "db/Database.h"

#include <QHash>
#include <optional>

namespace kv::bills {

// The documents a receipt or payment settles, as its stored lines name them. Both
// functions run inside the caller's transaction and read the stored bill only.

// How many distinct documents the stored lines name, by line type text (types the kind
// does not settle included): one statement that also tells which checks are needed.
QHash<QString, int> settledDocumentCounts(db::Database& db, const BillKind& kind, const QString& billCode);

// The first line (by SH) whose document the bill may not settle as things stand: a type
// the kind does not settle, a document that is gone, not audited or another partner's,
// or, with `checkAmounts`, one whose settled amount lies outside 0 .. its amount due.
// `counts`, when given, are the settledDocumentCounts of the bill: only the types it
// names are checked.
std::optional<BalanceRefusal> settlementProblem(db::Database& db, const BillKind& kind, const QString& billCode,
                                                bool checkAmounts, const QHash<QString, int>* counts = nullptr);

// Holds the settled documents as audited for the rest of the transaction: each is
// touched by a guarded statement (audited, the bill's partner), so a concurrent cancel of
// a document's audit either waits for this transaction and then sees the line, or has
// already committed and this save is refused. The first document that cannot be held.
std::optional<BalanceRefusal> holdSettledDocuments(db::Database& db, const BillKind& kind, const QString& billCode);

// On a server: takes the rows the bill's balances are about to move, in the one order
// every writer keeps (the settled documents table by table, each table's by code, then
// the account or partner the header's flags choose, unless `accounts` is false), so
// writers over the same rows queue instead of deadlocking. `counts` are the bill's
// settledDocumentCounts: tables it names no document of are passed over. Nothing on
// SQLite, where one writer works at a time.
void lockBalanceRows(db::Database& db, const BillKind& kind, const QString& billCode, const QHash<QString, int>& counts,
                     bool accounts = true);

// The stored lines of a receipt or payment (:sCode) beside the current figures of the
// documents they name, ordered by line: SH, BusBillCode, BillType, BillMoney, NotGetMoney,
// YMoney (due), GetedMoney, NoPay (open), ThisGet, GetNote; returns negated. A line whose
// document is gone keeps its row with the document's figures empty.
QString settledLinesSql(const BillKind& kind);

} // namespace kv::bills
