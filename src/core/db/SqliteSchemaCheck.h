#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

struct sqlite3;

namespace kv::db {

// One row of an SQLite file's catalogue (sqlite_master) byte for byte as stored, so that
// no name or statement can pass for another one that merely reads alike (an embedded NUL,
// a tab, bytes that are no UTF-8). sqlNull tells a missing statement (an index SQLite
// makes for a key) from an empty one.
struct SchemaEntry {
    QByteArray type;
    QByteArray name;
    QByteArray table;
    QByteArray sql;
    bool sqlNull = false;

    bool operator==(const SchemaEntry& o) const = default;
    bool operator<(const SchemaEntry& o) const;
    // "<type> <name>" for messages.
    QString label() const;
};

// Every row of the catalogue of the database's main file, sorted; nullopt when it cannot
// be read.
std::optional<QList<SchemaEntry>> schemaEntries(sqlite3* db);

// The tables ANALYZE adds, exactly as SQLite makes them; nothing else named like them is
// one of them.
const QList<SchemaEntry>& statisticsTables();

// How a file's catalogue differs from the expected one: `expected` must be there, each
// entry exactly once; `optional` entries (made again when the set is opened) and the
// statistics tables may be there, each at most once. Everything else is extra.
struct SchemaComparison {
    QList<SchemaEntry> extra;
    QList<SchemaEntry> missing;
    bool same() const { return extra.isEmpty() && missing.isEmpty(); }
    // The first difference as a message's tail ("多出或改动了 trigger x", "缺少 index y").
    QString first() const;
};
SchemaComparison compareSchema(const QList<SchemaEntry>& file, const QList<SchemaEntry>& expected,
                               const QList<SchemaEntry>& optional = {});

} // namespace kv::db
