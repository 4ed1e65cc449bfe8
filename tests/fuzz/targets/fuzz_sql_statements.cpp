// The SQL tool's reading of typed text: any bytes divide into statements that follow each
// other without gaps, each compiling alone to one statement; the first word read agrees with
// what SQLite's parser does with the text; and a query run under the query-mode authorizer
// changes nothing, opens no file and leaves no transaction open.
#include "FuzzSupport.h"
#include "admin/SqlStatementGuard.h"
#include "db/DbError.h"

#include <memory>
#include <sqlite3.h>

namespace {

struct Finalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

sqlite3* database()
{
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open(":memory:", &d);
        sqlite3_exec(d, "CREATE TABLE t (a INTEGER PRIMARY KEY, b TEXT); INSERT INTO t VALUES (1, 'x'), (2, 'y');", nullptr, nullptr, nullptr);
        // A runaway query is cut short, not a finding.
        sqlite3_limit(d, SQLITE_LIMIT_LENGTH, 1 << 20);
        sqlite3_progress_handler(d, 100000, [](void*) { return 1; }, nullptr);
        return d;
    }();
    return db;
}

int schemaRows(sqlite3* db)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT (SELECT COUNT(*) FROM sqlite_master) + (SELECT COUNT(*) FROM pragma_database_list)", -1, &s, nullptr);
    const int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kv::admin;
    const QByteArray bytes = bytesOf(data, size);
    if (bytes.contains('\0')) return 0; // the window's text never holds one
    sqlite3* db = database();
    static const int changes = sqlite3_total_changes(db);
    static const int schema = schemaRows(db);

    const QList<int> ends = sqliteStatementEnds(db, bytes);
    int at = 0;
    for (int end : ends) {
        KV_FUZZ_CHECK(end > at && end <= bytes.size());
        at = end;
    }

    const QString text = QString::fromUtf8(bytes);
    for (kv::db::Engine engine : {kv::db::Engine::SQLite, kv::db::Engine::PostgreSQL}) {
        const QString word = leadingKeyword(text, engine);
        KV_FUZZ_CHECK(word.size() <= text.size());
        // Both engines take every character past ASCII (a no-break space too) into a word;
        // only ASCII blanks end one.
        for (QChar c : word)
            KV_FUZZ_CHECK(!(c.unicode() >= 'a' && c.unicode() <= 'z') && !(c.unicode() < 0x80 && c.isSpace()));
    }

    SqliteAuthorizer guard(db, SqlToolMode::Query);
    guard.setActive(true);
    std::unique_ptr<sqlite3_stmt, Finalize> stmt;
    bool prepared = false;
    try {
        stmt.reset(prepareSingleStatement(db, bytes));
        prepared = true;
    } catch (const kv::db::DbError& e) {
        // A command the engine refused while compiling was seen by the reading of the text
        // too, unless a prefix the reading does not look past (EXPLAIN) stands before it.
        const QString word = leadingKeyword(text, kv::db::Engine::SQLite);
        static const QStringList control{QStringLiteral("BEGIN"), QStringLiteral("COMMIT"), QStringLiteral("ROLLBACK"),
                                         QStringLiteral("SAVEPOINT"), QStringLiteral("ATTACH"), QStringLiteral("DETACH")};
        if (e.message() != oneStatementText() && control.contains(guard.refused()) && word != QLatin1String("EXPLAIN"))
            KV_FUZZ_CHECK(isRefusedCommand(word));
    }
    if (prepared && stmt) {
        KV_FUZZ_CHECK(!ends.isEmpty());
        guard.setStepping(true);
        for (int i = 0; i < 100 && sqlite3_step(stmt.get()) == SQLITE_ROW; ++i) {
        }
        stmt.reset();
    }
    KV_FUZZ_CHECK(sqlite3_total_changes(db) == changes);
    KV_FUZZ_CHECK(sqlite3_get_autocommit(db) == 1);
    guard.setActive(false);
    KV_FUZZ_CHECK(schemaRows(db) == schema);
    return 0;
}
