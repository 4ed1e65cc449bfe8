/*
 * Runs the SQL tool's typed text. runSqlQuery runs one read-only statement and returns its rows;
 * runSqlUpdate treats each non-empty line as a statement and runs them all in one transaction.
 * Both go through ToolConnection, a fresh connection to the same set. It checks each statement's
 * first word, then runs the statement under the SQLite authorizer or through PostgreSQL's extended
 * protocol, keeping at most kSqlToolMaxRows rows. Errors arrive as db::DbError and become a
 * RuleResult refusal. Every query and every failed update is logged on the program's connection;
 * successful update statements are logged inside the tool's transaction.
 */
#include "admin/SqlTool.h"

#include "admin/SqlStatementGuard.h"
#include "session/SysLog.h"
#include "db/PgHandle.h"
#include "db/SqliteHandle.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace kv::admin {

namespace {

QString refusedCommandText(const QString& keyword) { return QStringLiteral("不能在这里执行 %1 命令。").arg(keyword); }

struct Finalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

QVariant sqliteValue(sqlite3_stmt* stmt, int column)
{
    // The value's stored type in this row, not the column's declared type, picks the QVariant
    // type.
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_NULL: return QVariant();
    case SQLITE_BLOB:
        // The blob's bytes are copied into the QByteArray, so they stay valid after the next step.
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)), sqlite3_column_bytes(stmt, column));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)), sqlite3_column_bytes(stmt, column));
    }
}

// The server's text form of a value, as a number where the column's type is one.
QVariant pgValue(const PGresult* r, int row, int column)
{
    // NULL is checked first, because PQgetvalue returns an empty string for a null field.
    if (PQgetisnull(r, row, column)) return QVariant();
    const char* text = PQgetvalue(r, row, column);
    switch (PQftype(r, column)) {
    // The server's text form of a boolean is "t" or "f".
    case 16: return QVariant(text[0] == 't');                            // boolean
    case 20: case 21: case 23: return QVariant(QByteArray(text).toLongLong()); // integers
    case 700: case 701: return QVariant(QByteArray(text).toDouble());    // real, double precision
    // Other types, such as numeric, stay as their text, so no precision is lost.
    default: return QString::fromUtf8(text);
    }
}

QString pgMessage(const PGresult* r, PGconn* c)
{
    // The primary message field is preferred. Without a result, or without that field, the
    // connection's last error message is used.
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return QString::fromUtf8(primary ? primary : PQerrorMessage(c)).trimmed();
}

// A new connection to the set of main, with the same login, sharing nothing with it.
// Read-only: SQLite opens the file read-only; PostgreSQL makes every transaction of the
// session read-only.
std::unique_ptr<db::Database> openAnother(const db::Database& main, bool readOnly)
{
    // SQLite opens the same file, read-only or with MustExist, so a missing file is never created
    // here.
    if (main.isSqlite())
        return db::Database::openSqlite(main.location(), readOnly ? db::Database::OpenMode::ReadOnly : db::Database::OpenMode::MustExist);
    const QSqlDatabase h = main.handle();
    db::PgOptions o;
    o.host = h.hostName();
    o.port = h.port();
    o.database = h.databaseName();
    o.user = h.userName();
    o.password = h.password();
    // Of the connection options, only connect_timeout and sslmode are carried over into the new
    // options.
    for (const QString& option : h.connectOptions().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = option.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = option.section(QLatin1Char('='), 1).trimmed();
        if (key == QLatin1String("connect_timeout")) o.connectTimeoutSeconds = value.toInt();
        else if (key == QLatin1String("sslmode")) o.sslMode = value;
    }
    auto db = db::Database::openPostgres(o);
    // Every later transaction of this session is read-only, and runSqlQuery also sets its own
    // transaction read-only.
    if (readOnly) db->exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
    return db;
}

