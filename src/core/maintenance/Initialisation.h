#pragma once
#include "common/RuleResult.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kv { class Tdm; }

namespace kv::admin {

// One row of the initialisation list: the table it empties and what the list says.
struct InitRow {
    QString table;
    QString description;
};
// The 28 rows in the window's order (the goods classes appear twice, as rows 3 and 10).
const QList<InitRow>& initialisationRows();

struct InitOutcome {
    QString backup;          // the copy taken first (embedded sets); empty on a server set
    QStringList emptied;     // the tables emptied, once each
};

// "开始清除(&Y)" for the ticked tables (names from initialisationRows(); others are refused):
// asks (key "init") the window's question, refuses an empty choice with
// "至少要选中列表中的一个项目。", then takes an online backup of an embedded set to
// Backup/<set>-初始化前-<stamp>.db and empties the tables in one transaction, bills before
// what they name, a bill's lines with it. A master or class table still named by a row that
// stays (goods by a bill line or stock row, a partner by a bill, a warehouse by a bill or
// stock row, a bank account by a money bill, a class by its records) refuses the whole
// run, naming both. What remains is then made consistent: settled amounts, advance
// balances, bank balances and stock are rebuilt from the audited bills left, and the stock
// rows, advance and bank balances of tables that stay keep their figures, what the emptied
// bills explained being written as audited opening records (KeptBooks.h). Logged.
// Nothing is changed when refused or when a statement fails (thrown db::DbError).
RuleResult initialiseAccountSet(Tdm& tdm, const QStringList& tables, const Answers& answers, InitOutcome* out = nullptr);

} // namespace kv::admin
