#pragma once
#include "db/Database.h"

#include <QStringList>

namespace kv::db::schema {

// Text columns searched anywhere inside them (goods and partners by keyword, bill lists
// by a field) are indexed by their trigrams: an FTS5 table with the trigram tokenizer on
// SQLite, kept by triggers on the table; on PostgreSQL one pg_trgm GIN index per table
// over its indexed columns joined into one text.
struct TextIndex {
    QString table;
    QStringList columns; // the key of the table first
    // PostgreSQL: rows go into the index when written rather than into the pending list
    // GIN keeps for later, which every search would read through to its end; for tables
    // written seldom and searched while typing.
    bool writeThrough = false;
    const QString& key() const { return columns.first(); }
    // The SQLite index table beside `table`.
    QString ftsTable() const { return table + QStringLiteral("_Trgm"); }
};
const QList<TextIndex>& textIndexes();
// The index of a table, nullptr when its text is not indexed.
const TextIndex* textIndexOf(const QString& table);
// Whether the text index of `table` holds `column`.
bool isIndexedColumn(const QString& table, const QString& column);

// Gives a set the indexes it lacks (one made before them, a restored copy) and fills
// them from its rows; a set that has them costs one look at its catalogue. On SQLite
// failure is an error (the searches read the index); a server that refuses (no
// pg_trgm, no right to create an index) leaves its searches unindexed but as exact.
void ensureTextIndexes(Database& db);

// Whether a schema object (table, shadow table, trigger) belongs to a text index: such
// objects may be missing from a copy of a set and are made again when it is opened.
bool isTextIndexObject(const QString& name);

// Rows of `table` where one of `columns` holds `key` as `column LIKE '%key%'` (ILIKE on
// PostgreSQL) finds it, "%" and "_" in the key keeping their meaning: the same rows as
// that condition, found through the index where the key has a run of three characters
// between wildcards. The key is bound as :<param>; the SQLite index query as :<param>Fts.
// `rows` says what the condition stands over: rows of a subquery that may leave out
// columns of the table (found again by the table's key), or the table's own rows with all
// their columns (its WHERE, or a SELECT * of it), which PostgreSQL filters in the one
// reading of the index, without looking every row up a second time by its key.
// `Bounded` is the table's own rows within a narrow condition of the same WHERE that an
// index of the table serves (a bill list's period): PostgreSQL weighs the two indexes;
// SQLite, whose trigram index can only give the hits of the whole history, reads the
// bounded rows and lets the LIKE decide, so that a key most bills hold costs what the
// period holds and not what the history does.
struct TextMatch {
    QString sql;
    Params params;
};
enum class RowsOf { Subquery, Table, Bounded };
TextMatch containsAny(const Dialect& dialect, const QString& table, const QStringList& columns, const QString& key,
                      const QString& param = QStringLiteral("sKey"), RowsOf rows = RowsOf::Subquery);

} // namespace kv::db::schema