// The typed statements run on a connection of their own, opened for one run and closed
// after it: nothing a statement does to a connection outlives the run, and the program's own
// connection never carries what was typed. Each statement runs alone, as the engine reads it.
class ToolConnection {
public:
    ToolConnection(db::Database& main, SqlToolMode mode)
        : m_db(openAnother(main, mode == SqlToolMode::Query)), m_mode(mode)
    {
        // A PostgreSQL connection gets no authorizer. m_guard stays empty there, so refusedOr may
        // be reached from runSqlite only.
        if (!m_db->isSqlite()) return;
        // On SQLite, query_only adds a second refusal of writes beside the authorizer.
        if (mode == SqlToolMode::Query) m_db->exec(QStringLiteral("PRAGMA query_only=ON"));
        m_guard.emplace(db::sqliteHandle(*m_db), mode);
    }
    db::Database& db() { return *m_db; }

    // Runs one statement; its rows go to out when given. Throws db::DbError.
    void run(const QString& sql, SqlQueryResult* out)
    {
        // The first-word check runs before the engine sees the text, on both engines.
        const QString word = leadingKeyword(sql, m_db->engine());
        if (isRefusedCommand(word)) throw db::DbError(refusedCommandText(word));
        if (m_db->isSqlite()) runSqlite(sql, out);
        else runPostgres(sql, out);
        // The update's all-or-nothing rests on its one transaction: whatever ended it is a fault.
        if (m_mode == SqlToolMode::Update && !inTransaction()) throw db::DbError(QStringLiteral("命令结束了更新所在的事务。"));
    }

private:
    bool inTransaction()
    {
        // On SQLite, autocommit being off means a transaction is open.
        if (m_db->isSqlite()) return sqlite3_get_autocommit(db::sqliteHandle(*m_db)) == 0;
        return PQtransactionStatus(db::pgHandle(m_db->handle())) == PQTRANS_INTRANS;
    }

    db::DbError refusedOr(const db::DbError& e) const
    {
        // SQLite's own error is kept for the one-statement message or when the authorizer refused
        // nothing. Otherwise the authorizer's wording replaces SQLite's message, and the state
        // code is kept.
        if (e.message() == oneStatementText() || m_guard->refused().isEmpty()) return e;
        return db::DbError(m_guard->refusalText(), e.sqlState());
    }

