#pragma once
#include "db/Database.h"

#include <optional>

namespace kv::db {

// Fills the hosts and ports of `o` from the settings' words: one server ("db.shop.lan",
// "5432") or several separated by commas, a primary and its standbys ("db1,db2",
// "5432" for both or "5432,5433" one each). With several, sessions that write go to the
// one that accepts writes (read-write). The reason in Chinese when the words do not fit.
std::optional<QString> applyServerList(PgOptions& o, const QString& hosts, const QString& ports);

} // namespace kv::db
