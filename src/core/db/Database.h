#pragma once
#include "db/DbError.h"
#include "db/Dialect.h"
#include "db/PgPipeline.h"
#include "db/Row.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kv::db {

class Transaction;
class SqliteStatements;

// Turns ":name" placeholders into positional ones, skipping quoted text, "::" casts
// and names inside identifiers. Exposed for tests.
struct PositionalSql {
    QString sql;
    QStringList names;
};
PositionalSql toPositional(const QString& sql);

// Values bound by name: {{"sCode", code}, {"iID", 3}} for ":sCode" and ":iID".
using Params = QVariantMap;

struct PgOptions {
    // One server, or several separated by commas (a primary and its standbys): libpq tries
    // them in turn and keeps the first whose session fits targetSessionAttrs.
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    // One port per host when they differ; empty: `port` for every host.
    QList<int> ports;
    // libpq's target_session_attrs: empty (any), read-write (where writes go; the default
    // for several hosts) or prefer-standby (readers that should spare the primary).
    QString targetSessionAttrs;
    QString database;
    QString user;
    QString password;   // empty: libpq's own password file and environment apply
    int connectTimeoutSeconds = 10;
    // libpq's sslmode: disable, allow, prefer, require, verify-ca or verify-full.
    QString sslMode = QStringLiteral("prefer");
    // A connection the server dropped (restart, network) is opened again by the next
    // statement that finds it gone: this many attempts, waiting retryDelayMs, then twice
    // as long, before each.
    int reconnectAttempts = 5;
    int retryDelayMs = 200;
    // Taken by every opening of the connection (a reconnect too): the role the session
    // works as (SET ROLE; empty: the login's own) and read-only transactions only.
    QString sessionRole;
    bool readOnly = false;
    // The session's statement_timeout in milliseconds (0: none), taken at every opening;
    // negative: the server's own.
    int statementTimeoutMs = -1;
};

// The sslmode values libpq knows; anything else is refused before it reaches a
// connection string.
bool isValidSslMode(const QString& mode);
bool isValidTargetSessionAttrs(const QString& attrs);

// One open connection to an account set (or the catalogue). Every statement goes
// through here so that values are always bound, errors always become DbError, and
// the engine differences stay in one place.
class Database {
public:
    enum class OpenMode { MustExist, Create, ReadOnly };

    // SQLite file; foreign keys on, write-ahead log. ReadOnly leaves the file exactly as
    // it is (no journal change), for reading a set that must stay untouched.
    static std::unique_ptr<Database> openSqlite(const QString& path, OpenMode mode = OpenMode::MustExist);
    static std::unique_ptr<Database> openPostgres(const PgOptions& options);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Engine engine() const { return m_dialect.engine(); }
    bool isSqlite() const { return m_dialect.isSqlite(); }
    const Dialect& dialect() const { return m_dialect; }
    QSqlDatabase handle() const;
    QString connectionName() const { return m_name; }
    // The file of a SQLite account set; the database name on PostgreSQL.
    QString location() const { return m_location; }
    // How a server connection was opened; nullopt on SQLite.
    const std::optional<PgOptions>& pgOptions() const { return m_pgOptions; }

    // Runs a statement that changes data; returns the number of rows changed.
    int exec(const QString& sql, const Params& params = {});
    // A write inside a transaction whose changed-row count nobody reads (a log row, the
    // lines under a header just stored): on a server it waits and travels with the next
    // statement or with the COMMIT, in one round trip, and a failure surfaces there,
    // rolling the transaction back all the same. At once on SQLite and outside a
    // transaction. Statements run on handle() directly do not see a waiting write.
    void execDeferred(const QString& sql, const Params& params);
    // On a server a transaction's BEGIN waits too, and travels with its first statement.
    // Whoever runs a statement on handle() directly sends what waits first.
    void sendWaiting() { flushDeferred(); }
    // Runs a query and returns all its rows.
    QList<Row> rows(const QString& sql, const Params& params = {});
    std::optional<Row> firstRow(const QString& sql, const Params& params = {});
    // First column of the first row; an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {});
    bool exists(const QString& sql, const Params& params = {}) { return firstRow(sql, params).has_value(); }
    // The first column of the first row a statement returns (a read, or a write with
    // RETURNING) as an integer: a count or a flag; nullopt when there is no row. On SQLite
    // it runs among the statements kept for writes, past Qt's driver, which costs more
    // than a small statement itself.
    std::optional<qint64> firstNumber(const QString& sql, const Params& params);
    // scalar() for a write outside a transaction that may safely run twice (a counter
    // handing out a number: one skipped is only a gap). When the server dropped the
    // connection it runs again on the new one, where another lone write is reported as
    // perhaps done.
    QVariant scalarRepeatable(const QString& sql, const Params& params);
    // An executed query to read row by row, for large results.
    QSqlQuery cursor(const QString& sql, const Params& params = {}, bool forwardOnly = true);
    // A read whose rows `read` takes at once (a grid's page): on SQLite the statement is
    // compiled once per text and kept, as a long report costs more to compile than its
    // first page to read; the statement is done when `read` returns.
    void readAtOnce(const QString& sql, const Params& params, const std::function<void(QSqlQuery&)>& read);
    // Several statements separated by ";" without values (schema scripts).
    void execScript(const QString& script);

    // Key of the row the last INSERT into table created (its counter column).
    qint64 lastInsertId(const QString& table, const QString& column);

    Transaction transaction();
    bool inTransaction() const { return m_depth > 0; }
    // Runs fn once the work of the current transaction is committed, and never when it is
    // rolled back (changes outside the database that belong to that work, such as a
    // setting); at once outside a transaction.
    void afterCommit(std::function<void()> fn);

