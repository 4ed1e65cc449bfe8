#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>

#include "db/Row.h"

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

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

    // Sends BEGIN when `begin`, the writes, then COMMIT when `commit`, and waits for all
    // their results. False when the connection cannot take a pipeline now: nothing was
    // sent. Throws DbError with the first failure; the statements after it did not run,
    // and an open transaction is left failed for the caller to roll back.
    bool run(const QList<Write>& writes, bool begin, bool commit);

    // Statements in a single round trip, BEGIN first when `begin`, each prepared under its
    // name first when it is new, then run; the last one answers. `rows` (when given) gets
    // at most maxRows rows of its answer (all when negative), `changed` (when given) the
    // number of rows it changed. False when the connection cannot take them now: nothing
    // was sent. A statement that fails is prepared anew when next used, as the table under
    // it may have changed.
    bool query(const QList<Write>& statements, bool begin, QList<Row>* rows, int maxRows, int* changed);

    // After a change of the schema the kept statements may no longer fit it: each is
    // prepared again (under a new name) when next used.
    void forgetStatements() { m_names.clear(); }

private:
    using Answer = std::function<void(const PGresult*)>;
    // rowByRow: the last statement's answer a row at a time (single-row mode).
    bool exchange(const QList<Write>& writes, bool begin, bool commit, bool rowByRow, const Answer& answer);

    PGconn* m_conn;
    // The server-side name of each statement prepared on this connection.
    std::map<QString, QByteArray> m_names;
    int m_counter = 0;
};

} // namespace kv::db
