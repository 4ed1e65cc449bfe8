/*
 * Reads and checks the statements typed into the SQL tool. leadingKeyword skips blanks, semicolons
 * and comments the way the chosen engine tokenizes them and returns the first word in upper case,
 * which isRefusedCommand matches against a fixed list. SqliteAuthorizer hooks into a SQLite
 * connection and, only while active, denies each action the mode does not permit, recording the
 * denied command's name so refusalText can word the message. prepareSingleStatement and
 * sqliteStatementEnds both walk the text through prepareNext, so SQLite's own parser decides where
 * each statement ends.
 */
#include "admin/SqlStatementGuard.h"

#include "db/DbError.h"

#include <QList>
#include <memory>
#include <sqlite3.h>

namespace kv::admin {

namespace {

// The blanks of both tokenizers (SQLite's and PostgreSQL's), ASCII only: anything else
// starts a token.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
        || c == QLatin1Char('\f') || c == QLatin1Char('\v');
}

// Word characters of both: ASCII letters, digits, "_", "$" and every character past ASCII.
bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    // Every code unit at or above 0x80 counts, so a non-ASCII letter, or either half of a
    // surrogate pair, extends a word rather than ending it.
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '$' || u >= 0x80;
}

// Past the block comment opening at i ("/*"); PostgreSQL nests them, SQLite does not. An
// unclosed comment runs to the end.
qsizetype pastBlockComment(const QString& s, qsizetype i, bool nested)
{
    int depth = 0;
    const qsizetype n = s.size();
    while (i < n) {
        if (i + 1 < n && s[i] == QLatin1Char('/') && s[i + 1] == QLatin1Char('*') && (nested || depth == 0)) {
            ++depth;
            i += 2;
        } else if (i + 1 < n && s[i] == QLatin1Char('*') && s[i + 1] == QLatin1Char('/')) {
            i += 2;
            if (--depth == 0) return i;
        } else {
            ++i;
        }
    }
    return n;
}

// Turns an authorizer action and its first two arguments into the word shown to the person. For a
// transaction action SQLite passes the operation in a; for a function call it passes the
// function's name in b. Unknown codes come out as "#" followed by the number.
QString actionName(int action, const char* a, const char* b)
{
    switch (action) {
    case SQLITE_ATTACH: return QStringLiteral("ATTACH");
    case SQLITE_DETACH: return QStringLiteral("DETACH");
    case SQLITE_PRAGMA: return QStringLiteral("PRAGMA");
    case SQLITE_TRANSACTION: return a ? QString::fromUtf8(a) : QStringLiteral("BEGIN");
    case SQLITE_SAVEPOINT: return QStringLiteral("SAVEPOINT");
    case SQLITE_INSERT: return QStringLiteral("INSERT");
    case SQLITE_UPDATE: return QStringLiteral("UPDATE");
    case SQLITE_DELETE: return QStringLiteral("DELETE");
    case SQLITE_ALTER_TABLE: return QStringLiteral("ALTER");
    case SQLITE_ANALYZE: return QStringLiteral("ANALYZE");
    case SQLITE_REINDEX: return QStringLiteral("REINDEX");
    case SQLITE_FUNCTION: return b ? QString::fromUtf8(b) : QString();
    case SQLITE_CREATE_INDEX: case SQLITE_CREATE_TABLE: case SQLITE_CREATE_TEMP_INDEX: case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER: case SQLITE_CREATE_TEMP_VIEW: case SQLITE_CREATE_TRIGGER: case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_VTABLE:
        return QStringLiteral("CREATE");
    case SQLITE_DROP_INDEX: case SQLITE_DROP_TABLE: case SQLITE_DROP_TEMP_INDEX: case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER: case SQLITE_DROP_TEMP_VIEW: case SQLITE_DROP_TRIGGER: case SQLITE_DROP_VIEW:
    case SQLITE_DROP_VTABLE:
        return QStringLiteral("DROP");
    default: return QStringLiteral("#%1").arg(action);
    }
}