    // Closes the connection (backup, compaction, restart); the object must not be used afterwards.
    void close();

    // PostgreSQL: the server has dropped this connection (restart, network, terminated).
    bool connectionLost() const;
    // Opens a lost server connection again, with the retries and back-off of its options;
    // throws DbError when the server stays unreachable. Never inside a transaction.
    void reconnect();
    // How many times the connection was opened again since it was first opened.
    int reconnectCount() const { return m_reconnects; }

    // Told the text of every statement as it is sent to the engine (to count or log what
    // an operation costs); none by default.
    void setStatementObserver(std::function<void(const QString&)> observer)
    {
        setBoundStatementObserver(observer ? [o = std::move(observer)](const QString& sql, const Params&) { o(sql); }
                                           : std::function<void(const QString&, const Params&)>{});
    }
    // The same with the values bound to it (to explain a statement as it ran).
    void setBoundStatementObserver(std::function<void(const QString&, const Params&)> observer) { m_observer = std::move(observer); }

private:
    friend class Transaction;
    Database(const QString& name, Engine engine, QString location);
    QSqlQuery run(const QString& sql, const Params& params, bool forwardOnly);
    QSqlQuery runOnce(const QString& sql, const Params& params, bool forwardOnly);
    int execPreparedOnce(const QString& sql, const Params& params);
    // After a failure outside a transaction on a connection the server dropped: opens it
    // again and says whether the statement may simply run again.
    bool recoverFrom(const QString& sql, bool repeatable = false);
    void openPostgresHandle();
    void begin();
    void commit();
    void rollback();

    // A statement that changes data, prepared once per connection and run again with new
    // values: posting a bill runs the same few statements many times.
    struct PreparedStatement {
        QSqlQuery query;
        QStringList names; // the parameters in placeholder order
    };
    int execPrepared(const QString& sql, const Params& params);
    // Sends the waiting BEGIN and writes, then `last` (whose answer goes to rows, at most
    // maxRows of them, and changed, as PgPipeline::query hands it), and COMMIT with them
    // when `commit`; false when the connection could not take them together and nothing
    // was sent.
    bool sendDeferred(bool commit, const PgPipeline::Write* last = nullptr, QList<Row>* rows = nullptr, int maxRows = -1,
                      int* changed = nullptr);
    void flushDeferred();
    // The text with "?" placeholders and its parameter names, worked out once per text.
    const PositionalSql& positional(const QString& sql);
    // BEGIN through Qt's driver; a connection the server dropped while idle is opened again.
    void beginOnDriver();
    // Opens the connection again for a transaction of which nothing has reached the server.
    void reopenBeforeBegin();
    void bind(QSqlQuery& q, const QStringList& names, const Params& params) const;
    // A query with values, prepared once per connection like the statements above: a
    // server then answers it in one round trip instead of three (prepare, run, release).
    QSqlQuery& preparedRead(const QString& sql, const Params& params, bool repeatable = false);
    // On a server, the statement's first row read past the driver (the row, or none);
    // nullopt where the driver must run it.
    std::optional<std::optional<Row>> firstOnServer(const QString& sql, const Params& params, bool repeatable = false);
    QSqlQuery& preparedReadOnce(const QString& sql, const Params& params);
    // A statement with values on a server, past Qt's driver: prepared and run in one round
    // trip the first time (the driver takes two), run by its name afterwards. `rows` gets
    // at most maxRows rows (all when negative), `changed` the rows it changed. False when
    // a value can only go through the driver; nothing was run then.
    bool onServer(const QString& sql, const Params& params, QList<Row>* rows, int maxRows, int* changed,
                  bool repeatable = false);
    bool onServerOnce(const QString& sql, const Params& params, QList<Row>* rows, int maxRows, int* changed);
    PreparedStatement& preparedFor(const QString& sql);

    QString m_name;
    Dialect m_dialect;
    QString m_location;
    int m_depth = 0;
    bool m_rollbackOnly = false;
    bool m_beginWaiting = false; // a server transaction begun here, its BEGIN not yet sent
    std::map<QString, PreparedStatement> m_prepared;
    std::unique_ptr<SqliteStatements> m_sqliteStatements;
    std::unique_ptr<PgPipeline> m_pipeline;
    std::map<QString, PositionalSql> m_positional;
    struct DeferredWrite {
        QString sql;
        Params params;
        QString positional;   // the text with "?" placeholders
        QVariantList values;  // in bound form, in placeholder order
    };
    QList<DeferredWrite> m_deferred;
    std::optional<PgOptions> m_pgOptions; // how to open the server connection again
    int m_reconnects = 0;
    std::vector<std::function<void()>> m_afterCommit;
    std::function<void(const QString&, const Params&)> m_observer;
    void observe(const QString& sql, const Params& params) const
    {
        if (m_observer) m_observer(sql, params);
    }
};

// Runs the statements of one unit of work: commits only when commit() is called,
// rolls back otherwise (an exception leaving the scope). Nested transactions join the
// outer one; if an inner one is left without commit, the outer can no longer commit.
class Transaction {
public:
    explicit Transaction(Database& db);
    Transaction(Transaction&& o) noexcept : m_db(o.m_db), m_done(o.m_done) { o.m_done = true; }
    ~Transaction();
    void commit();

private:
    Database* m_db;
    bool m_done = false;
};


// The value as it is bound for an engine: Currency, dates and booleans take the
// form each engine compares correctly.
QVariant bindValue(const QVariant& v, Engine engine);

// Doubles the quotes of a value for the rare text that cannot be bound (DDL names).
QString quoteLiteral(const QString& s);

} // namespace kv::db
