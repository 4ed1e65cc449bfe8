#pragma once
#include "db/schema/SetMigration.h"

namespace kv::admin {

// Moving account sets between the data folder and a server, with their catalogue rows:
// the embedded catalogue is MultiDB.db beside the set files.

// Copies data/<name>.db (file) to the server as `name`; the set keeps the password and
// note of its row in the catalogue beside the file, when there is one. The file and that
// catalogue are only read. Throws db::DbError with the message to show.
db::MigrationResult moveSetToServer(const QString& file, const db::PgOptions& server, const QString& name,
                                    const db::MigrationProgress& progress = {},
                                    const QString& serverCatalog = QString::fromLatin1(db::schema::kServerCatalog));

// Copies the server set `name` into file; when a catalogue MultiDB.db lies beside the
// file, the copy is listed there under the file's base name with the server row's
// password and note (refused beforehand when that name is listed already; the file is
// removed again when listing fails). Throws db::DbError.
db::MigrationResult copySetToFile(const db::PgOptions& server, const QString& name, const QString& file,
                                  const db::MigrationProgress& progress = {},
                                  const QString& serverCatalog = QString::fromLatin1(db::schema::kServerCatalog));

} // namespace kv::admin
