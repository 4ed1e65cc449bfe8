#pragma once
#include "db/Database.h"
#include "db/schema/ServerSets.h"

#include <functional>
#include <optional>

namespace kv::db {

namespace schema { struct TableDef; }

// Moving a whole account set between the embedded engine and a server: a shop that
// outgrows one computer copies its file into a new server database, and a server set can
// be taken back into a file (a local copy, a backup). The copy is made with the
// program's own schema, checked against the source and only then put where clients find
// it; a failure at any point leaves no half-copied set behind.

// The row count of a table and, for every money and quantity column, the sum of its
// values in ten-thousandths: the same figures computed on both engines must agree.
struct TableTally {
    QString table;
    qint64 rows = 0;
    QStringList sums; // one per money or quantity column, in column order, as integer text
    bool operator==(const TableTally&) const = default;
};

// The catalogue row a set carries across: its password hash, note and creation time.
struct CatalogEntry {
    QString passwordHash;
    QString note;
    QString created;
};

struct MigrationResult {
    QList<TableTally> tables;
    qint64 rows = 0;
    std::optional<CatalogEntry> entry; // the source's catalogue row (copying to a file)
    // Half-built databases an earlier copy left on the server when it was killed, removed
    // by this one; for the caller to say so.
    QStringList removedLeftovers;
};

using MigrationProgress = std::function<void(const QString& table, qint64 rows)>;

// Refuses (DbError) a database that is not an account set of this program's schema.
void checkIsAccountSet(Database& db);

// The tally of one table as the database itself sums it.
TableTally tallyTable(Database& db, const schema::TableDef& table);

// Copies the SQLite account set file into a new database `name` on the server and
// registers it in the server's catalogue (with entry's password and note; the default
// password when there is none). The file is only read. Refused when the name is taken
// on the server or in its catalogue, or the catalogue is missing. Throws DbError.
// Before it builds, it drops what a killed copy left: databases named exactly as a copy
// names its unfinished one, that no copy is building and nobody is connected to.
MigrationResult migrateToServer(const QString& file, const PgOptions& server, const QString& name,
                                const std::optional<CatalogEntry>& entry, const MigrationProgress& progress = {},
                                const QString& catalog = QString::fromLatin1(schema::kServerCatalog));

// Copies the server set `name` into a new SQLite file; refused when the file exists.
// The result carries the set's catalogue row on the server, if it has one, for the
// caller to list the file in a local catalogue. Throws DbError.
MigrationResult migrateToFile(const PgOptions& server, const QString& name, const QString& file,
                              const MigrationProgress& progress = {},
                              const QString& catalog = QString::fromLatin1(schema::kServerCatalog));

} // namespace kv::db
