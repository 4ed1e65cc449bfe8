#pragma once
#include "db/Dialect.h"
#include "db/schema/TextIndexes.h"
#include "grid/SqlTableModel.h"

namespace kv::grid {

// The condition of a list's search panel: the field chosen in the list (its SQL name and
// its caption), the trimmed key and whether the match must be exact.
struct SearchCondition {
    enum class Kind {
        All,     // empty key: every row
        Filter,  // the rows that match
        BadDate, // a date field with a key that is not yyyy-mm-dd
    };
    Kind kind = Kind::All;
    Filter filter;
};

// The table a list shows, whose text index its search may go through, and whether the
// condition stands in that table's own WHERE or over a subquery of it (db::schema::RowsOf).
struct SearchSource {
    QString table;
    db::schema::RowsOf rows = db::schema::RowsOf::Subquery;
};

// A field whose caption holds "日期" matches the whole day of the key; an exact search
// compares equal; any other search looks for the key anywhere in the field's text,
// ignoring case, through the text index of the source's table where that index holds the
// field: the same rows, found without reading the table. The key is always a bound value;
// the field comes from the window's list.
SearchCondition searchCondition(const QString& field, const QString& caption, const QString& key, bool exact,
                                const db::Dialect& dialect, const SearchSource& source = {});

} // namespace kv::grid