// Functions that load code into the process or change the engine's own tables.
bool isRefusedFunction(const char* name)
{
    // A call without a name is not refused here.
    if (!name) return false;
    return sqlite3_stricmp(name, "load_extension") == 0 || sqlite3_stricmp(name, "fts3_tokenizer") == 0;
}

// Past what one call of SQLite takes (the offsets are int).
constexpr qsizetype kMaxStatementBytes = 1 << 30;

// Deleter for unique_ptr, so that a compiled statement is finalized on every way out of a scope,
// throws included.
struct Finalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

// The extended error code, as text, fills the error's state field.
db::DbError sqliteError(sqlite3* db) { return db::DbError(QString::fromUtf8(sqlite3_errmsg(db)), QString::number(sqlite3_extended_errcode(db))); }

// Compiles the first statement from offset on, skipping empty ones; nullptr at the end.
// *end receives the offset past the statement.
sqlite3_stmt* prepareNext(sqlite3* db, const QByteArray& utf8, int offset, int* end)
{
    const char* base = utf8.constData();
    int at = offset;
    while (at < utf8.size()) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        // The length is given, so SQLite stops at the array's end. tail comes back pointing just
        // past the one statement it compiled.
        const int rc = sqlite3_prepare_v2(db, base + at, int(utf8.size() - at), &stmt, &tail);
        if (rc != SQLITE_OK) throw sqliteError(db);
        const int next = tail ? int(tail - base) : int(utf8.size());
        if (stmt) {
            *end = next;
            return stmt;
        }
        // Only blanks, comments or ";" were read: nothing to run there.
        if (next <= at) break;
        at = next;
    }
    *end = int(utf8.size());
    return nullptr;
}

} // namespace

// refusedOr in SqlTool.cpp compares error messages with this text to tell a second-statement error
// apart from an authorizer refusal.
QString oneStatementText() { return QStringLiteral("一次只能执行一条命令。"); }

QString leadingKeyword(const QString& statement, db::Engine engine)
{
    // The engine choice governs two things: whether block comments nest, and whether "\r" also
    // ends a line comment.
    const bool nested = engine == db::Engine::PostgreSQL;
    const qsizetype n = statement.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = statement[i];
        // A ";" is skipped as an empty statement, so ";;COMMIT" still yields COMMIT.
        if (isBlank(c) || c == QLatin1Char(';')) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && statement[i + 1] == QLatin1Char('-')) {
            // SQLite ends a line comment at "\n" only, PostgreSQL at "\r" too.
            while (i < n && statement[i] != QLatin1Char('\n') && (!nested || statement[i] != QLatin1Char('\r'))) ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && statement[i + 1] == QLatin1Char('*')) {
            i = pastBlockComment(statement, i, nested);
        } else {
            break;
        }
    }
    qsizetype end = i;
    while (end < n && isWordChar(statement[end])) ++end;
    QString word = statement.mid(i, end - i);
    // Only ASCII a to z are upper-cased; other characters stay as they are.
    for (QChar& c : word)
        if (c.unicode() >= 'a' && c.unicode() <= 'z') c = QChar(c.unicode() - 'a' + 'A');
    return word;
}

bool isRefusedCommand(const QString& keyword)
{
    static const QStringList refused{
        QStringLiteral("BEGIN"),   QStringLiteral("START"),   QStringLiteral("COMMIT"), QStringLiteral("END"),
        QStringLiteral("ROLLBACK"), QStringLiteral("ABORT"),  QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE"),
        QStringLiteral("PREPARE"), QStringLiteral("ATTACH"),  QStringLiteral("DETACH"), QStringLiteral("PRAGMA"),
        QStringLiteral("VACUUM"),  QStringLiteral("COPY"),    QStringLiteral("SET"),    QStringLiteral("RESET"),
        QStringLiteral("LOAD"),    QStringLiteral("DISCARD")};
    // This is an exact, case-sensitive match, so it relies on leadingKeyword's upper-casing.
    // "PREPARE" refuses PREPARE TRANSACTION and plain PREPARE alike, and "SET" refuses every SET
    // form.
    return refused.contains(keyword);
}

