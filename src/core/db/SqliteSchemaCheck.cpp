/*
 * Reads an SQLite file's catalogue as raw bytes and compares it with an expected list of entries.
 * schemaEntries reads and sorts the rows. compareSchema then matches each row against the expected
 * entries, the optional ones and the ANALYZE tables, counting how many of each may still appear.
 * What is left over becomes extra or missing. first() names the first difference for a message.
 */
#include "db/SqliteSchemaCheck.h"

#include <QMap>
#include <algorithm>
#include <tuple>

#include <sqlite3.h>

namespace kv::db {

bool SchemaEntry::operator<(const SchemaEntry& o) const
{
    // The fields are compared in order: type, then name, table, sqlNull and sql, byte by byte.
    // std::sort and the QMap keys in compareSchema both rely on this ordering, so a sorted list
    // groups entries by type ("index" before "table" before "trigger").
    return std::tie(type, name, table, sqlNull, sql) < std::tie(o.type, o.name, o.table, o.sqlNull, o.sql);
}

// The bytes are decoded only for display; every comparison uses the raw bytes.
QString SchemaEntry::label() const { return QString::fromUtf8(type) + QLatin1Char(' ') + QString::fromUtf8(name); }

namespace {

QByteArray columnBytes(sqlite3_stmt* st, int i)
{
    const auto* p = static_cast<const char*>(sqlite3_column_blob(st, i));
    // A NULL column and a zero-length value both give a null pointer and both become an empty
    // non-null array, so only sqlNull tells them apart. The length is read after the pointer,
    // which is the order SQLite requires.
    return p ? QByteArray(p, sqlite3_column_bytes(st, i)) : QByteArray("");
}

} // namespace

std::optional<QList<SchemaEntry>> schemaEntries(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    // Only the main schema is read; attached and temp catalogues are not included.
    if (sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM main.sqlite_master", -1, &st, nullptr) != SQLITE_OK)
        return std::nullopt;
    QList<SchemaEntry> out;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        out << SchemaEntry{columnBytes(st, 0), columnBytes(st, 1), columnBytes(st, 2), columnBytes(st, 3),
                           sqlite3_column_type(st, 3) == SQLITE_NULL};
    sqlite3_finalize(st);
    // If any step fails, the partly read list is dropped rather than returned incomplete.
    if (rc != SQLITE_DONE) return std::nullopt;
    // Sorting makes the result independent of the order the file stores its rows in, so the first
    // difference reported is the same for equal files.
    std::sort(out.begin(), out.end());
    return out;
}

const QList<SchemaEntry>& statisticsTables()
{
    // Both entries have sqlNull false and exact statement text, so a statistics table with any
    // other definition does not match and counts as extra.
    static const QList<SchemaEntry> tables{
        {"table", "sqlite_stat1", "sqlite_stat1", "CREATE TABLE sqlite_stat1(tbl,idx,stat)"},
        {"table", "sqlite_stat4", "sqlite_stat4", "CREATE TABLE sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample)"},
    };
    return tables;
}

QString SchemaComparison::first() const
{
    // Extra entries are reported before missing ones, each in the order they were collected.
    if (!extra.isEmpty()) return QStringLiteral("多出或改动了 %1").arg(extra.first().label());
    if (!missing.isEmpty()) return QStringLiteral("缺少 %1").arg(missing.first().label());
    return {};
}

SchemaComparison compareSchema(const QList<SchemaEntry>& file, const QList<SchemaEntry>& expected,
                               const QList<SchemaEntry>& optional)
{
    // How often each entry may still be met: a second copy of an expected entry is extra.
    QMap<SchemaEntry, int> required, allowed;
    for (const SchemaEntry& e : expected) ++required[e];
    // Allowance is capped at one even if `optional` lists an entry twice. If an entry is both
    // expected and optional, a file may hold it twice: the first copy uses up the requirement and
    // the second uses the allowance.
    for (const SchemaEntry& e : optional) allowed[e] = 1;
    for (const SchemaEntry& e : statisticsTables()) allowed[e] = 1;
    SchemaComparison out;
    for (const SchemaEntry& e : file) {
        // Required counts are checked before allowances. For example, with index x expected once
        // and not optional, a file holding it twice gives the first copy to required and lists the
        // second as extra.
        if (auto it = required.find(e); it != required.end() && *it > 0) --*it;
        else if (auto at = allowed.find(e); at != allowed.end() && *at > 0) --*at;
        else out.extra << e;
    }
    // Whatever count is still owed becomes a missing entry, once per copy, in sorted key order.
    for (auto it = required.cbegin(); it != required.cend(); ++it)
        for (int i = 0; i < it.value(); ++i) out.missing << it.key();
    return out;
}

} // namespace kv::db
