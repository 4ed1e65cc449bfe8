// The restore's schema check against hostile catalogues. The input is SQL run on a small
// set with the schema table writable, as a hostile backup is made; the image is then
// opened afresh, as a restore opens a file, and checked. Whatever the check takes holds
// the set's own tables, indexes and triggers and SQLite's statistics tables, nothing
// else: a row written to the log changes no password.
#include "FuzzSupport.h"
#include "db/SqliteSchemaCheck.h"

#include <sqlite3.h>

namespace {

const char* kOwnSchema =
    "CREATE TABLE ZlUserInfo(UserCode TEXT PRIMARY KEY, UserPassWord TEXT);"
    "CREATE TABLE SysLog(iID INTEGER PRIMARY KEY AUTOINCREMENT, sUserName TEXT, sNote TEXT);"
    "CREATE INDEX ix_syslog_note ON SysLog(sNote);"
    "CREATE TRIGGER SysLog_count AFTER INSERT ON SysLog BEGIN SELECT 1; END;"
    "INSERT INTO ZlUserInfo VALUES('admin', 'secret');";

int stopLongRuns(void* steps)
{
    return ++*static_cast<int*>(steps) > 20000;
}

sqlite3* openMemory()
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    // Nothing the input runs reaches a file.
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);
    return db;
}

const QList<kv::db::SchemaEntry>& own()
{
    static const QList<kv::db::SchemaEntry> entries = [] {
        sqlite3* db = openMemory();
        sqlite3_exec(db, kOwnSchema, nullptr, nullptr, nullptr);
        auto out = kv::db::schemaEntries(db);
        sqlite3_close(db);
        KV_FUZZ_CHECK(out && out->size() == 6); // three tables (sqlite_sequence), two indexes, a trigger
        return *out;
    }();
    return entries;
}

bool soundFile(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW
              && QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    return ok;
}

QByteArray password(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    QByteArray out("(none)");
    if (sqlite3_prepare_v2(db, "SELECT UserPassWord FROM ZlUserInfo WHERE UserCode = 'admin'", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        out = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
    sqlite3_finalize(st);
    return out;
}

int countOf(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray sql = bytesOf(data, size); // NUL-terminated
    const auto& expected = own();

    sqlite3* maker = openMemory();
    sqlite3_exec(maker, kOwnSchema, nullptr, nullptr, nullptr);
    sqlite3_db_config(maker, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
    sqlite3_exec(maker, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
    int steps = 0;
    sqlite3_progress_handler(maker, 100, stopLongRuns, &steps);
    sqlite3_exec(maker, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_progress_handler(maker, 0, nullptr, nullptr);
    sqlite3_int64 length = 0;
    unsigned char* image = sqlite3_serialize(maker, "main", &length, 0);
    sqlite3_close(maker);
    if (!image) return 0;

    // Opened as the restore opens a file: defensive, the schema not trusted.
    sqlite3* file = openMemory();
    if (sqlite3_deserialize(file, "main", image, length, length, SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE)
        != SQLITE_OK) {
        sqlite3_close(file);
        return 0;
    }
    sqlite3_db_config(file, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(file, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_progress_handler(file, 100, stopLongRuns, &steps);
    steps = 0;
    // The restore reads the catalogue only of a file its quick check finds sound.
    const auto entries = soundFile(file) ? kv::db::schemaEntries(file) : std::nullopt;
    if (entries && kv::db::compareSchema(*entries, expected).same()) {
        KV_FUZZ_CHECK(countOf(file, "SELECT COUNT(*) FROM sqlite_master WHERE type IN ('trigger', 'view')") == 1);
        KV_FUZZ_CHECK(countOf(file, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'") <= 5); // with sqlite_sequence and the statistics
        const QByteArray before = password(file);
        steps = 0;
        if (sqlite3_exec(file, "INSERT INTO SysLog(sUserName, sNote) VALUES('admin', '从 x.db 恢复账套')", nullptr, nullptr, nullptr) == SQLITE_OK)
            KV_FUZZ_CHECK(password(file) == before);
    }
    sqlite3_close(file);
    return 0;
}