    void runSqlite(const QString& sql, SqlQueryResult* out)
    {
        sqlite3* h = db::sqliteHandle(*m_db);
        m_guard->setActive(true);
        // The scope guard deactivates the authorizer on every exit, throws included, so the
        // statements the tool runs afterwards pass.
        const auto inactive = qScopeGuard([this] {
            m_guard->setStepping(false);
            m_guard->setActive(false);
        });
        std::unique_ptr<sqlite3_stmt, Finalize> stmt;
        try {
            stmt.reset(prepareSingleStatement(h, sql.toUtf8()));
        } catch (const db::DbError& e) {
            throw refusedOr(e);
        }
        // Text that holds only comments or ";" runs nothing and leaves out empty.
        if (!stmt) return;
        // From here on an ATTACH can only come from running the statement, which the authorizer
        // names VACUUM.
        m_guard->setStepping(true);
        const int columns = sqlite3_column_count(stmt.get());
        // Column names are taken before stepping, so a query with no rows still shows its columns.
        if (out)
            for (int i = 0; i < columns; ++i) out->columns << QString::fromUtf8(sqlite3_column_name(stmt.get(), i));
        int rc = SQLITE_DONE;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            // Without out (update mode), rows are stepped through and dropped.
            if (!out) continue;
            // The limit is checked before a row is added: exactly kSqlToolMaxRows rows are kept,
            // and truncated is set only when one more row exists. The unfinished statement is
            // finalized by the unique_ptr.
            if (out->rows.size() == kSqlToolMaxRows) {
                out->truncated = true;
                return;
            }
            QVariantList row;
            row.reserve(columns);
            for (int i = 0; i < columns; ++i) row << sqliteValue(stmt.get(), i);
            out->rows << row;
        }
        if (rc != SQLITE_DONE)
            throw refusedOr(db::DbError(QString::fromUtf8(sqlite3_errmsg(h)), QString::number(sqlite3_extended_errcode(h))));
    }

    // The extended protocol carries exactly one statement: the server refuses a text that
    // holds more, so nothing after a ";" runs unseen.
    void runPostgres(const QString& sql, SqlQueryResult* out)
    {
        // The statement runs on the connection itself, inside the run's transaction.
        m_db->sendWaiting();
        PGconn* c = db::pgHandle(m_db->handle());
        // No parameters are sent. Sending through the extended protocol is what makes the server
        // refuse text that holds more than one statement.
        if (!PQsendQueryParams(c, sql.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
            throw db::DbError(pgMessage(nullptr, c));
        // Single-row mode delivers rows one at a time, so the row limit can stop a long result
        // early. It is set right after sending and before any result is read.
        PQsetSingleRowMode(c);
        QString error;
        QString state;
        bool stopped = false;
        // The cancel request goes out at most once, while the loop below keeps reading until the
        // server has finished.
        const auto stop = [&] {
            if (stopped) return;
            stopped = true;
            if (PGcancel* cancel = PQgetCancel(c)) {
                char reason[256];
                PQcancel(cancel, reason, sizeof reason);
                PQfreeCancel(cancel);
            }
        };
        // The results are read until PQgetResult returns null, which libpq requires before the
        // connection takes another command. Each result is cleared by the scope guard.
        while (PGresult* r = PQgetResult(c)) {
            const auto clear = qScopeGuard([r] { PQclear(r); });
            switch (PQresultStatus(r)) {
            case PGRES_SINGLE_TUPLE:
            case PGRES_TUPLES_OK:
                if (!out || stopped) break;
                // The column names come from the first result that carries rows.
                if (out->columns.isEmpty())
                    for (int i = 0; i < PQnfields(r); ++i) out->columns << QString::fromUtf8(PQfname(r, i));
                for (int row = 0; row < PQntuples(r) && !stopped; ++row) {
                    if (out->rows.size() == kSqlToolMaxRows) {
                        out->truncated = true;
                        stop();
                        break;
                    }
                    QVariantList values;
                    values.reserve(PQnfields(r));
                    for (int i = 0; i < PQnfields(r); ++i) values << pgValue(r, row, i);
                    out->rows << values;
                }
                break;
            case PGRES_COMMAND_OK:
            case PGRES_EMPTY_QUERY:
                break;
            case PGRES_COPY_IN:
                // Should a COPY get past the first-word check, the data stream is ended with an
                // error, so the server fails the statement.
                PQputCopyEnd(c, "refused");
                error = refusedCommandText(QStringLiteral("COPY"));
                break;
            case PGRES_COPY_OUT: {
                error = refusedCommandText(QStringLiteral("COPY"));
                stop();
                char* buffer = nullptr;
                while (PQgetCopyData(c, &buffer, 0) > 0) PQfreemem(buffer);
                break;
            }
            default:
                // After a stop for the row limit, the server's "canceled" is no failure.
                if (error.isEmpty() && !(stopped && out && out->truncated)) {
                    error = pgMessage(r, c);
                    state = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_SQLSTATE));
                }
                break;
            }
        }
        if (!error.isEmpty()) throw db::DbError(error, state);
    }

    std::unique_ptr<db::Database> m_db;
    SqlToolMode m_mode;
    std::optional<SqliteAuthorizer> m_guard; // before m_db is closed, it is gone
};

} // namespace

