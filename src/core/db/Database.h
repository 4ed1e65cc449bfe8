#pragma once
#include "db/DbError.h"
#include "db/Dialect.h"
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

// Values bound by name: {{"sCode", code}, {"iID", 3}} for ":sCode" and ":iID".
using Params = QVariantMap;

struct PgOptions {
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString database;
    QString user;
    QString password;   // empty: libpq's own password file and environment apply
    int connectTimeoutSeconds = 10;
};

// One open connection to an account set (or the catalogue). Every statement goes
// through here so that values are always bound, errors always become DbError, and
// the engine differences stay in one place.
class Database {
public:
    enum class OpenMode { MustExist, Create };

    // SQLite file; foreign keys on, write-ahead log.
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

    // Runs a statement that changes data; returns the number of rows changed.
    int exec(const QString& sql, const Params& params = {});
    // Runs a query and returns all its rows.
    QList<Row> rows(const QString& sql, const Params& params = {});
    std::optional<Row> firstRow(const QString& sql, const Params& params = {});
    // First column of the first row; an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {});
    bool exists(const QString& sql, const Params& params = {}) { return firstRow(sql, params).has_value(); }
    // An executed query to read row by row, for large results.
    QSqlQuery cursor(const QString& sql, const Params& params = {}, bool forwardOnly = true);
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

private:
    friend class Transaction;
    Database(const QString& name, Engine engine, QString location);
    QSqlQuery run(const QString& sql, const Params& params, bool forwardOnly);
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
    void bind(QSqlQuery& q, const QStringList& names, const Params& params) const;

    QString m_name;
    Dialect m_dialect;
    QString m_location;
    int m_depth = 0;
    bool m_rollbackOnly = false;
    std::map<QString, PreparedStatement> m_prepared;
    std::vector<std::function<void()>> m_afterCommit;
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

// Turns ":name" placeholders into positional ones, skipping quoted text, "::" casts
// and names inside identifiers. Exposed for tests.
struct PositionalSql {
    QString sql;
    QStringList names;
};
PositionalSql toPositional(const QString& sql);

// The value as it is bound for an engine: Currency, dates and booleans take the
// form each engine compares correctly.
QVariant bindValue(const QVariant& v, Engine engine);

// Doubles the quotes of a value for the rare text that cannot be bound (DDL names).
QString quoteLiteral(const QString& s);

} // namespace kv::db
