#pragma once
#include "db/Database.h"

#include <string>

namespace kv::db {

// Feeds rows to "COPY table (columns) FROM STDIN" on an open PostgreSQL connection, in
// PostgreSQL's text format, inside whatever transaction the connection is in. Values are
// appended field by field; finish() ends the copy and reports the server's verdict.
class PgCopyIn {
public:
    PgCopyIn(Database& db, const QString& table, const QStringList& columns);
    ~PgCopyIn();
    PgCopyIn(const PgCopyIn&) = delete;
    PgCopyIn& operator=(const PgCopyIn&) = delete;

    void addNull() { separate(); m_buffer += "\\N"; }
    // Raw bytes already in the server's form (numbers, t/f); no escaping.
    void addPlain(const char* text, size_t length) { separate(); m_buffer.append(text, length); }
    void addPlain(const std::string& text) { addPlain(text.data(), text.size()); }
    // UTF-8 text; tabs, line breaks and backslashes are escaped.
    void addText(const char* utf8, size_t length);
    void endRow();
    // Sends what is left and ends the copy; throws DbError with the server's message.
    void finish();

private:
    void separate() { if (m_fieldsInRow++ > 0) m_buffer += '\t'; }
    void flush();
    void fail(const QString& message);

    void* m_conn = nullptr; // PGconn
    QString m_table;
    std::string m_buffer;
    int m_fieldsInRow = 0;
    bool m_open = false;
};

} // namespace kv::db
