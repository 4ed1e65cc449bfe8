#pragma once
#include "common/RuleResult.h"
#include "common/Workbook.h"
#include "db/Database.h"
#include "masterdata/MasterKind.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace kv { class Tdm; }

namespace kv::masterdata {

// Where a column of the table takes its value from during an import: a column of the
// sheet, the one class chosen for every row, or one of a few fixed values (state, sex).
enum class ImportSource { Cell, Class, Choice };

struct ImportTarget {
    QString column;      // SpCode
    QString caption;     // "商品编码"
    ImportSource source = ImportSource::Cell;
    QString missing;     // the refusal when a required target is left unchosen
    QStringList choices; // Choice: the values offered, the first shown first
    bool required() const { return !missing.isEmpty(); }
};

// What the import window of one kind of master record shows and says.
struct ImportInfo {
    MasterKind kind;
    QString title;         // the window's caption
    QString noun;          // "商品资料"
    QString groupTitle;    // above the mapping lists
    QString templateFile;  // under the application's Excel directory
    QString help;
    QString emptyCode;     // a row with other cells but no code
    QString emptyName;
    QList<ImportTarget> targets;

    const ImportTarget* target(const QString& column) const;
};

const ImportInfo& importInfo(MasterKind kind);

// The names of a sheet's columns from its first row, trimmed; a column without a title is
// named by its letter ("C列"), and a repeated title gets its letter appended, so that every
// column can be picked by name. Empty for an empty sheet.
QStringList sheetColumnNames(const WorkbookSheet& sheet);

// For each target: the sheet column that feeds it (0-based), the class chosen for every row
// ("MainID)ClassName") and the fixed values chosen (by target column).
struct ImportMapping {
    QHash<QString, int> cells;
    QString classText;
    QHash<QString, QString> choices;
};

// The sheet columns named like a target (its caption, its column or the list's title),
// and the first value of each fixed choice that needs none (the employee's sex).
ImportMapping guessMapping(const ImportInfo& info, const QStringList& columnNames);

// "商品编码=编号,SpName=品名": targets by caption or column, sheet columns by name, added to
// mapping; refuses an unknown target or sheet column.
RuleResult mapByNames(const ImportInfo& info, const QStringList& columnNames, const QString& pairs, ImportMapping& mapping);

// The classes an import may put every row in, as "MainID)ClassName", read afresh each time.
QStringList importClassChoices(db::Database& db, MasterKind kind);

// The choices of the window, in the order they are checked: code, name, class, state.
RuleResult checkImportMapping(const ImportInfo& info, const ImportMapping& mapping);

struct ImportSummary {
    int imported = 0;
    int skipped = 0; // rows whose mapped cells are all empty
    QString message; // what to tell the user when it is done
};

inline const QString kAskDiscountAboveOne = QStringLiteral("discountAboveOne");
// More rows than this are refused: an import runs in one click and one transaction.
inline constexpr int kMaxImportRows = 50000;

// Imports the rows below the sheet's title row, all or nothing, in one transaction
// logged to SysLog. Each row goes through the record dialog's rules, with the class and
// fixed values of the mapping; a row whose mapped cells are all empty is skipped. Before
// anything is written, codes repeated in the sheet or already stored are refused naming
// the sheet row; refusals and questions name file, sheet and row. A question answered Yes
// (in answers) holds for every row. Throws db::DbError (nothing written).
RuleResult importSheet(Tdm& dm, MasterKind kind, const QString& file, const WorkbookSheet& sheet,
                       const ImportMapping& mapping, const Answers& answers, ImportSummary* summary);

} // namespace kv::masterdata
