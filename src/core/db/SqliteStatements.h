#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace kv::db {

// Statements that change data, compiled once per SQLite connection and bound by position
// through SQLite's own interface. Posting a bill runs the same few statements with
// hundreds of values; Qt's driver looks every value's placeholder up by name, which
// costs more than the statement itself.
class SqliteStatements {
public:
    explicit SqliteStatements(sqlite3* db) : m_db(db) {}
    ~SqliteStatements() { clear(); }
    SqliteStatements(const SqliteStatements&) = delete;
    SqliteStatements& operator=(const SqliteStatements&) = delete;

    // Runs `sql` (":name" placeholders) with the value of each name, in bound form
    // (bindValue); returns the rows changed. With `first`, the first column of the first
    // row the statement returns (a read, or RETURNING) as an integer, nullopt when none.
    // Throws DbError with SQLite's message and extended result code.
    int exec(const QString& sql, const std::function<QVariant(const QString& name)>& valueOf,
             std::optional<qint64>* first = nullptr);
    // Finalizes every statement; the connection cannot close while one is left.
    void clear();

private:
    sqlite3* m_db;
    struct Statement {
        sqlite3_stmt* stmt = nullptr;
        QStringList names; // the placeholders in order
    };
    std::map<QString, Statement> m_statements;
};

} // namespace kv::db