SqliteAuthorizer::SqliteAuthorizer(sqlite3* db, SqlToolMode mode) : m_db(db), m_mode(mode)
{
    // The object's own address is registered as the callback's data, which is why copying is
    // deleted and the destructor unregisters it.
    sqlite3_set_authorizer(m_db, &SqliteAuthorizer::decide, this);
}

SqliteAuthorizer::~SqliteAuthorizer() { sqlite3_set_authorizer(m_db, nullptr, nullptr); }

// The database name and the trigger or view name (c, d) play no part in the decision.
int SqliteAuthorizer::decide(void* self, int action, const char* a, const char* b, const char* c, const char* d)
{
    return static_cast<SqliteAuthorizer*>(self)->decide(action, a, b);
}

int SqliteAuthorizer::decide(int action, const char* a, const char* b)
{
    // While inactive, everything passes, so the tool's own BEGIN, log inserts and COMMIT around a
    // typed statement are untouched.
    if (!m_active) return SQLITE_OK;
    bool allowed = false;
    switch (action) {
    // These actions are denied in both modes.
    case SQLITE_ATTACH: case SQLITE_DETACH: case SQLITE_PRAGMA: case SQLITE_TRANSACTION: case SQLITE_SAVEPOINT:
        allowed = false;
        break;
    case SQLITE_FUNCTION:
        allowed = !isRefusedFunction(b);
        break;
    // Plain reading is allowed in both modes.
    case SQLITE_READ: case SQLITE_SELECT: case SQLITE_RECURSIVE:
        allowed = true;
        break;
    default:
        // Writes and schema changes: what the update mode is for.
        allowed = m_mode == SqlToolMode::Update;
        break;
    }
    if (allowed) return SQLITE_OK;
    // While the statement steps, an attach can only be VACUUM INTO's own, so the refusal names
    // VACUUM.
    m_refused = action == SQLITE_ATTACH && m_stepping ? QStringLiteral("VACUUM") : actionName(action, a, b);
    return SQLITE_DENY;
}

QString SqliteAuthorizer::refusalText() const
{
    if (m_mode == SqlToolMode::Query && !isRefusedCommand(m_refused))
        return QStringLiteral("查询命令只能读取数据，不能执行 %1。").arg(m_refused);
    return QStringLiteral("不能在这里执行 %1 命令。").arg(m_refused);
}

sqlite3_stmt* prepareSingleStatement(sqlite3* db, const QByteArray& utf8)
{
    // Above this size the int offsets handed to SQLite would overflow.
    if (utf8.size() > kMaxStatementBytes) throw db::DbError(QStringLiteral("命令太长。"));
    int end = 0;
    std::unique_ptr<sqlite3_stmt, Finalize> first(prepareNext(db, utf8, 0, &end));
    if (!first) return nullptr;
    // What follows must compile to nothing; a statement there, or text that is not one, is
    // a second command.
    bool more = false;
    // A compile error in the remainder also counts as a second command. So "SELECT 1; garbage"
    // gets the one-statement message rather than SQLite's syntax error.
    try {
        int rest = 0;
        std::unique_ptr<sqlite3_stmt, Finalize> second(prepareNext(db, utf8, end, &rest));
        more = second != nullptr;
    } catch (const db::DbError&) {
        more = true;
    }
    if (more) throw db::DbError(oneStatementText());
    // Ownership passes to the caller, who must finalize the statement.
    return first.release();
}

QList<int> sqliteStatementEnds(sqlite3* db, const QByteArray& utf8)
{
    QList<int> ends;
    // Text that is too long yields no ends at all.
    if (utf8.size() > kMaxStatementBytes) return ends;
    int at = 0;
    while (at < utf8.size()) {
        int end = at;
        try {
            // Each statement is compiled only to learn where it ends, and is finalized at once.
            std::unique_ptr<sqlite3_stmt, Finalize> stmt(prepareNext(db, utf8, at, &end));
            if (!stmt) break;
        } catch (const db::DbError&) {
            break;
        }
        // Example: "SELECT 1; SELECT 2;" gives [9, 19], because each tail lies just past its ";".
        if (end <= at) break;
        ends << end;
        at = end;
    }
    return ends;
}

} // namespace kv::admin
