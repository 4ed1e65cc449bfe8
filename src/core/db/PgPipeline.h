#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <map>
#include <optional>

typedef struct pg_conn PGconn;

namespace kv::db {

// Writes sent to a server together, in libpq's pipeline mode, so that a transaction's
// closing statements cost one round trip instead of one each. The statements are
// prepared once per connection under names of their own; values travel as bound
// parameters, never inside the text.
class PgPipeline {
public:
    // A statement with "?" placeholders and its values in bound form (bindValue).
    struct Write {
        QString sql;
        QVariantList values;
    };

    explicit PgPipeline(PGconn* conn) : m_conn(conn) {}

    // Whether a value in bound form can travel as a parameter's text.
    static bool carries(const QVariant& v);

    // What the last statement sent answered.
    struct Answer {
        int changed = 0;             // the rows it changed
        std::optional<qint64> first; // the first column of its first row, as a number
    };

    // Sends BEGIN when `begin`, the writes, then COMMIT when `commit`, and waits for all
    // their results; `answer`, when given, receives the last write's. False when the
    // connection cannot take a pipeline now: nothing was sent. Throws DbError with the
    // first failure; the statements after it did not run, and an open transaction is
    // left failed for the caller to roll back.
    bool run(const QList<Write>& writes, bool begin, bool commit, Answer* answer = nullptr);

private:
    PGconn* m_conn;
    // The server-side name of each statement prepared on this connection.
    std::map<QString, QByteArray> m_names;
    int m_counter = 0;
};

} // namespace kv::db
