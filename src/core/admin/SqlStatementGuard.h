#pragma once
#include "db/Dialect.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;

namespace kv::admin {

// What the SQL tool lets a typed statement do is decided by the engine that runs it where
// the engine can say: SQLite's authorizer sees every action a statement takes while it is
// compiled and run, SQLite's own parser says where a statement ends, and PostgreSQL's
// extended protocol carries one statement only. What PostgreSQL would run inside any
// transaction (COMMIT, PREPARE TRANSACTION, COPY …) is known by the statement's first word,
// read past blanks and comments exactly as the server's tokenizer reads them; on SQLite that
// reading only turns the plainly refused commands away early, with a clear message.

enum class SqlToolMode { Query, Update };

// The first word of a statement as the engine's tokenizer reads it: after blanks, comments
// ("--" to the line's end; "/* */", nested on PostgreSQL) and empty statements (";"), the
// longest run of word characters, in upper case; empty when the statement starts otherwise.
QString leadingKeyword(const QString& statement, db::Engine engine);

// Commands the tool never runs, whatever follows them: they would end or split the tool's
// own transaction (BEGIN, COMMIT, SAVEPOINT, PREPARE TRANSACTION …), reach files or
// databases beside the set (ATTACH, COPY, VACUUM INTO), or change how the connection behaves.
bool isRefusedCommand(const QString& keyword);

// Installs an authorizer on a SQLite connection for as long as it lives. While active (the
// typed statement is compiled and run), it refuses: ATTACH and DETACH (and with them VACUUM,
// which attaches its copy), PRAGMA, transaction control and savepoints, functions that load
// code; in query mode everything but reading. While inactive the tool's own statements (its
// transaction, the log) pass.
class SqliteAuthorizer {
public:
    SqliteAuthorizer(sqlite3* db, SqlToolMode mode);
    ~SqliteAuthorizer();
    SqliteAuthorizer(const SqliteAuthorizer&) = delete;
    SqliteAuthorizer& operator=(const SqliteAuthorizer&) = delete;

    void setActive(bool active) { m_active = active; m_refused.clear(); }
    // Running starts: an attach now is VACUUM's own.
    void setStepping(bool stepping) { m_stepping = stepping; }
    // The command last refused ("ATTACH", "PRAGMA", "COMMIT" …); empty when none was.
    const QString& refused() const { return m_refused; }
    // The refusal as the person reads it.
    QString refusalText() const;

private:
    static int decide(void* self, int action, const char* a, const char* b, const char* c, const char* d);
    int decide(int action, const char* a, const char* b);

    sqlite3* m_db;
    SqlToolMode m_mode;
    bool m_active = false;
    bool m_stepping = false;
    QString m_refused;
};

// "一次只能执行一条命令。"
QString oneStatementText();

// The one statement of utf8, compiled on db: empty statements and comments around it are
// allowed, a second statement is not. Throws db::DbError with SQLite's message, or with
// oneStatementText() when more follows; nullptr when the text holds no statement.
sqlite3_stmt* prepareSingleStatement(sqlite3* db, const QByteArray& utf8);

// Where SQLite ends each statement of utf8 (byte offsets past each one), up to the first
// that does not compile on db.
QList<int> sqliteStatementEnds(sqlite3* db, const QByteArray& utf8);

} // namespace kv::admin
