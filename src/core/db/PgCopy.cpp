/*
 * Streams rows into a PostgreSQL COPY FROM STDIN through the raw libpq connection behind a
 * Database. The constructor starts the copy. The add methods append text-format fields to a
 * buffer, which is sent in chunks at row ends. finish() sends the rest and collects the server's
 * results, while fail() and the destructor end the copy early.
 */
#include "db/PgCopy.h"

#include "db/PgHandle.h"

namespace kv::db {

namespace {

QString lastError(PGconn* c) { return QString::fromUtf8(PQerrorMessage(c)).trimmed(); }

// Rows accumulate until the buffer holds at least 1 MiB (1 << 20 bytes). The reserve adds 4096
// bytes beyond that for the row that crosses the mark.
constexpr size_t kChunk = 1 << 20;

} // namespace

PgCopyIn::PgCopyIn(Database& db, const QString& table, const QStringList& columns) : m_table(table)
{
    PGconn* c = pgHandle(db.handle());
    if (!c) throw DbError(QStringLiteral("不是 PostgreSQL 连接，不能批量复制。"));
    // The copy runs on the connection itself: the transaction it belongs to must have begun.
    db.sendWaiting();
    m_conn = c;
    // The names come from the program's own table definitions, never from a person.
    const QByteArray sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QStringLiteral(", "))).toUtf8();
    PGresult* r = PQexec(c, sql.constData());
    // Only PGRES_COPY_IN means the server now waits for data. The result is cleared before any
    // throw.
    const bool ok = PQresultStatus(r) == PGRES_COPY_IN;
    const QString message = ok ? QString() : QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    if (!ok) throw DbError(QStringLiteral("复制表 %1 失败：%2").arg(table, message.isEmpty() ? lastError(c) : message));
    m_open = true;
    m_buffer.reserve(kChunk + 4096);
}

PgCopyIn::~PgCopyIn()
{
    if (!m_open) return;
    // Left without finish(): abandon the copy so the connection can roll back.
    PGconn* c = static_cast<PGconn*>(m_conn);
    PQputCopyEnd(c, "abandoned");
    while (PGresult* r = PQgetResult(c)) PQclear(r);
}

void PgCopyIn::addText(const char* s, size_t n)
{
    separate();
    for (size_t i = 0; i < n; ++i) {
        const char ch = s[i];
        switch (ch) {
        // Unescaped tabs and newlines would split fields or rows. For example, a value "a<TAB>b"
        // is sent as a, backslash, t, b.
        case '\\': m_buffer += "\\\\"; break;
        case '\t': m_buffer += "\\t"; break;
        case '\n': m_buffer += "\\n"; break;
        case '\r': m_buffer += "\\r"; break;
        default: m_buffer += ch;
        }
    }
}

void PgCopyIn::endRow()
{
    m_buffer += '\n';
    m_fieldsInRow = 0;
    // Flushing here, after the row's newline, makes each chunk sent from endRow end on a row
    // boundary.
    if (m_buffer.size() >= kChunk) flush();
}

void PgCopyIn::flush()
{
    if (m_buffer.empty()) return;
    PGconn* c = static_cast<PGconn*>(m_conn);
    if (PQputCopyData(c, m_buffer.data(), int(m_buffer.size())) != 1) fail(lastError(c));
    m_buffer.clear();
}

void PgCopyIn::fail(const QString& message)
{
    PGconn* c = static_cast<PGconn*>(m_conn);
    // m_open is cleared first, so the destructor, which runs while the DbError below unwinds, does
    // not end the copy again.
    m_open = false;
    PQputCopyEnd(c, "failed");
    QString serverMessage;
    while (PGresult* r = PQgetResult(c)) {
        if (serverMessage.isEmpty()) serverMessage = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        PQclear(r);
    }
    throw DbError(QStringLiteral("复制表 %1 失败：%2").arg(m_table, serverMessage.isEmpty() ? message : serverMessage));
}

void PgCopyIn::finish()
{
    flush();
    PGconn* c = static_cast<PGconn*>(m_conn);
    // Cleared before PQputCopyEnd, so a throw from here or from fail() leaves the destructor
    // nothing to do.
    m_open = false;
    if (PQputCopyEnd(c, nullptr) != 1) fail(lastError(c));
    QString message;
    bool ok = true;
    while (PGresult* r = PQgetResult(c)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            ok = false;
            if (message.isEmpty()) message = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        }
        PQclear(r);
    }
    if (!ok) throw DbError(QStringLiteral("复制表 %1 失败：%2").arg(m_table, message.isEmpty() ? lastError(c) : message));
}

} // namespace kv::db