RuleResult runSqlQuery(db::Database& db, const QString& text, const QString& who, SqlQueryResult* out)
{
    const QString sql = text.trimmed();
    if (sql.isEmpty()) return RuleResult::refuse(QStringLiteral("command"), QStringLiteral("SQL命令不能为空。"));
    *out = {};
    QString error;
    try {
        ToolConnection tool(db, SqlToolMode::Query);
        // Left without commit: a read-only transaction has nothing to keep.
        std::optional<db::Transaction> readOnly;
        if (!tool.db().isSqlite()) {
            readOnly.emplace(tool.db());
            // This runs through exec, not ToolConnection::run, so the refused "SET" keyword does
            // not apply to it.
            tool.db().exec(QStringLiteral("SET TRANSACTION READ ONLY"));
        }
        tool.run(sql, out);
    } catch (const db::DbError& e) {
        error = e.message();
    }
    // The statement is logged on the program's own connection, whether or not it succeeded, with
    // its runs of whitespace collapsed.
    writeSysLog(db, who, QStringLiteral("SQL查询：") + sql.simplified());
    if (!error.isEmpty()) {
        *out = {};
        return RuleResult::refuse(QStringLiteral("command"), QStringLiteral("查询失败：") + error);
    }
    return RuleResult::ok();
}

QStringList sqlUpdateStatements(const QString& text)
{
    QStringList out;
    // A statement cannot span lines. Example: "UPDATE a SET x=1\r\n\r\n  DELETE FROM b " gives two
    // statements, each trimmed.
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\\r\\n|\\n|\\r")))) {
        const QString s = line.trimmed();
        if (!s.isEmpty()) out << s;
    }
    return out;
}

RuleResult runSqlUpdate(db::Database& db, const QString& text, const Answers& answers, const QString& who)
{
    const QStringList statements = sqlUpdateStatements(text);
    if (statements.isEmpty()) return RuleResult::refuse(QStringLiteral("command"), QStringLiteral("SQL命令不能为空。"));
    // Every line is checked before the person is asked. The refusal marks the zero-based line i,
    // while the message counts from 1.
    for (int i = 0; i < statements.size(); ++i) {
        const QString word = leadingKeyword(statements[i], db.engine());
        if (isRefusedCommand(word))
            return RuleResult::refuse(QStringLiteral("command"), QStringLiteral("第 %1 行：").arg(i + 1) + refusedCommandText(word)).atLine(i);
    }
    // Without an answer, the person is asked first, with the statement count. Example: three lines
    // give "将执行 3 条更新命令…".
    if (!answers.contains(QStringLiteral("sqlUpdate")))
        return RuleResult::ask(QStringLiteral("sqlUpdate"),
                               QStringLiteral("将执行 %1 条更新命令，任何一条失败都会撤销全部更新。是否继续？").arg(statements.size()));
    int failed = -1;
    QString error;
    try {
        ToolConnection tool(db, SqlToolMode::Update);
        db::Transaction t(tool.db());
        for (int i = 0; i < statements.size(); ++i) {
            // failed holds the line being run. It is reset to -1 after the loop, so a failing
            // commit is reported without a line.
            failed = i;
            tool.run(statements[i], nullptr);
            // Each log row is written in the same transaction, so it is kept or undone together
            // with the update.
            writeSysLog(tool.db(), who, QStringLiteral("SQL更新：") + statements[i]);
        }
        failed = -1;
        t.commit();
    } catch (const db::DbError& e) {
        error = e.message();
    }
    if (error.isEmpty()) return RuleResult::ok();
    // The attempt is on record even though nothing of it stayed.
    if (failed < 0) {
        writeSysLog(db, who, QStringLiteral("SQL更新失败已撤销"));
        return RuleResult::refuse(QStringLiteral("command"), QStringLiteral("更新失败：") + error);
    }
    // value() returns an empty string, not a crash, for an index outside the list.
    writeSysLog(db, who, QStringLiteral("SQL更新失败已撤销（第%1行）：%2").arg(failed + 1).arg(statements.value(failed)));
    return RuleResult::refuse(QStringLiteral("command"), QStringLiteral("更新失败：第 %1 行：%2").arg(failed + 1).arg(error)).atLine(failed);
}

} // namespace kv::admin
